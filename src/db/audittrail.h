#pragma once

#include "db/sqldialect.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class WriteTransaction;

// The trail of who changed what, in t_AuditLog. Every change to an employee
// or to one of his records (every table that refers to its employee by
// F_empID) is written in the transaction of the change itself, so the trail
// and the data never disagree: one row per changed column with the old and
// the new value, and for a new or a deleted row one row per value it holds.
// Events (logins, failed logins, exports, backups, restores, imports,
// clearings) are one row each, their text in F_new. The operator and the
// workstation are this run's CurrentOperator and CurrentWorkstation.
//
// The program only ever appends to the table; the engine refuses updates and
// deletes of it (see createStatements).
namespace AuditTrail {

inline const QString Table = QStringLiteral("t_AuditLog");

// F_action of the rows.
inline const QString Added = QStringLiteral("新增");
inline const QString Changed = QStringLiteral("修改");
inline const QString Deleted = QStringLiteral("删除");
inline const QString Login = QStringLiteral("登录");
inline const QString LoginFailed = QStringLiteral("登录失败");
inline const QString Export = QStringLiteral("导出");
inline const QString Backup = QStringLiteral("备份");
inline const QString Restore = QStringLiteral("恢复");
inline const QString Import = QStringLiteral("导入");
inline const QString Clearing = QStringLiteral("数据清理");
inline const QString Compaction = QStringLiteral("压缩修复");

// A stored row as the trail shows it: column name (as the schema spells it)
// -> value as text. Empty when there is no such row.
using Row = QMap<QString, QString>;

// The schema's name of the table when its changes are recorded; empty otherwise.
QString auditedTable(const QString &table);
// The audited table an insert, update or delete statement writes; empty when
// it writes another table (or is no such statement).
QString auditedTableOf(const QString &sql);

// The row's values as text (empty Row when there is none); false after a
// failure, kept in the transaction.
bool readRow(WriteTransaction &tx, const QString &table, qint64 id, Row *row);

// Records the change of one row from `before` to `after` (an empty before: a
// new row; an empty after: a deleted one). False after a failure.
bool rowChanged(WriteTransaction &tx, const QString &table, qint64 id, const Row &before, const Row &after);
// Reads the row as it is now and records its change from `before`.
bool rowWritten(WriteTransaction &tx, const QString &table, qint64 id, const Row &before);

// Runs `write` and records what it did to the rows of `table` that the
// condition (" where ..." with its bound values) selects before it runs:
// changed columns, or the values of rows it deleted.
bool trackRows(WriteTransaction &tx, const QString &table, const QString &where, const QVariantMap &values,
               const std::function<bool()> &write);
// The same for one row by its F_ID.
bool trackRow(WriteTransaction &tx, const QString &table, qint64 id, const std::function<bool()> &write);

// One event row in the running transaction.
bool event(WriteTransaction &tx, const QString &action, const QString &text, const QString &table = QString());
// One event row in a transaction of its own (or in the one open on this
// thread). A failure is returned, never shown: logging must not stop the work.
bool event(const QSqlDatabase &db, const QString &action, const QString &text, const QString &table = QString());

// The triggers that make the table append-only on the engine.
QStringList createStatements(DbEngine engine);

// The time text of F_time for a moment ("yyyy-MM-dd hh:mm:ss").
QString timeText(const QDateTime &when);

} // namespace AuditTrail
