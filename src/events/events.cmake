# Event management windows and their editors.
target_sources(hrui PRIVATE
    events/eventcommands.cpp
)
