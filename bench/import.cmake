# Benchmarks of the import windows: 10,000 rows read, checked and written
# (run build/bin/qarvel-importbench; it exits 1 when the target is missed).
qt_add_executable(qarvel-importbench importbench.cpp)
target_link_libraries(qarvel-importbench PRIVATE hrcore PkgConfig::XLSXWRITER)

# A small run under CTest keeps the benchmark working; the timing itself is the benchmark's.
add_test(NAME bench_import_small COMMAND qarvel-importbench 300)
