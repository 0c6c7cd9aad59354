# Benchmarks of the system windows.

# The long jobs (backup, restore, compaction) on a thread of their own, and the
# GUI thread's longest stall while each runs.
qt_add_executable(qarvel-jobbench jobbench.cpp)
target_link_libraries(qarvel-jobbench PRIVATE benchsupport hrui hrcore Qt6::Widgets)
