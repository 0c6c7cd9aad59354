# Tests of the queries windows and their statements.
qarvel_add_test(tst_queries tst_queries.cpp)
# The shipped report templates are printed from the source tree.
target_compile_definitions(tst_queries PRIVATE QARVEL_SOURCE_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
