#pragma once

#include "db/dbsettings.h"
#include "db/sqldialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(DbEngine)

// A fresh database for one test case, made by the program's own creation code
// and opened as the program's connection ADOcnn. SQLite always; PostgreSQL
// when QARVEL_TEST_PG holds a connection string ("host=... port=... user=...
// dbname=..."), each case in a database of its own that is dropped afterwards.
class TestDatabase
{
public:
    explicit TestDatabase(DbEngine engine = DbEngine::Sqlite);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QSqlDatabase db() const;
    const DbSettings &settings() const { return m_settings; }
    const SqlDialect &dialect() const { return SqlDialect::forEngine(m_settings.engine); }
    QString folder() const;   // a temporary folder that serves as the program folder

    // Runs a statement with named values; on failure the error text is in *error.
    bool exec(const QString &sql, const QVariantMap &values = {}, QString *error = nullptr) const;
    // The first column of every row, as text.
    QStringList column(const QString &sql, const QVariantMap &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;
    // Every row, its columns' texts joined by '|' (see RowTexts); the driver's message as the one row on failure.
    QStringList rows(const QString &sql, const QVariantMap &values = {}) const;

    // Adds the column "engine" and one row per engine available, named
    // "<prefix>sqlite" and "<prefix>postgresql".
    static void addEngineColumn();
    static void addEngineRows(const QString &prefix = QString());
    // Calls rows(label, engine) for each engine available: "sqlite", then
    // "postgresql" when QARVEL_TEST_PG is set. A data function with cases of
    // its own makes each case once per engine through it.
    static void forEachEngine(const std::function<void(const QString &label, DbEngine engine)> &rows);
    static bool postgresConfigured();
    static DbSettings postgresServer();   // the maintenance connection of QARVEL_TEST_PG

    // Makes a new, empty PostgreSQL database and returns its name (dropped with dropPostgresDatabase).
    // A copy of another database when a template is named.
    static QString createPostgresDatabase(QString *error, const QString &templateName = QString());
    static void dropPostgresDatabase(const QString &name);

private:
    QTemporaryDir m_dir;
    DbSettings m_settings;
    QString m_pgDatabase;
    QString m_error;
};

// QVERIFY with the driver's message when a statement fails.
#define QVERIFY_SQL(db, sql)                                                                                 \
    do {                                                                                                     \
        QString why_;                                                                                        \
        if (!(db).exec((sql), {}, &why_))                                                                    \
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QString(sql), why_)));                             \
    } while (false)

// Opens a fresh database as t for the engine of the current data row (its
// column "engine"), or fails the test with the reason.
#define OPEN_TEST_DATABASE(t)                                                                                \
    QFETCH(DbEngine, engine);                                                                                \
    TestDatabase t(engine);                                                                                  \
    if (!t.ok())                                                                                             \
        QFAIL(qPrintable(t.error()))
