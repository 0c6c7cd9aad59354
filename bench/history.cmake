# Benchmarks of the history windows.
# The history page that follows the main list's current employee.
qt_add_executable(qarvel-historybench historybench.cpp)
target_link_libraries(qarvel-historybench PRIVATE benchsupport hrcore)
