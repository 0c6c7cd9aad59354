# Benchmarks of the queries windows.
