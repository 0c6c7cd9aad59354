#include "db/autobackup.h"

#include "base/apppaths.h"
#include "base/privatefiles.h"
#include "base/showmess.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/pgclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <filesystem>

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

AutoBackup::Outcome AutoBackup::run(const QString &folder, const QDate &today)
{
    m_error.clear();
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

    const QString target = targetPath(dir, today);
    if (QFileInfo::exists(target))
        return Outcome::AlreadyMade;

    if (!copyTo(target, &m_error)) {
        ShowMess(QStringLiteral("数据备份失败！"), MessError);
        return Outcome::Failed;
    }
    return Outcome::Made;
}

bool AutoBackup::copyTo(const QString &file, QString *error) const
{
    if (!m_db.isValid() || !m_db.isOpen()) {
        if (error)
            *error = QStringLiteral("no open database connection");
        return false;
    }
    const QString part = partName(file);
    const bool ok = m_db.driverName() == QLatin1String("QPSQL") ? dumpPostgres(part, error) : copySqlite(part, error);
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    PrivateFiles::restrict(part);
    return moveIntoPlace(part, file, error);
}

bool AutoBackup::copySqlite(const QString &file, QString *error) const
{
    // A connection of its own: the program's connection may have statements
    // in progress, which VACUUM refuses to run beside. Read-only, so a file
    // gone from under the program is never recreated empty and backed up.
    const QString name = QStringLiteral("backup-") + uniqueSuffix();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(m_db, name);
        QString options = db.connectOptions();
        if (!options.contains(QLatin1String("QSQLITE_OPEN_READONLY")))
            options += options.isEmpty() ? QStringLiteral("QSQLITE_OPEN_READONLY") : QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.prepare(QStringLiteral("VACUUM INTO :target"));
            if (ok) {
                q.bindValue(QStringLiteral(":target"), file);
                ok = q.exec();
            }
            if (!ok && error)
                *error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool AutoBackup::dumpPostgres(const QString &file, QString *error) const
{
    const DbSettings s = postgresSettingsOf(m_db);
    const QString program = PgClient::program(QStringLiteral("pg_dump"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("pg_dump not found");
        return false;
    }
    QStringList args = PgClient::connectionArguments(s);
    args << QStringLiteral("--format=custom") << QStringLiteral("--lock-wait-timeout=30000")
         << QStringLiteral("--file=") + file << QStringLiteral("--dbname=") + s.pgDatabase;
    // Waiting for another session's locks must end in a failure, not hang the program.
    const PgClient::Run r = PgClient::run(program, args, PgClient::environment(s, 30000));
    if (!r.ok && error)
        *error = r.error;
    return r.ok;
}
