#include "db/autobackup.h"

#include "base/apppaths.h"
#include "base/privatefiles.h"
#include "base/showmess.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/pgclient.h"

#include "base/jobcontrol.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString uniqueSuffix()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A name beside the file, so that the finished copy is moved into place
// within one file system.
QString partName(const QString &file)
{
    return file + QStringLiteral(".part-") + uniqueSuffix();
}

bool moveIntoPlace(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), ec);
    if (!ec)
        return true;
    if (error)
        *error = QStringLiteral("%1 -> %2: %3").arg(from, to, QString::fromLocal8Bit(ec.message().c_str()));
    QFile::remove(from);
    return false;
}

// The connection settings of an open PostgreSQL connection.
DbSettings postgresSettingsOf(const QSqlDatabase &db)
{
    DbSettings s;
    s.engine = DbEngine::PostgreSql;
    s.pgHost = db.hostName();
    s.pgPort = db.port();
    s.pgDatabase = db.databaseName();
    s.pgUser = db.userName();
    s.pgPassword = db.password();
    return s;
}

} // namespace

AutoBackup::AutoBackup(const QSqlDatabase &db)
    : m_db(db)
{
}

bool AutoBackup::ShouldAutoBackup(int mode, const QDate &date)
{
    switch (mode) {
    case 1:
        return true;
    case 2:
        return date.dayOfWeek() == Qt::Monday;
    case 3:
        return date.day() == 1;
    default:
        return false;
    }
}

QString AutoBackup::targetName(const QDate &day)
{
    return QStringLiteral("dp") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".back");
}

QString AutoBackup::targetPath(const QString &folder, const QDate &day)
{
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + targetName(day);
}

AutoBackup::Outcome AutoBackup::prepare(const QString &folder, const QDate &today, QString *target)
{
    const QString trimmed = folder.trimmed();
    const QString dir = AppPaths::absoluteFolder(trimmed);
    if (!QFileInfo(dir).isDir() || trimmed.isEmpty()) {
        if (ShowMess(QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！"), MessQuestion) != MessYes)
            return Outcome::Declined;
        // An empty name is no folder: it is refused, not taken as the working folder.
        if (trimmed.isEmpty() || !PrivateFiles::makeFolder(dir)) {
            ShowMess(QStringLiteral("目录") + folder + QStringLiteral(" 创建失败,请检测路径是否合法!"), MessError);
            return Outcome::FolderFailed;
        }
    }
    const QString file = targetPath(dir, today);
    if (target)
        *target = file;
    return QFileInfo::exists(file) ? Outcome::AlreadyMade : Outcome::Made;
}

AutoBackup::Outcome AutoBackup::run(const QString &folder, const QDate &today)
{
    m_error.clear();
    QString target;
    const Outcome prepared = prepare(folder, today, &target);
    if (prepared != Outcome::Made)
        return prepared;
    if (!copyTo(target, &m_error)) {
        ShowMess(QStringLiteral("数据备份失败！"), MessError);
        return Outcome::Failed;
    }
    return Outcome::Made;
}

AutoBackup::Source AutoBackup::Source::of(const QSqlDatabase &db)
{
    Source s;
    if (db.driverName() == QLatin1String("QPSQL")) {
        s.engine = DbEngine::PostgreSql;
        s.postgres = postgresSettingsOf(db);
    } else {
        s.sqliteFile = db.databaseName();
    }
    return s;
}

AutoBackup::Source AutoBackup::Source::of(const DbSettings &settings)
{
    Source s;
    s.engine = settings.engine;
    if (settings.engine == DbEngine::PostgreSql)
        s.postgres = settings;
    else
        s.sqliteFile = settings.sqliteFile();
    return s;
}

bool AutoBackup::copyTo(const QString &file, QString *error) const
{
    if (!m_db.isValid() || !m_db.isOpen()) {
        if (error)
            *error = QStringLiteral("no open database connection");
        return false;
    }
    return copy(Source::of(m_db), file, error);
}

bool AutoBackup::copy(const Source &source, const QString &file, QString *error, JobControl *job)
{
    const QString part = partName(file);
    const bool ok = source.engine == DbEngine::PostgreSql ? dumpPostgres(source.postgres, part, error, job)
                                                          : copySqlite(source.sqliteFile, part, error, job);
    if (!ok || Job::cancelled(job)) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        if (Job::cancelled(job) && error)
            *error = Job::CancelledText;
        return false;
    }
    PrivateFiles::restrict(part);
    return moveIntoPlace(part, file, error);
}

bool AutoBackup::copySqlite(const QString &from, const QString &file, QString *error, JobControl *job)
{
    // A connection of its own, read-only so that a file gone from under the
    // program is never recreated empty and backed up. Between steps the
    // database is free, so that the operator's saves go on during a long
    // copy; a commit in between makes SQLite start the copy over. Should that
    // happen again and again, a read transaction then holds one state of the
    // database until the copy is done (saves wait for it meanwhile).
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        sqlite3_close(source);
        sqlite3_close(target);
        return false;
    };
    if (!QFileInfo(from).isFile())
        return fail(QStringLiteral("数据库文件 %1 不存在。").arg(from));
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(source)));
    sqlite3_busy_timeout(source, 15000);
    // Made empty and private first: nothing of it is readable by others, not even for a moment.
    if (!PrivateFiles::createEmpty(file))
        return fail(QStringLiteral("%1: %2").arg(file, QStringLiteral("无法建立文件")));
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &target, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(target)));
    // A failed or cancelled copy is thrown away whole: no journal needed.
    sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return fail(QString::fromUtf8(sqlite3_errmsg(target)));
    int rc = SQLITE_OK;
    bool holding = false;
    int restarts = 0;
    int remainingBefore = std::numeric_limits<int>::max();
    // About 4 MB a step: fine enough for the bar and for a prompt cancel.
    while ((rc = sqlite3_backup_step(backup, 1024)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        const int total = sqlite3_backup_pagecount(backup);
        const int remaining = sqlite3_backup_remaining(backup);
        if (remaining > remainingBefore && ++restarts >= 3 && !holding) {
            if (sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK)
                holding = true;
        }
        remainingBefore = remaining;
        if (total > 0)
            Job::progress(job, int(qint64(total - remaining) * 100 / total));
        if (Job::cancelled(job))
            break;
        if (rc != SQLITE_OK)
            sqlite3_sleep(50);
    }
    sqlite3_backup_finish(backup);
    if (Job::cancelled(job))
        return fail(Job::CancelledText);
    if (rc != SQLITE_DONE)
        return fail(QString::fromUtf8(sqlite3_errstr(rc)));
    if (holding)
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(source);
    source = nullptr;
    if (sqlite3_close(target) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(target)));
    target = nullptr;
    // On the disk before it takes the backup's name.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return fail(QStringLiteral("%1: fsync").arg(file));
    Job::progress(job, 100);
    return true;
}

bool AutoBackup::dumpPostgres(const DbSettings &s, const QString &file, QString *error, JobControl *job)
{
    const QString program = PgClient::program(QStringLiteral("pg_dump"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("pg_dump not found");
        return false;
    }
    // The share of each table in the whole, for the bar: pg_dump names each
    // table as it starts on it.
    QHash<QString, qint64> sizes;
    qint64 total = 0;
    {
        const QString name = QStringLiteral("backup-sizes-") + uniqueSuffix();
        {
            QSqlDatabase db = Database::addConnection(s, name);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("select c.relname, pg_total_relation_size(c.oid) from pg_class c "
                                          "join pg_namespace n on n.oid = c.relnamespace "
                                          "where c.relkind = 'r' and n.nspname = current_schema()"))) {
                    while (q.next()) {
                        sizes.insert(q.value(0).toString().toLower(), q.value(1).toLongLong());
                        total += q.value(1).toLongLong();
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QStringList args = PgClient::connectionArguments(s);
    args << QStringLiteral("--format=custom") << QStringLiteral("--lock-wait-timeout=30000") << QStringLiteral("--verbose")
         << QStringLiteral("--file=") + file << QStringLiteral("--dbname=") + s.pgDatabase;
    qint64 done = 0;
    qint64 current = 0;
    const auto onLine = [&](const QString &line) {
        // pg_dump: dumping contents of table "public.t_employee"
        static const QLatin1String marker("dumping contents of table ");
        const qsizetype at = line.indexOf(marker);
        if (at >= 0 && total > 0) {
            done += current;
            QString table = line.mid(at + marker.size()).remove(u'"');
            table = table.mid(table.lastIndexOf(u'.') + 1).toLower();
            current = sizes.value(table);
            Job::progress(job, int(std::min<qint64>(99, done * 100 / total)));
        }
        return !Job::cancelled(job);
    };
    // Waiting for another session's locks must end in a failure, not hang the program.
    const PgClient::Run r = PgClient::runWatched(program, args, PgClient::environment(s, 30000), onLine, [job] {
        Job::tick(job);
        return !Job::cancelled(job);
    });
    if (!r.ok && error)
        *error = r.error;
    if (r.ok)
        Job::progress(job, 100);
    return r.ok;
}
