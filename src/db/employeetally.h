#pragma once

#include "db/sqldialect.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Running counts of the employees, kept by triggers on t_Employee in
// t_EmpTally(F_kind, F_value, F_count): per value of each column the left
// pane lists (working employees only), and per value of F_useFlag ('0'
// working, '1' resigned), and per birthday of the working employees
// ('YYYY-MM-DD'). The left pane's item list, the count of an unfiltered or
// item-filtered list and the age bands then read a few rows instead of every
// employee.
//
// On PostgreSQL every writer of employees touches the working total first,
// so its row lock orders them: two sessions never wait on each other's
// tally rows crosswise.
namespace EmployeeTally {

inline const QString Table = QStringLiteral("t_EmpTally");

// The columns counted per value (besides F_useFlag): those the item list
// offers, and the department.
const QStringList &columns();

QStringList createStatements(DbEngine engine);
// The triggers made again with what this build counts (an upgrade).
QStringList recreateStatements(DbEngine engine);
// The counts of the employees already stored (a new table, or a refill).
QStringList fillStatements(DbEngine engine);
// The birthdays' counts alone, afresh (the upgrade that began counting them).
QStringList fillBirthdayStatements(DbEngine engine);
// The kind under which the working employees' birthdays are counted.
inline const QString BirthdayKind = QStringLiteral("f_birthday");

// The distinct non-empty values of `column` among working employees, in order, as F_name.
QString itemValuesSql(const QString &column);
// The count of the working employees (or of every employee).
QString countStatement(bool includeResigned);
// The count of the working employees in the department `path` and below,
// its values bound under `param` as DeptSubtreeCondition binds them; empty
// for the whole tree.
QString deptCountStatement(const SqlDialect &dialect, const QString &path, QVariantMap &values, const QString &param);
// The count of the working employees whose `column` equals the value bound as `param`.
QString itemCountStatement(const QString &column, const QString &param);

// PostgreSQL, for a bulk insert of employees in one transaction: the trigger
// would update the same few count rows once per employee, and every update
// of a row the open transaction has already updated walks all its earlier
// versions, so each row costs more than the last. Instead the trigger is
// suspended for the transaction (the statements take the table's SHARE ROW
// EXCLUSIVE lock: readers go on, other writers wait for the commit, as they
// would for the count rows) and the new rows, those of `newRows` (a
// condition on t_Employee), are counted in one statement per kind after the
// insert. Empty lists on SQLite, where updates in place cost nothing more.
QStringList suspendStatements(DbEngine engine);
QStringList addRowsStatements(DbEngine engine, const QString &newRows);
QStringList resumeStatements(DbEngine engine);

} // namespace EmployeeTally
