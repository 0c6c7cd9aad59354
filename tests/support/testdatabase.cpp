#include "testdatabase.h"

#include "rowtexts.h"
#include "base/apppaths.h"
#include "db/database.h"
#include "db/writetransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {
const char *PgVariable = "QARVEL_TEST_PG";

// Each test program creates one database per engine with the program's own
// creation code and copies it for every further case: a new database carries
// tens of thousands of reference rows, too many to insert for every case.
QString &sqliteTemplate()
{
    static QString file;
    return file;
}

QString &postgresTemplate()
{
    static QString name;
    return name;
}

QTemporaryDir &templateFolder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

bool TestDatabase::postgresConfigured()
{
    return !qEnvironmentVariableIsEmpty(PgVariable);
}

DbSettings TestDatabase::postgresServer()
{
    return DbSettings::fromConnectionString(qEnvironmentVariable(PgVariable));
}

void TestDatabase::addEngineColumn()
{
    QTest::addColumn<DbEngine>("engine");
}

void TestDatabase::addEngineRows(const QString &prefix)
{
    forEachEngine([&](const QString &label, DbEngine engine) { QTest::newRow(qPrintable(prefix + label)) << engine; });
}

void TestDatabase::forEachEngine(const std::function<void(const QString &label, DbEngine engine)> &rows)
{
    rows(QStringLiteral("sqlite"), DbEngine::Sqlite);
    if (postgresConfigured())
        rows(QStringLiteral("postgresql"), DbEngine::PostgreSql);
}

QString TestDatabase::createPostgresDatabase(QString *error, const QString &templateName)
{
    const QString name = QStringLiteral("qarvel_t_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString conn = QStringLiteral("pg-admin-") + name;
    {
        QSqlDatabase admin = Database::addConnection(postgresServer(), conn);
        if (!admin.open()) {
            *error = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            const QString from = templateName.isEmpty() ? QStringLiteral("template0") : templateName;
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8'").arg(name, from)))
                *error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return error->isEmpty() ? name : QString();
}

void TestDatabase::dropPostgresDatabase(const QString &name)
{
    const QString conn = QStringLiteral("pg-drop-") + name;
    {
        QSqlDatabase admin = Database::addConnection(postgresServer(), conn);
        if (admin.open()) {
            QSqlQuery q(admin);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        }
    }
    QSqlDatabase::removeDatabase(conn);
}

TestDatabase::TestDatabase(DbEngine engine)
{
    AppPaths::setProgramDir(m_dir.path());
    if (engine == DbEngine::PostgreSql) {
        if (!postgresConfigured()) {
            m_error = QStringLiteral("QARVEL_TEST_PG is not set");
            return;
        }
        if (postgresTemplate().isEmpty()) {
            const QString name = createPostgresDatabase(&m_error);
            if (!ok())
                return;
            DbSettings made = postgresServer();
            made.pgDatabase = name;
            const Database::Result r = Database::open(made, true);
            Database::close(Database::ConnectionName);
            if (!r.ok()) {
                m_error = r.message;
                dropPostgresDatabase(name);
                return;
            }
            postgresTemplate() = name;
            qAddPostRoutine([] { dropPostgresDatabase(postgresTemplate()); });
        }
        m_pgDatabase = createPostgresDatabase(&m_error, postgresTemplate());
        if (!ok())
            return;
        m_settings = postgresServer();
        m_settings.pgDatabase = m_pgDatabase;
    } else {
        m_settings.engine = DbEngine::Sqlite;
        m_settings.dataFolder = folder() + QStringLiteral("data/");
        m_settings.defaultFolder = true;
        if (!sqliteTemplate().isEmpty()) {
            QDir().mkpath(m_settings.dataFolder);
            QFile::setPermissions(m_settings.dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::copy(sqliteTemplate(), m_settings.dataFolder + DbSettings::DatabaseFileName);
        }
    }
    const Database::Result r = Database::open(m_settings, true);
    if (!r.ok()) {
        m_error = r.message;
        return;
    }
    if (engine == DbEngine::Sqlite && sqliteTemplate().isEmpty() && templateFolder().isValid()) {
        // The rollback journal is in use: after the creation's commit the file holds everything.
        const QString copy = templateFolder().filePath(DbSettings::DatabaseFileName);
        if (QFile::copy(m_settings.dataFolder + DbSettings::DatabaseFileName, copy))
            sqliteTemplate() = copy;
    }
}

TestDatabase::~TestDatabase()
{
    Database::close(Database::ConnectionName);
    if (!m_pgDatabase.isEmpty())
        dropPostgresDatabase(m_pgDatabase);
    AppPaths::setProgramDir(QString());
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(Database::ConnectionName, false);
}

QString TestDatabase::folder() const
{
    return m_dir.path() + u'/';
}

bool TestDatabase::exec(const QString &sql, const QVariantMap &values, QString *error) const
{
    QSqlQuery q(db());
    if (values.isEmpty()) {
        // Unprepared: PostgreSQL cannot prepare DDL.
        if (q.exec(sql))
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    BindValues(q, values);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

QStringList TestDatabase::column(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    BindValues(q, values);
    QStringList out;
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    BindValues(q, values);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

QStringList TestDatabase::rows(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    BindValues(q, values);
    if (!q.exec())
        return {sql + QStringLiteral(": ") + q.lastError().text()};
    return RowTexts(q);
}
