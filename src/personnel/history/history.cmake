# The employee's history pages and their editors.
target_sources(hrcore PRIVATE
    personnel/history/historymembers.cpp
    personnel/history/historystore.cpp
    personnel/history/employeesummary.cpp
)
target_sources(hrui PRIVATE
    personnel/history/historycommands.cpp
    personnel/history/historyarea.cpp
    personnel/history/tfrmhistoryedit.cpp
)
