# The operation log window and its statement.
target_sources(hrcore PRIVATE
    admin/operlogquery.cpp
)
target_sources(hrui PRIVATE
    admin/tfrmoperlog.cpp
)
target_sources(hrui PRIVATE
    admin/operlogcommands.cpp
    widgets/workstationpanel.cpp
)
