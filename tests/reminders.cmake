# Tests of the reminders windows and their statements.
