#include "db/compactdatabase.h"

#include "base/jobcontrol.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/statementwatch.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

QString newConnectionName(const char *what)
{
    return QString::fromLatin1(what) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool execOrExplain(QSqlQuery &q, const QString &sql, QString *error, JobControl *job)
{
    if (q.exec(sql))
        return true;
    if (error)
        *error = Job::cancelled(job) ? Job::CancelledText : q.lastError().text();
    return false;
}

bool compactSqlite(QSqlDatabase &db, QString *error, JobControl *job)
{
    StatementWatch watch(db, job);
    QSqlQuery q(db);
    // quick_check reads every page and checks the structure, as the
    // integrity check does, but skips matching each index against its table:
    // a fraction of the time on a large file.
    Job::step(job, QStringLiteral("正在检查数据（第1步，共2步）…"));
    Job::progress(job, -1);
    bool ok = execOrExplain(q, QStringLiteral("PRAGMA quick_check"), error, job);
    QStringList problems;
    while (ok && q.next())
        problems << q.value(0).toString();
    q.finish();
    if (ok && problems != QStringList{QStringLiteral("ok")}) {
        if (error)
            *error = Job::cancelled(job) ? Job::CancelledText : problems.mid(0, 5).join(u'\n');
        ok = false;
    }
    if (ok && Job::cancelled(job)) {
        if (error)
            *error = Job::CancelledText;
        ok = false;
    }
    if (ok) {
        Job::step(job, QStringLiteral("正在压缩数据（第2步，共2步）…"));
        ok = !Job::cancelled(job) && execOrExplain(q, QStringLiteral("VACUUM"), error, job);
        if (!ok && Job::cancelled(job) && error)
            *error = Job::CancelledText;
    }
    if (ok) {
        // Fresh statistics for the planner while the file is quiet anyway;
        // the compaction is done, so no cancel any more.
        if (job)
            job->setCancellable(false);
        watch.stop();
        ok = execOrExplain(q, QStringLiteral("ANALYZE"), error, nullptr);
    }
    return ok;
}

bool compactPostgres(QSqlDatabase &db, QString *error, JobControl *job)
{
    // Table by table, largest share first counted, for a bar and a cancel
    // between tables; VACUUM itself never loses anything when stopped.
    QSqlQuery q(db);
    if (!execOrExplain(q,
                       QStringLiteral("select c.relname, pg_total_relation_size(c.oid) from pg_class c "
                                      "join pg_namespace n on n.oid = c.relnamespace "
                                      "where c.relkind = 'r' and n.nspname = current_schema() order by 1"),
                       error, nullptr))
        return false;
    QList<QPair<QString, qint64>> tables;
    qint64 total = 0;
    while (q.next()) {
        tables << qMakePair(q.value(0).toString(), q.value(1).toLongLong());
        total += q.value(1).toLongLong();
    }
    q.finish();
    Job::step(job, QStringLiteral("正在压缩数据…"));
    qint64 done = 0;
    for (const auto &[table, size] : std::as_const(tables)) {
        if (Job::cancelled(job)) {
            if (error)
                *error = Job::CancelledText;
            return false;
        }
        Job::progress(job, total > 0 ? int(done * 100 / total) : -1);
        const QString quoted = db.driver()->escapeIdentifier(table, QSqlDriver::TableName);
        if (!execOrExplain(q, QStringLiteral("VACUUM ANALYZE ") + quoted, error, nullptr))
            return false;
        done += size;
    }
    Job::progress(job, 100);
    return true;
}

} // namespace

bool CompactDatabase(const DbSettings &settings, QString *error, JobControl *job)
{
    if (settings.engine == DbEngine::Sqlite && !QFileInfo::exists(settings.sqliteFile())) {
        if (error)
            *error = QStringLiteral("数据库文件 %1 不存在。").arg(settings.sqliteFile());
        return false;
    }
    const QString name = newConnectionName("compact-");
    bool ok = false;
    {
        QSqlDatabase db = Database::addConnection(settings, name);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else if (DatabaseCreator::storedVersion(db) <= 0) {
            if (error)
                *error = QStringLiteral("%1 不是本系统的数据库。").arg(settings.describe());
        } else {
            ok = settings.engine == DbEngine::PostgreSql ? compactPostgres(db, error, job) : compactSqlite(db, error, job);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

CompactionGain EstimateCompactionGain(const DbSettings &settings)
{
    CompactionGain gain;
    if (settings.engine != DbEngine::Sqlite || !QFileInfo::exists(settings.sqliteFile()))
        return gain;
    const QString name = newConnectionName("compact-gain-");
    {
        QSqlDatabase db = Database::addConnection(settings, name, true);
        if (db.open()) {
            QSqlQuery q(db);
            qint64 pageSize = 0, pages = 0, free = 0;
            if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
                pageSize = q.value(0).toLongLong();
            if (q.exec(QStringLiteral("PRAGMA page_count")) && q.next())
                pages = q.value(0).toLongLong();
            if (q.exec(QStringLiteral("PRAGMA freelist_count")) && q.next())
                free = q.value(0).toLongLong();
            q.finish();
            if (pageSize > 0 && pages > 0) {
                gain.fileBytes = pageSize * pages;
                gain.freeBytes = pageSize * free;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return gain;
}
