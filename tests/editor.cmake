# Tests of the employee editor, photo viewer, picker and identity numbers and their statements.
