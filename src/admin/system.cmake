# Backup and restore, data clearing, company information, about box.
# The restore writes through SQLite's online backup API, on the same
# libsqlite3 the Qt driver uses.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_sources(hrcore PRIVATE
    admin/companyinfo.cpp
    admin/databackup.cpp
    admin/databaserestore.cpp
    admin/dataclearing.cpp
)
target_link_libraries(hrcore PRIVATE PkgConfig::SQLITE3)
target_sources(hrui PRIVATE
    admin/inputbox.cpp
    admin/systemcommands.cpp
    admin/tdlgselectpath.cpp
    admin/tfrmaboutinfo.cpp
    admin/tfrmdataback.cpp
    admin/tfrmdataclear.cpp
    admin/tfrmuserinfo.cpp
)
