# Benchmarks of the editor windows.
