# Benchmarks of the reminders windows.
