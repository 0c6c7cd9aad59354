# Tests of the import windows and their statements. The sheets they read are in
# data/import (made by data/import/make_sheets.js).
qarvel_add_test(tst_import tst_import.cpp)
target_link_libraries(tst_import PRIVATE PkgConfig::XLSXWRITER)
target_compile_definitions(tst_import PRIVATE
    QARVEL_IMPORT_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data/import/"
    QARVEL_RESOURCES="${PROJECT_SOURCE_DIR}/resources/")

qarvel_add_test(tst_importwindows tst_importwindows.cpp)
target_compile_definitions(tst_importwindows PRIVATE
    QARVEL_IMPORT_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data/import/"
    QARVEL_RESOURCES="${PROJECT_SOURCE_DIR}/resources/")
