#include "admin/databaserestore.h"

#include "admin/databackup.h"
#include "db/autobackup.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/pgclient.h"
#include "db/schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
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

} // namespace

DatabaseRestore::DatabaseRestore(const DbSettings &target)
    : m_target(target)
{
}

bool DatabaseRestore::verify(const QString &backupFile)
{
    m_error.clear();
    const QFileInfo info(backupFile);
    if (!info.isFile()) {
        m_error = QStringLiteral("%1 不存在。").arg(QDir::toNativeSeparators(backupFile));
        return false;
    }
    if (info.size() == 0) {
        m_error = notABackup(backupFile);
        return false;
    }
    return m_target.engine == DbEngine::PostgreSql ? verifyPostgres(backupFile) : verifySqlite(backupFile);
}

bool DatabaseRestore::verifySqlite(const QString &file)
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
                QStringList problems;
                if (q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                    while (q.next())
                        problems << q.value(0).toString();
                } else {
                    problems << q.lastError().text();
                }
                ok = problems == QStringList{QStringLiteral("ok")};
                if (!ok)
                    m_error = QStringLiteral("%1 已损坏。\n%2").arg(QDir::toNativeSeparators(file), problems.mid(0, 5).join(u'\n'));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool DatabaseRestore::verifyPostgres(const QString &file)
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
    const PgClient::Run whole = runTool(tool, {QStringLiteral("--file=") + QProcess::nullDevice(), file}, m_target, m_busyTimeout);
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
    return true;
}

bool DatabaseRestore::makeSafetyCopy(const QString &folder)
{
    m_safetyCopy.clear();
    if (!QDir().mkpath(folder)) {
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
    const QString name = connectionName("before-restore-");
    bool ok = false;
    {
        QSqlDatabase db = Database::addConnection(m_target, name, true);
        if (!db.open())
            m_error = db.lastError().text();
        else
            ok = AutoBackup(db).copyTo(file, &m_error);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        m_safetyCopy = file;
    return ok;
}

DatabaseRestore::Outcome DatabaseRestore::restore(const QString &backupFile, const QString &safetyFolder)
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
    if (!verify(backupFile))
        return Outcome::Refused;
    if (!makeSafetyCopy(safetyFolder))
        return Outcome::Failed;
    return m_target.engine == DbEngine::PostgreSql ? restorePostgres(backupFile) : restoreSqlite(backupFile);
}

DatabaseRestore::Outcome DatabaseRestore::restoreSqlite(const QString &file)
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
            // All pages in one step: the target's write transaction covers the
            // whole copy, so it is complete or not there at all.
            const QDeadlineTimer deadline(m_busyTimeout);
            for (;;) {
                rc = sqlite3_backup_step(backup, -1);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || deadline.hasExpired())
                    break;
                QThread::msleep(100);
            }
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) {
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

DatabaseRestore::Outcome DatabaseRestore::restorePostgres(const QString &file)
{
    QStringList args = PgClient::connectionArguments(m_target);
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--single-transaction")
         << QStringLiteral("--exit-on-error") << QStringLiteral("--no-owner")
         << QStringLiteral("--dbname=") + m_target.pgDatabase << file;

    // pg_restore sets lock_timeout to 0 itself, so a session of our own
    // watches it and cancels its statement once it has waited too long for
    // another session's locks; the one transaction then rolls back whole.
    const QString appName = connectionName("qarvel-restore-");
    const QString watchName = connectionName("restore-watch-");
    QSqlDatabase watch = Database::addConnection(m_target, watchName);
    watch.open();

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
    std::optional<QDeadlineTimer> waitingSince;
    while (!p.waitForFinished(100)) {
        if (cancelled || !watch.isOpen())
            continue;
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
            QSqlQuery cancel(watch);
            cancel.prepare(QStringLiteral("select pg_cancel_backend(pid) from pg_stat_activity where application_name = :app"));
            cancel.bindValue(QStringLiteral(":app"), appName);
            cancelled = cancel.exec();
        }
    }
    watch.close();
    watch = QSqlDatabase();
    QSqlDatabase::removeDatabase(watchName);

    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return Outcome::Restored;
    m_error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return cancelled ? Outcome::Busy : Outcome::Failed;
}
