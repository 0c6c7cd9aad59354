# Query and statistics lists, resignation and insurance dialogs, detail statistics.
target_sources(hrcore PRIVATE
    stats/querylists.cpp
    stats/querystatement.cpp
    events/employeedetailsstore.cpp
)
# The resignation and insurance dialogs live with the event windows but are
# opened only from the employee lists here.
target_sources(hrui PRIVATE
    stats/querycommands.cpp
    stats/querylistpage.cpp
    stats/querylistwindow.cpp
    events/tdlgemplz.cpp
    events/tdlgempbx.cpp
)
