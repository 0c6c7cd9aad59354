# The employee editor, photo viewer and employee picker.
target_sources(hrui PRIVATE
    personnel/employeeeditorcommands.cpp
)
