# Benchmarks of the import windows.
