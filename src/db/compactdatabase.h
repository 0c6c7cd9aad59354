#pragma once

#include "db/dbsettings.h"

#include <QString>

class JobControl;

// Compacts and checks the database the settings name, on a connection of its
// own (so it may run on a thread of its own). SQLite: a quick check of the
// file's structure, then VACUUM and ANALYZE; PostgreSQL: VACUUM ANALYZE, table
// by table. True only when it really succeeded: a file that is not one of our
// databases, a damaged one, or one another program keeps busy gives false and
// is not changed. A cancel (through job) stops it with the database as it
// was (VACUUM is one transaction) and false with Job::CancelledText.
bool CompactDatabase(const DbSettings &settings, QString *error = nullptr, JobControl *job = nullptr);

// What a compaction could give back: the pages SQLite keeps free inside the
// file. PostgreSQL reuses its free space itself: known() is false there.
struct CompactionGain {
    qint64 fileBytes = -1;
    qint64 freeBytes = -1;
    bool known() const { return fileBytes > 0 && freeBytes >= 0; }
    int percent() const { return known() ? int(freeBytes * 100 / fileBytes) : -1; }
    // Below this share a compaction mostly costs time: the user is asked first.
    static constexpr int WorthPercent = 10;
    bool little() const { return known() && percent() < WorthPercent; }
};
CompactionGain EstimateCompactionGain(const DbSettings &settings);
