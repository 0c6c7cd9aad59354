#include "db/exclusivejob.h"

#include "db/database.h"
#include "db/workstations.h"

bool MayStartExclusiveJob(const DbSettings &settings, const QString &job)
{
    // The other running copies are asked to quit first; without a register of
    // this run (no main window yet) every copy listed counts as another.
    Workstations *current = Workstations::current();
    Workstations unregistered(Database::ConnectionName);
    const Workstations &workstations = current ? *current : unregistered;
    // A SQLite file cannot be compacted while another program holds it open.
    const bool othersMustQuit = settings.engine == DbEngine::Sqlite && job == CompactionJob;
    return workstations.clearForJob(job, othersMustQuit);
}
