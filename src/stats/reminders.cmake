# Reminders and the statistics chart.
target_sources(hrui PRIVATE
    stats/remindercommands.cpp
)
