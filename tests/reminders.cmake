# Tests of the reminders windows and their statements.
qarvel_add_test(tst_reminders tst_reminders.cpp)
qarvel_add_test(tst_reminderwindows tst_reminderwindows.cpp)
