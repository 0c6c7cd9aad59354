#include "db/database.h"

#include "base/apppaths.h"
#include "base/privatefiles.h"
#include "db/databasecreator.h"
#include "db/schema.h"
#include "db/sqldialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Database {

namespace {

// Waiting this long for another workstation's write lock before a statement fails.
constexpr int BusyTimeoutMs = 10000;

Result fail(Failure f, const QString &message)
{
    return Result{f, message};
}

QString uniqueName(const QString &base)
{
    return base + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool runSessionSetup(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    for (const QString &sql : SqlDialect::of(db).sessionSetup()) {
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

QString backupFolderFor(const DbSettings &s)
{
    return (s.engine == DbEngine::Sqlite ? s.dataFolder : AppPaths::defaultDataFolder()) + QStringLiteral("backup/");
}

// Looks at the file without the right to write it, unless a program that was
// killed in the middle of a transaction left its journal: only a connection
// that may write can roll that back, and reading without it fails (deleting
// the journal instead would corrupt the database). The file exists already,
// so nothing is created either way.
Result probeSqlite(const DbSettings &s, int *version)
{
    const QString name = uniqueName(QStringLiteral("probe"));
    const bool hotJournal = QFileInfo(s.sqliteFile() + QStringLiteral("-journal")).size() > 0;
    Result r;
    {
        QSqlDatabase db = addConnection(s, name, !hotJournal);
        if (!db.open()) {
            r = fail(Failure::CannotOpen, QStringLiteral("无法打开数据库文件 %1：%2").arg(s.sqliteFile(), db.lastError().text()));
        } else {
            *version = DatabaseCreator::storedVersion(db);
            if (*version <= 0)
                r = fail(Failure::NotOurs, QStringLiteral("%1 不是本系统的数据库文件。").arg(s.sqliteFile()));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

} // namespace

QSqlDatabase addConnection(const DbSettings &s, const QString &connectionName, bool readOnly)
{
    if (s.engine == DbEngine::PostgreSql) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(s.pgHost);
        db.setPort(s.pgPort);
        db.setDatabaseName(s.pgDatabase);
        db.setUserName(s.pgUser);
        db.setPassword(s.pgPassword);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(s.sqliteFile());
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    return db;
}

void close(const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            if (db.isOpen()) {
                QSqlQuery q(db);
                for (const QString &sql : SqlDialect::of(db).beforeClose())
                    q.exec(sql);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
}

namespace {

Database::UpgradeRunner &upgradeRunner()
{
    static Database::UpgradeRunner runner;
    return runner;
}

// The upgrade, through the runner, on a connection of the thread it runs on
// (a connection belongs to the thread that made it).
bool upgradeOnItsOwnConnection(const DbSettings &s, const QString &connectionName, int version, QString *error)
{
    QString why;
    const auto work = [&] {
        const QString name = connectionName + QStringLiteral("_upgrade");
        bool ok = false;
        {
            QSqlDatabase db = Database::addConnection(s, name);
            if (!db.open())
                why = db.lastError().text();
            else
                ok = runSessionSetup(db, &why) && DatabaseCreator::upgrade(db, version, &why);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    };
    const bool ok = upgradeRunner() ? upgradeRunner()(work) : work();
    if (!ok)
        *error = why.isEmpty() ? QStringLiteral("升级未能完成。") : why;
    return ok;
}

// Opens the connection and checks or creates what it holds. The caller closes
// the connection again when this fails.
Result openChecked(const DbSettings &s, bool createIfMissing, const QString &connectionName)
{
    int version = 0;
    bool created = false;
    if (s.engine == DbEngine::Sqlite) {
        if (!QFileInfo::exists(s.sqliteFile())) {
            if (!createIfMissing && !QFileInfo(s.dataFolder).isDir())
                return fail(Failure::Missing, QStringLiteral("数据库文件夹 %1 不存在，找不到数据库文件 %2。").arg(s.dataFolder, s.sqliteFile()));
            if (!createIfMissing)
                return fail(Failure::Missing, QStringLiteral("数据库文件 %1 不存在。").arg(s.sqliteFile()));
            const Result made = create(s);
            if (!made.ok())
                return made;
            created = true;
        } else {
            const Result probed = probeSqlite(s, &version);
            if (!probed.ok())
                return probed;
        }
    }

    QSqlDatabase db = addConnection(s, connectionName);
    if (!db.open()) {
        const QString why = db.lastError().text();
        if (s.engine == DbEngine::PostgreSql)
            return fail(Failure::Missing, QStringLiteral("无法连接数据库服务器 %1：%2").arg(s.describe(), why));
        return fail(Failure::CannotOpen, QStringLiteral("无法打开数据库文件 %1：%2").arg(s.sqliteFile(), why));
    }
    QString error;
    if (!runSessionSetup(db, &error))
        return fail(Failure::CannotOpen, error);

    if (s.engine == DbEngine::PostgreSql) {
        if (SqlDialect::of(db).isEmpty(db)) {
            if (!createIfMissing)
                return fail(Failure::Missing, QStringLiteral("数据库 %1 中没有本系统的数据。").arg(s.describe()));
            if (!DatabaseCreator::createSchema(db, backupFolderFor(s), &error))
                return fail(Failure::CannotCreate, QStringLiteral("无法在 %1 中建立数据库：%2").arg(s.describe(), error));
            created = true;
        } else {
            version = DatabaseCreator::storedVersion(db);
            if (version <= 0)
                return fail(Failure::NotOurs, QStringLiteral("数据库 %1 不是本系统的数据库。").arg(s.describe()));
        }
    }

    if (!created) {
        if (version > Schema::CurrentVersion)
            return fail(Failure::TooNew, QStringLiteral("数据库 %1 由更新版本的程序建立，请升级程序。").arg(s.describe()));
        if (version < Schema::CurrentVersion && !upgradeOnItsOwnConnection(s, connectionName, version, &error))
            return fail(Failure::CannotOpen, QStringLiteral("数据库 %1 升级失败：%2").arg(s.describe(), error));
    }
    // A table gone is found now, with the file named, not after the login as a
    // failed list.
    const QStringList present = db.tables();
    for (const TableDef &table : Schema::tables()) {
        if (!present.contains(table.name, Qt::CaseInsensitive))
            return fail(Failure::Damaged, QStringLiteral("数据库 %1 已损坏：缺少数据表 %2。").arg(s.describe(), table.name));
    }
    return Result{};
}

} // namespace

void setUpgradeRunner(UpgradeRunner runner)
{
    upgradeRunner() = std::move(runner);
}

Result open(const DbSettings &s, bool createIfMissing, const QString &connectionName)
{
    close(connectionName);
    const Result r = openChecked(s, createIfMissing, connectionName);
    if (!r.ok())
        close(connectionName);
    return r;
}

Result create(const DbSettings &s)
{
    const QString name = uniqueName(QStringLiteral("create"));
    Result r;
    if (s.engine == DbEngine::Sqlite) {
        const QString file = s.sqliteFile();
        if (QFileInfo::exists(file))
            return fail(Failure::Exists, QStringLiteral("%1 已经存在，不能在此建立新数据库。").arg(file));
        if (!PrivateFiles::makeFolder(s.dataFolder))
            return fail(Failure::CannotCreate, QStringLiteral("无法建立文件夹 %1。").arg(s.dataFolder));
        if (!PrivateFiles::createEmpty(file))
            return fail(Failure::CannotCreate, QStringLiteral("无法建立数据库文件 %1。").arg(file));
        {
            QSqlDatabase db = addConnection(s, name);
            QString error;
            if (!db.open()) {
                r = fail(Failure::CannotCreate, QStringLiteral("无法建立数据库文件 %1：%2").arg(file, db.lastError().text()));
            } else if (!DatabaseCreator::createSchema(db, backupFolderFor(s), &error)) {
                r = fail(Failure::CannotCreate, QStringLiteral("无法建立数据库文件 %1：%2").arg(file, error));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!r.ok())
            QFile::remove(file);   // never leave a half-made database behind
        return r;
    }

    {
        QSqlDatabase db = addConnection(s, name);
        QString error;
        if (!db.open()) {
            r = fail(Failure::Missing, QStringLiteral("无法连接数据库服务器 %1：%2").arg(s.describe(), db.lastError().text()));
        } else if (!runSessionSetup(db, &error)) {
            r = fail(Failure::CannotOpen, error);
        } else if (!SqlDialect::of(db).isEmpty(db)) {
            r = fail(Failure::Exists, QStringLiteral("数据库 %1 不是空的，不能在此建立新数据库。").arg(s.describe()));
        } else if (!DatabaseCreator::createSchema(db, backupFolderFor(s), &error)) {
            r = fail(Failure::CannotCreate, QStringLiteral("无法在 %1 中建立数据库：%2").arg(s.describe(), error));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

} // namespace Database
