# Tests of the system windows and their statements.
# A second workstation holding a write transaction open, for the busy restore.
qt_add_executable(transactionholder transactionholder.cpp)
target_link_libraries(transactionholder PRIVATE hrcore)
set_target_properties(transactionholder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

qarvel_add_test(tst_system tst_system.cpp)
target_compile_definitions(tst_system PRIVATE
    QARVEL_HOLDER="$<TARGET_FILE:transactionholder>"
    QARVEL_SOURCE_QR="${PROJECT_SOURCE_DIR}/resources/Qr")
add_dependencies(tst_system transactionholder)
