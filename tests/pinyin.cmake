# The pinyin initials need nothing of the program but their own sources.
qt_add_executable(tst_pinyin tst_pinyin.cpp
    ${PROJECT_SOURCE_DIR}/src/db/pinyininitials.cpp
    ${PROJECT_SOURCE_DIR}/src/db/pinyintable.cpp)
target_include_directories(tst_pinyin PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tst_pinyin PRIVATE Qt6::Core Qt6::Test)
set_target_properties(tst_pinyin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME tst_pinyin COMMAND tst_pinyin)
