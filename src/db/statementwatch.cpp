#include "db/statementwatch.h"

#include "base/jobcontrol.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

// Called by SQLite every few thousand instructions.
int onProgress(void *context)
{
    auto *job = static_cast<JobControl *>(context);
    job->tick();
    return job->isCancelled() ? 1 : 0;
}

} // namespace

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

StatementWatch::StatementWatch(const QSqlDatabase &db, JobControl *job)
    : m_handle(job ? SqliteHandle(db) : nullptr)
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 10000, onProgress, job);
}

void StatementWatch::stop()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    m_handle = nullptr;
}
