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
# Shared libraries are found by dpkg-shlibdeps; what the program loads at run
# time (database drivers, the screen plugin, fonts for searchable PDFs, Qt's
# translations, the backup tools) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, fonts-noto-cjk, fonts-arphic-uming, fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, poppler-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
