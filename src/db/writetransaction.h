#pragma once

#include <QSqlDatabase>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// One multi-statement save as one write transaction: committed when the body
// returns true, rolled back whole otherwise. On SQLite the transaction takes
// the write lock at its start (BEGIN IMMEDIATE), and while another program
// holds that lock the whole transaction is tried again a few times, so saves
// from several workstations wait for each other instead of failing.
//
// The body runs its statements through exec(), which remembers the first
// failure. A body run while another transaction is open on this thread joins
// that transaction instead of starting its own.
class WriteTransaction
{
public:
    using Body = std::function<bool(WriteTransaction &tx)>;

    static bool run(const QSqlDatabase &db, const Body &body, QString *errorText = nullptr);

    QSqlDatabase database() const { return m_db; }

    // Executes a prepared and bound query; false (and the error kept) on failure.
    bool exec(QSqlQuery &query);
    // Prepares, binds by name (":Name" -> value) and executes.
    bool exec(const QString &sql, const QVariantMap &values = {});
    // Records a failure found by the body itself.
    void fail(const QSqlError &error);

    // Writes one row by its F_ID. With id 0, sql is the insert and the new
    // F_ID is read back through the dialect; otherwise sql is the update,
    // ending in "where F_ID = :ID", which is bound here. An update that finds
    // no row (deleted meanwhile, on another workstation) fails with
    // RowGoneText rather than passing for a save. Returns the row's F_ID, or
    // 0 with the failure kept.
    //
    // In a table with a row version (F_version), values must hold the version
    // the row had when it was read, under LoadedVersionKey: the update then
    // writes only that version of the row and raises it by one, and when
    // another workstation saved the row meanwhile it fails with
    // RowChangedText. An insert starts the row at version 1 (the column's
    // default). savedVersion() is the row's version after the write.
    qint64 saveRow(const QString &sql, qint64 id, QVariantMap values);
    qint64 savedVersion() const { return m_savedVersion; }

    static inline const QString RowGoneText = QStringLiteral("该记录已被删除");
    static inline const QString RowChangedText = QStringLiteral("该记录已被其他工作站修改。");
    static inline const QString NewIdUnreadText = QStringLiteral("新记录的编号读不到");
    static inline const QString LoadedVersionKey = QStringLiteral(":loadedVersion");
    static inline const QString VersionColumn = QStringLiteral("F_version");

    QSqlError lastError() const { return m_error; }

    static constexpr int Attempts = 5;

private:
    explicit WriteTransaction(const QSqlDatabase &db) : m_db(db) {}

    QSqlDatabase m_db;
    QSqlError m_error;
    qint64 m_savedVersion = 0;
    // Statements of this transaction are released only after it ends: PostgreSQL
    // refuses to free a prepared statement inside an aborted transaction.
    QList<QSqlQuery> m_statements;
};

// Binds named values (":Name" -> value) on a prepared query.
void BindValues(QSqlQuery &query, const QVariantMap &values);
