# Query and statistics lists, resignation and insurance dialogs, detail statistics.
target_sources(hrui PRIVATE
    stats/querycommands.cpp
)
