# Tests of the system windows and their statements.
