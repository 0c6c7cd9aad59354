# Tests of the queries windows and their statements.
qarvel_add_test(tst_queries tst_queries.cpp)
