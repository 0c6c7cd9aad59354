# Tests of the events windows and their statements.
