# The spreadsheet export's writer, one libxlsxwriter option at a time
# (run build/bin/qarvel-exportbench [ROWS]; figures in README.md).
qt_add_executable(qarvel-exportbench exportbench.cpp)
target_link_libraries(qarvel-exportbench PRIVATE hrcore PkgConfig::XLSXWRITER)
