# Spreadsheet import, salary-card export, identity lookup.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)

target_sources(hrcore PRIVATE
    admin/cardlistfile.cpp
    admin/originlookup.cpp
    admin/postcodeloader.cpp
    import/biffworkbook.cpp
    import/cellformat.cpp
    import/csvreader.cpp
    import/importmapping.cpp
    import/importpreview.cpp
    import/sheetbook.cpp
    import/sheetbuilder.cpp
    import/sheettablemodel.cpp
    import/xlsreader.cpp
    import/xlsxreader.cpp
)
target_link_libraries(hrcore PRIVATE PkgConfig::FREEXL PkgConfig::MINIZIP)

target_sources(hrui PRIVATE
    admin/importcommands.cpp
    admin/tfrmexcelimport.cpp
    admin/tfrmexportgzcode.cpp
    admin/tfrmmanorigininfo.cpp
)

# Reference data of the identity lookup, filled into new and upgraded databases.
target_sources(hrcore PRIVATE db/referencedata.cpp)
qt_add_resources(hrcore "refdata" PREFIX "/refdata" BASE db/refdata FILES
    db/refdata/empcard.tsv
    db/refdata/handcard.tsv
)
