# Tests of the events windows and their statements.
qarvel_add_test(tst_eventlists tst_eventlists.cpp)
qarvel_add_test(tst_eventwindows tst_eventwindows.cpp)
target_compile_definitions(tst_eventwindows PRIVATE QARVEL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
