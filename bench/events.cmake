# Benchmarks of the events windows.
