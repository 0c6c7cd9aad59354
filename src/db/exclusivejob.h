#pragma once

#include "db/dbsettings.h"

#include <QString>

// Asked on the GUI thread before a job that wants the database to itself
// (restore, clearing, compaction) is started: true when it may start. This
// is the one place for the checks such jobs share, e.g. whether other
// workstations are connected; the job named is for the question's wording.
bool MayStartExclusiveJob(const DbSettings &settings, const QString &job);

// The job name of the compaction, which on SQLite cannot go on while others are connected.
inline const QString CompactionJob = QStringLiteral("压缩修复数据");
