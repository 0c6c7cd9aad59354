# Reminders and the statistics chart.
target_sources(hrcore PRIVATE
    stats/birthdayreminder.cpp
    stats/contractreminder.cpp
    stats/statpie.cpp
    stats/statquery.cpp
)
target_sources(hrui PRIVATE
    stats/remindercommands.cpp
    stats/reminderlayout.cpp
    stats/tfrmawokegl.cpp
    stats/tfrmcltstatcx.cpp
    stats/tfrmhtawokegl.cpp
)
target_link_libraries(hrui PUBLIC Qt6::Charts)
