# Tests of the import windows and their statements.
