# Tests of the events windows and their statements.
qarvel_add_test(tst_eventlists tst_eventlists.cpp)
