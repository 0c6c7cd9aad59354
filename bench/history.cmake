# Benchmarks of the history windows.
