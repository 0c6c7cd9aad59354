# Spreadsheet import, salary-card export, identity lookup.
target_sources(hrui PRIVATE
    admin/importcommands.cpp
)
