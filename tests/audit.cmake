# The audit trail, the operation log window and the register of workstations.
qarvel_add_test(tst_audit tst_audit.cpp)
