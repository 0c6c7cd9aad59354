# Benchmarks of the reminders windows.
# The expiry reminder's first view, as the start-up pop-up opens it.
qt_add_executable(qarvel-reminderbench reminderbench.cpp)
target_link_libraries(qarvel-reminderbench PRIVATE benchsupport hrcore)
