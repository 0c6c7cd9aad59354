# Tests of the history windows and their statements.
qarvel_add_test(tst_history tst_history.cpp)
