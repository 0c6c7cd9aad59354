# Installation as a desktop program: the program in bin/, what it reads in
# share/qarvel-hr/ (templates, help, pictures, sample sheet, texts), a menu
# entry, icons and AppStream metadata. Installed, the program keeps its
# settings and data in the user's XDG folders.
include(GNUInstallDirs)

install(TARGETS qarvel-hr RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/qarvel-hr
        PATTERN "icons/*.svg" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/dist/qarvel-hr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/io.qarvel.hr.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}/qarvel-hr.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/qarvel-hr.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# What Debian asks of every package: the machine-readable copyright (naming
# the third-party data built into the program) and the changelog.
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog and the manual page go in compressed, as Debian asks.
set(QARVEL_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
set(QARVEL_MANPAGE_GZ ${CMAKE_BINARY_DIR}/qarvel-hr.1.gz)
add_custom_command(OUTPUT ${QARVEL_CHANGELOG_GZ}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/changelog > ${QARVEL_CHANGELOG_GZ}
                   DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog VERBATIM)
add_custom_command(OUTPUT ${QARVEL_MANPAGE_GZ}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/qarvel-hr.1 > ${QARVEL_MANPAGE_GZ}
                   DEPENDS ${PROJECT_SOURCE_DIR}/dist/qarvel-hr.1 VERBATIM)
add_custom_target(qarvel-docs ALL DEPENDS ${QARVEL_CHANGELOG_GZ} ${QARVEL_MANPAGE_GZ})
install(FILES ${QARVEL_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${QARVEL_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A Debian package: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME qarvel-hr)
set(CPACK_PACKAGE_VENDOR "Qarvel")
set(CPACK_PACKAGE_CONTACT "Qarvel <support@qarvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Personnel files of one company (Qarvel人力资源管理软件)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://qarvel.invalid/")
# The summary is the first line; these lines follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop program, in Chinese, that keeps the personnel files of one company:
employee records with photos, each employee's history (work, training,
transfers, appraisals, contracts, salary, rewards and punishments), company
wide event lists, queries and statistics, reminders of birthdays and expiring
contracts, printed reports, spreadsheet import and export, operators with
permissions, backup and restore. The data lives in one SQLite file, or in a
PostgreSQL database shared by several workstations.
.
一套单机或多工作站共用的企业人事档案管理软件：员工档案与照片、工作经历、
培训、调动、考评、合同、调薪、奖惩，查询统计、生日与合同到期提醒、报表打印、
Excel 导入导出、操作员权限、数据备份与恢复。")
# Shared libraries are found by dpkg-shlibdeps. Of what the program loads at
# run time, it cannot start without the SQLite driver and the screen plugin,
# and its printed pages and PDFs embed AR PL UMing (the face that keeps their
# text searchable); Qt's Chinese translations make its dialogs Chinese. The
# PostgreSQL driver and client serve only sites with a shared server, the
# other CJK faces only the look of the screen, xdg-utils only opening files
# and addresses with other programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, fonts-arphic-uming, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, postgresql-client, fonts-noto-cjk | fonts-wqy-microhei, xdg-utils")
# The installed program carries no debug symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
