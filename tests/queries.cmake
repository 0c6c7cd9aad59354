# Tests of the queries windows and their statements.
