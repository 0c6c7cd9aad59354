# Backup and restore, data clearing, company information, about box.
target_sources(hrui PRIVATE
    admin/systemcommands.cpp
)
