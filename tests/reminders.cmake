# Tests of the reminders windows and their statements.
qarvel_add_test(tst_reminders tst_reminders.cpp)
qarvel_add_test(tst_reminderwindows tst_reminderwindows.cpp)
target_compile_definitions(tst_reminderwindows PRIVATE QARVEL_SOURCE_QR="${PROJECT_SOURCE_DIR}/resources/Qr")
