# Benchmarks of the system windows.
