# Benchmarks of the events windows: each window's opening list and a keystroke
# in its search box, on a generated database (run after bench/run.sh made one).
qt_add_executable(qarvel-eventbench eventbench.cpp)
target_link_libraries(qarvel-eventbench PRIVATE benchsupport hrcore)
