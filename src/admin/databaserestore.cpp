#include "admin/databaserestore.h"

#include "admin/databackup.h"
#include "base/jobcontrol.h"
#include "base/privatefiles.h"
#include "db/autobackup.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/pgclient.h"
#include "db/schema.h"
#include "db/statementwatch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <optional>
#include <sqlite3.h>

namespace {

QString connectionName(const char *what)
{
    return QString::fromLatin1(what) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The file as verify() saw it: a file changed since is checked again.
QString fingerprint(const QString &file)
{
    const QFileInfo info(file);
    return info.absoluteFilePath() + u'|' + QString::number(info.size()) + u'|'
           + QString::number(info.lastModified().toMSecsSinceEpoch());
}

QString notABackup(const QString &file)
{
    return QStringLiteral("%1 不是本系统的备份文件。").arg(QDir::toNativeSeparators(file));
}

// The first bytes of every SQLite file and of every pg_dump custom archive.
bool startsWith(const QString &file, const QByteArray &magic)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(magic.size()) == magic;
}

// A PostgreSQL client program run to its end; waiting for another session's
// locks ends after lockTimeout milliseconds.
PgClient::Run runTool(const QString &program, const QStringList &args, const DbSettings &s, int lockTimeout)
{
    QProcessEnvironment env = PgClient::environment(s, lockTimeout);
    // English server messages, so that a lock timeout can be told from other failures.
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    return PgClient::run(program, args, env);
}

// What a version added to the tables of the schema: a backup of an older
// version lacks it (the upgrade adds it when the restored database is next
// opened). Every step that adds a table or a column lists it here; an empty
// column stands for the whole table, a table "*" for every table.
// Versions 2 to 7 only widened columns and added indexes and tables of their
// own (name index, tally), which the schema's list does not hold.
struct Addition {
    int version;
    QLatin1String table;
    QLatin1String column;
};
const Addition LaterAdditions[] = {
    {8, QLatin1String("t_Employee"), QLatin1String("F_txlb")},
    {8, QLatin1String("t_code"), QLatin1String("F_kind")},
    {9, QLatin1String("*"), QLatin1String("F_version")},
    {9, QLatin1String("t_AuditLog"), QLatin1String()},
    {9, QLatin1String("t_Workstation"), QLatin1String()},
};

} // namespace

QStringList DatabaseRestore::missingParts(const Contents &contents, int version)
{
    const auto addedLater = [version](const QString &table, const QString &column) {
        for (const Addition &a : LaterAdditions) {
            const bool tableMatches = a.table == QLatin1String("*") ? !column.isEmpty()
                                                                     : table.compare(a.table, Qt::CaseInsensitive) == 0;
            if (a.version > version && tableMatches
                && (a.column.isEmpty() || column.compare(a.column, Qt::CaseInsensitive) == 0))
                return true;
        }
        return false;
    };
    QStringList missing;
    for (const TableDef &table : Schema::tables()) {
        if (addedLater(table.name, QString()))
            continue;
        const auto found = contents.constFind(table.name.toLower());
        if (found == contents.constEnd()) {
            missing << QStringLiteral("表 ") + table.name;
            continue;
        }
        for (const ColumnDef &column : table.columns) {
            if (!found->contains(column.name.toLower()) && !addedLater(table.name, column.name))
                missing << table.name + u'.' + column.name;
        }
    }
    return missing;
}

bool DatabaseRestore::checkContents(const QString &file, const Contents &contents, int version)
{
    const QStringList missing = missingParts(contents, version);
    if (missing.isEmpty())
        return true;
    // Some lines are enough to tell what the file is.
    QStringList shown = missing.mid(0, 8);
    if (missing.size() > shown.size())
        shown << QStringLiteral("等 %1 项").arg(missing.size());
    m_error = QStringLiteral("%1 不是完整的备份，缺少：\n%2").arg(QDir::toNativeSeparators(file), shown.join(u'\n'));
    return false;
}

DatabaseRestore::DatabaseRestore(const DbSettings &target)
    : m_target(target)
{
}

bool DatabaseRestore::verify(const QString &backupFile, JobControl *job)
{
    m_error.clear();
    m_verified.clear();
    const QFileInfo info(backupFile);
    if (!info.isFile()) {
        m_error = QStringLiteral("%1 不存在。").arg(QDir::toNativeSeparators(backupFile));
        return false;
    }
    if (info.size() == 0) {
        m_error = notABackup(backupFile);
        return false;
    }
    Job::step(job, QStringLiteral("正在检查备份文件…"));
    Job::progress(job, -1);
    const bool ok = m_target.engine == DbEngine::PostgreSql ? verifyPostgres(backupFile, job) : verifySqlite(backupFile, job);
    if (Job::cancelled(job)) {
        m_error = Job::CancelledText;
        return false;
    }
    if (ok)
        m_verified = fingerprint(backupFile);
    return ok;
}

bool DatabaseRestore::verifySqlite(const QString &file, JobControl *job)
{
    if (!startsWith(file, QByteArrayLiteral("SQLite format 3\0"))) {
        m_error = notABackup(file);
        return false;
    }
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(m_target.sqliteFile()).canonicalFilePath()) {
        m_error = QStringLiteral("所选文件就是当前的数据库文件。");
        return false;
    }
    const QString name = connectionName("restore-check-");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            m_error = notABackup(file) + u'\n' + db.lastError().text();
        } else {
            const int version = DatabaseCreator::storedVersion(db);
            if (version <= 0) {
                m_error = notABackup(file);
            } else if (version > Schema::CurrentVersion) {
                m_error = QStringLiteral("%1 由更新版本的程序建立，本程序不能使用。").arg(QDir::toNativeSeparators(file));
            } else {
                QSqlQuery q(db);
                Contents contents;
                if (q.exec(QStringLiteral("select name from sqlite_master where type = 'table'"))) {
                    while (q.next())
                        contents.insert(q.value(0).toString().toLower(), {});
                }
                for (auto it = contents.begin(); it != contents.end(); ++it) {
                    QSqlQuery columns(db);
                    if (columns.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(it.key()))) {
                        while (columns.next())
                            it->insert(columns.value(1).toString().toLower());
                    }
                }
                if (checkContents(file, contents, version)) {
                    // The structure of every page; matching each index against
                    // its table (integrity_check) would take many times longer.
                    StatementWatch watch(db, job);
                    QStringList problems;
                    if (q.exec(QStringLiteral("PRAGMA quick_check"))) {
                        while (q.next())
                            problems << q.value(0).toString();
                    } else {
                        problems << q.lastError().text();
                    }
                    q.finish();
                    watch.stop();
                    ok = problems == QStringList{QStringLiteral("ok")};
                    if (!ok)
                        m_error = QStringLiteral("%1 已损坏。\n%2").arg(QDir::toNativeSeparators(file), problems.mid(0, 5).join(u'\n'));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool DatabaseRestore::verifyPostgres(const QString &file, JobControl *job)
{
    if (!startsWith(file, QByteArrayLiteral("PGDMP"))) {
        m_error = notABackup(file);
        return false;
    }
    const QString tool = PgClient::program(QStringLiteral("pg_restore"));
    if (tool.isEmpty()) {
        m_error = QStringLiteral("找不到 PostgreSQL 的 pg_restore 程序，请先安装 PostgreSQL 客户端程序。");
        return false;
    }
    // Read through once as a whole: a cut or damaged archive fails here.
    QProcessEnvironment env = PgClient::environment(m_target, m_busyTimeout);
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    const PgClient::Run whole = PgClient::runWatched(tool, {QStringLiteral("--file=") + QProcess::nullDevice(), file}, env,
                                                     nullptr, [job] {
                                                         Job::tick(job);
                                                         return !Job::cancelled(job);
                                                     });
    if (!whole.ok) {
        m_error = QStringLiteral("%1 已损坏或不是本系统的备份文件。\n%2").arg(QDir::toNativeSeparators(file), whole.error);
        return false;
    }
    // The archive's version row, as the COPY text pg_restore would play.
    const PgClient::Run r = runTool(tool, {QStringLiteral("--data-only"), QStringLiteral("--table=cfg_schema"),
                                           QStringLiteral("--file=-"), file}, m_target, m_busyTimeout);
    if (!r.ok) {
        m_error = notABackup(file) + u'\n' + r.error;
        return false;
    }
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n');
    int version = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &head = lines[i];
        if (!head.startsWith(QLatin1String("COPY ")) || !head.contains(QLatin1String("cfg_schema")))
            continue;
        const qsizetype open = head.indexOf(u'(');
        const qsizetype close = head.indexOf(u')', open);
        if (open < 0 || close < 0)
            break;
        QStringList columns = head.mid(open + 1, close - open - 1).split(u',');
        for (QString &c : columns)
            c = c.trimmed().remove(u'"').toLower();
        const QStringList values = lines[i + 1].split(u'\t');
        const qsizetype v = columns.indexOf(QStringLiteral("f_version"));
        const qsizetype p = columns.indexOf(QStringLiteral("f_product"));
        if (v >= 0 && p >= 0 && v < values.size() && p < values.size() && values[p] == Schema::ProductMark)
            version = values[v].toInt();
        break;
    }
    if (version <= 0) {
        m_error = notABackup(file);
        return false;
    }
    if (version > Schema::CurrentVersion) {
        m_error = QStringLiteral("%1 由更新版本的程序建立，本程序不能使用。").arg(QDir::toNativeSeparators(file));
        return false;
    }
    // The tables and their columns, from the archive's own definitions.
    const PgClient::Run ddl = runTool(tool, {QStringLiteral("--schema-only"), QStringLiteral("--file=-"), file}, m_target, m_busyTimeout);
    if (!ddl.ok) {
        m_error = notABackup(file) + u'\n' + ddl.error;
        return false;
    }
    Contents contents;
    QSet<QString> *columns = nullptr;
    for (const QString &raw : QString::fromUtf8(ddl.out).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("CREATE TABLE "))) {
            QString table = line.mid(13).section(u' ', 0, 0).remove(u'"');
            table = table.mid(table.lastIndexOf(u'.') + 1).toLower();
            columns = &contents[table];
        } else if (columns && line.startsWith(u')')) {
            columns = nullptr;
        } else if (columns && !line.isEmpty() && !line.startsWith(QLatin1String("CONSTRAINT "))) {
            columns->insert(line.section(u' ', 0, 0).remove(u'"').toLower());
        }
    }
    return checkContents(file, contents, version);
}

bool DatabaseRestore::makeSafetyCopy(const QString &folder, JobControl *job)
{
    m_safetyCopy.clear();
    if (!PrivateFiles::makeFolder(folder)) {
        m_error = QStringLiteral("无法建立文件夹 %1。").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (m_target.engine == DbEngine::Sqlite && !QFileInfo::exists(m_target.sqliteFile())) {
        m_error = QStringLiteral("数据库文件 %1 不存在。").arg(QDir::toNativeSeparators(m_target.sqliteFile()));
        return false;
    }
    // Never in place of an earlier copy (two restores within one second),
    // which may be the very file being restored.
    const QString file = DataBackup::FreePath(folder, QStringLiteral("before-restore"), QDateTime::currentDateTime());
    Job::step(job, QStringLiteral("正在保存恢复前的数据…"));
    Job::progress(job, 0);
    const bool ok = AutoBackup::copy(AutoBackup::Source::of(m_target), file, &m_error, job);
    if (ok)
        m_safetyCopy = file;
    return ok;
}

DatabaseRestore::Outcome DatabaseRestore::restore(const QString &backupFile, const QString &safetyFolder, JobControl *job)
{
    m_safetyCopy.clear();
    if (m_target.engine == DbEngine::PostgreSql) {
        for (const char *tool : {"pg_restore", "pg_dump"}) {
            if (PgClient::program(QString::fromLatin1(tool)).isEmpty()) {
                m_error = QStringLiteral("找不到 PostgreSQL 的 %1 程序，请先安装 PostgreSQL 客户端程序。")
                              .arg(QString::fromLatin1(tool));
                return Outcome::ToolMissing;
            }
        }
    }
    // The window checks the file before it closes the connection; a file
    // unchanged since needs no second reading.
    if (m_verified != fingerprint(backupFile) && !verify(backupFile, job))
        return Job::cancelled(job) ? Outcome::Cancelled : Outcome::Refused;
    if (!makeSafetyCopy(safetyFolder, job))
        return Job::cancelled(job) ? Outcome::Cancelled : Outcome::Failed;
    Job::step(job, QStringLiteral("正在恢复数据…"));
    Job::progress(job, 0);
    const Outcome outcome = m_target.engine == DbEngine::PostgreSql ? restorePostgres(backupFile, job) : restoreSqlite(backupFile, job);
    if (outcome == Outcome::Cancelled) {
        // Nothing was replaced: the copy of the unchanged data is of no use.
        QFile::remove(m_safetyCopy);
        m_safetyCopy.clear();
        m_error = Job::CancelledText;
    }
    return outcome;
}

DatabaseRestore::Outcome DatabaseRestore::restoreSqlite(const QString &file, JobControl *job)
{
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    Outcome outcome = Outcome::Failed;
    // No CREATE flag: a database gone from its place is not made anew here.
    int rc = sqlite3_open_v2(QFile::encodeName(m_target.sqliteFile()).constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errstr(rc));
    } else {
        sqlite3_busy_timeout(source, 200);
        sqlite3_busy_timeout(target, 200);
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            m_error = QString::fromUtf8(sqlite3_errmsg(target));
        } else {
            // The target's write transaction stays open from the first step
            // to the last and is committed only by the step that ends the
            // copy; finishing before that rolls it back. So the database is
            // complete or unchanged, and a cancel between steps is safe.
            const QDeadlineTimer deadline(m_busyTimeout);
            bool started = false;
            rc = SQLITE_OK;
            for (;;) {
                if (Job::cancelled(job))
                    break;
                rc = sqlite3_backup_step(backup, 1024);
                if (rc == SQLITE_OK) {
                    started = true;
                    const int total = sqlite3_backup_pagecount(backup);
                    if (total > 0)
                        Job::progress(job, int(qint64(total - sqlite3_backup_remaining(backup)) * 100 / total));
                    if (Job::cancelled(job))
                        break;
                    continue;
                }
                // Waiting for another program's transaction, only before the first page.
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || started || deadline.hasExpired() || Job::cancelled(job))
                    break;
                QThread::msleep(100);
                Job::tick(job);
            }
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE && Job::cancelled(job)) {
                outcome = Outcome::Cancelled;
            } else if (rc == SQLITE_DONE) {
                outcome = Outcome::Restored;
            } else {
                m_error = QString::fromUtf8(sqlite3_errstr(rc));
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    outcome = Outcome::Busy;
            }
        }
    }
    sqlite3_close(source);
    sqlite3_close(target);
    return outcome;
}

DatabaseRestore::Outcome DatabaseRestore::restorePostgres(const QString &file, JobControl *job)
{
    QStringList args = PgClient::connectionArguments(m_target);
    args << QStringLiteral("--verbose") << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--exit-on-error") << QStringLiteral("--no-owner")
         << QStringLiteral("--dbname=") + m_target.pgDatabase << file;

    // pg_restore sets lock_timeout to 0 itself, so a session of our own
    // watches it and cancels its statement once it has waited too long for
    // another session's locks; the one transaction then rolls back whole.
    const QString appName = connectionName("qarvel-restore-");
    const QString watchName = connectionName("restore-watch-");
    QSqlDatabase watch = Database::addConnection(m_target, watchName);
    watch.open();

    if (Job::cancelled(job)) {
        watch.close();
        watch = QSqlDatabase();
        QSqlDatabase::removeDatabase(watchName);
        return Outcome::Cancelled;
    }
    QProcess p;
    QProcessEnvironment env = PgClient::environment(m_target);
    env.insert(QStringLiteral("PGAPPNAME"), appName);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(PgClient::program(QStringLiteral("pg_restore")), args);
    if (!p.waitForStarted()) {
        m_error = p.errorString();
        watch.close();
        watch = QSqlDatabase();
        QSqlDatabase::removeDatabase(watchName);
        return Outcome::Failed;
    }

    bool cancelled = false;
    bool stoppedByUser = false;
    std::optional<QDeadlineTimer> waitingSince;
    // pg_restore --verbose names each table as it fills it: the bar counts them.
    QByteArray pending;
    QStringList report;
    int tablesFilled = 0;
    const int tables = int(Schema::tables().size()) + 4;
    const auto readReport = [&] {
        pending += p.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.contains(QLatin1String("processing data for table")))
                Job::progress(job, std::min(99, ++tablesFilled * 100 / tables));
            else
                report << line;
        }
    };
    while (!p.waitForFinished(100)) {
        readReport();
        Job::tick(job);
        if (cancelled || !watch.isOpen())
            continue;
        const auto cancelRestore = [&] {
            QSqlQuery cancel(watch);
            cancel.prepare(QStringLiteral("select pg_cancel_backend(pid) from pg_stat_activity where application_name = :app"));
            cancel.bindValue(QStringLiteral(":app"), appName);
            return cancel.exec();
        };
        // Stopped by the user: the one transaction rolls back whole.
        if (Job::cancelled(job)) {
            cancelled = stoppedByUser = cancelRestore();
            continue;
        }
        QSqlQuery q(watch);
        q.prepare(QStringLiteral("select count(*) from pg_stat_activity where application_name = :app "
                                 "and wait_event_type = 'Lock'"));
        q.bindValue(QStringLiteral(":app"), appName);
        const bool waiting = q.exec() && q.next() && q.value(0).toInt() > 0;
        if (!waiting) {
            waitingSince.reset();
        } else if (!waitingSince) {
            waitingSince = QDeadlineTimer(m_busyTimeout);
        } else if (waitingSince->hasExpired()) {
            cancelled = cancelRestore();
        }
    }
    readReport();
    watch.close();
    watch = QSqlDatabase();
    QSqlDatabase::removeDatabase(watchName);

    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return Outcome::Restored;   // a cancel that came too late: the restore is whole
    if (!pending.isEmpty())
        report << QString::fromLocal8Bit(pending).trimmed();
    QStringList errors;
    for (const QString &line : std::as_const(report)) {
        if (line.contains(QLatin1String("error"), Qt::CaseInsensitive))
            errors << line;
    }
    m_error = (errors.isEmpty() ? report.mid(report.size() - 5) : errors).join(u'\n');
    if (stoppedByUser)
        return Outcome::Cancelled;
    return cancelled ? Outcome::Busy : Outcome::Failed;
}
