# Tests of the employee editor, photo viewer, picker and identity numbers and their statements.
qarvel_add_test(tst_editor tst_editor.cpp)
