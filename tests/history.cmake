# Tests of the history windows and their statements.
