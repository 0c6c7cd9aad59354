# Several workstations on one database: row versions and the refused second save.
qarvel_add_test(tst_concurrency tst_concurrency.cpp)
