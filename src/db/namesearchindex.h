#pragma once

#include "db/sqldialect.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class WriteTransaction;

// The index behind contains-searches on employee names. A LIKE '%x%' cannot
// use an ordinary index, so every employee's name is also kept as its search
// keys in t_EmpNameKey: every piece of the name, lower-cased as the lists'
// LIKE compares it, and every piece of the initials of its pinyin (张三 gives
// zs, z, s), each with the employee's working flag and department. A search
// is then one lookup of the typed text among the keys, and counting the
// working employees whose name holds a common character reads the index alone.
//
// Triggers on t_Employee keep the keys (the initials through the table
// t_PinyinInitial, one row per character), so every statement that writes a
// name, a flag, a department or deletes an employee keeps them without
// knowing about them (a department renamed in the tree moves its keys too):
// the editor, the import, a hand-written update.
namespace NameSearchIndex {

inline const QString Table = QStringLiteral("t_EmpNameKey");
inline const QString PinyinTable = QStringLiteral("t_PinyinInitial");
inline constexpr int IndexedLength = 50;   // F_name's width, held by its CHECK

// The tables, functions and triggers, for a new database or an upgrade.
QStringList createStatements(DbEngine engine);
// Keys made before they carried the department: the column, its index and
// the triggers that keep it, each key labelled with its employee's department.
bool carryDepartment(WriteTransaction &tx);
// Fills t_PinyinInitial from the program's own table of initials.
bool fillPinyin(WriteTransaction &tx);
// The keys of the names already stored (after createStatements on an older database).
QStringList fillStatements(DbEngine engine);
// What an older build's index left behind (the FTS table and its triggers).
QStringList dropOldStatements(DbEngine engine);

// Whether the index can answer a search for the typed text (trimmed): it can
// for anything but an empty box, which keeps every name that holds something.
bool answers(const QString &typed);

// Each key also carries its employee's department (F_deptKey: the path
// lower-cased, then a backslash), so that a name within a department and
// everything below it is one range of the index ix_empnamekey_dept. Binds
// the range of `path` (a department as DeptSubtreeCondition takes it) under
// `param`_lo and `param`_hi; false, binding nothing, for the root, which
// narrows nothing. The lookups below take `param` as their `deptParam`.
bool bindDepartment(const QString &path, const QString &param, QVariantMap &values);

// "<keyField> in (select F_empID from t_EmpNameKey where F_key = lower(:p) ...)",
// the typed text bound as `param`. `working` narrows to the working employees
// (false) or the resigned (true) within the index itself; `deptParam`, when
// given, to the department bound by bindDepartment.
QString containsCondition(const QString &keyField, const QString &typed, const QString &param,
                          QVariantMap &values, std::optional<bool> resigned = std::nullopt,
                          const QString &deptParam = {});

// The same employees as "exists (a key of <keyField>)": SQLite then walks
// the list in key order and looks each row up among the keys, which fills a
// page within a short walk when the typed text is in many names.
QString existsCondition(const QString &keyField, const QString &typed, const QString &param, QVariantMap &values,
                        std::optional<bool> resigned);

// PostgreSQL reads a search best as a join (the keys in employee order drive
// the list's pages): "<table> join t_EmpNameKey <alias> on ...", and the
// condition on the alias's keys. An employee has each key once, so the join
// gives each employee once.
QString joinFrom(const QString &table, const QString &alias);
QString joinCondition(const QString &alias, const QString &typed, const QString &param, QVariantMap &values,
                      std::optional<bool> resigned);

// PostgreSQL, for a name within a department (`deptParam`): the keys of that
// range sorted by employee, then the employees joined to them in that order,
// "(select F_empID ... order by F_empID) <alias> join <table> on ...": a page
// reads its own rows only. Its planner would otherwise read every match's
// row before sorting, or start a parallel worker for a few thousand keys.
QString sortedJoinFrom(const QString &table, const QString &alias, const QString &typed, const QString &param,
                       QVariantMap &values, std::optional<bool> resigned, const QString &deptParam);

// The count of the employees the conditions above find for `typed`: from the
// running counts for one character in every department, else from the index alone.
QString countStatement(const QString &typed, const QString &param, std::optional<bool> resigned,
                       const QString &deptParam = {});

// PostgreSQL, for a bulk insert of employees in one transaction (see
// EmployeeTally::suspendStatements for why): the key triggers are suspended,
// and the keys of the new rows (`newRows`, a condition on t_Employee) and
// the counts of their one-character keys are added in one statement each.
// Empty lists on SQLite.
QStringList suspendStatements(DbEngine engine);
QStringList addRowsStatements(DbEngine engine, const QString &newRows);
QStringList resumeStatements(DbEngine engine);

} // namespace NameSearchIndex
