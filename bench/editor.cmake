# Benchmarks of the editor windows.
# The editor's save with the list's refresh and locate, and the picker's opening.
qt_add_executable(qarvel-editorbench editorbench.cpp)
target_link_libraries(qarvel-editorbench PRIVATE benchsupport hrui hrcore Qt6::Widgets)
