# Clerks saving at once through the editor's save: no lost update, every
# refusal a conflict, throughput and the 95th-percentile save time.
qt_add_executable(qarvel-loadbench loadbench.cpp)
target_link_libraries(qarvel-loadbench PRIVATE benchsupport hrcore)

# A short run as a test: four clients for three seconds on a new SQLite file.
add_test(NAME loadbench_short COMMAND qarvel-loadbench --scratch --clients 4 --seconds 3 --employees 50)
