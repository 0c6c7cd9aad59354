# Benchmarks of the queries windows: an event query list with three conditions
# on a generated database (bench/gendata.cpp), SQLite or PostgreSQL.
qt_add_executable(qarvel-querybench querybench.cpp)
target_link_libraries(qarvel-querybench PRIVATE benchsupport hrcore)
