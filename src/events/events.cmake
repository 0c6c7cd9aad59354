# Event management windows and their editors.
target_sources(hrcore PRIVATE
    events/eventlistquery.cpp
    events/eventmember.cpp
    events/eventstore.cpp
)
target_sources(hrui PRIVATE
    events/eventcommands.cpp
    events/eventeditor.cpp
    events/eventmanwindow.cpp
)
