# The employee's history pages and their editors.
target_sources(hrui PRIVATE
    personnel/history/historycommands.cpp
)
