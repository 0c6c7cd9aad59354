#pragma once

#include <QString>

// The caption of a column of the personnel tables ("员工编号" for F_code), for
// exports that have no grid to take their titles from. With an empty table the
// first table holding the column answers (the employee table first). Empty
// when the column is unknown.
QString FieldCaption(const QString &table, const QString &field);

// A value the engine refused because it is longer than its column allows:
// the column (and its table when the engine named one), with the column's
// size. Empty field when the failure is of another kind, or when the engine
// did not say which column (PostgreSQL's SQLSTATE 22001).
struct SizeRefusal
{
    bool refused = false;   // the failure is a refusal for size
    QString table;
    QString field;
    int size = 0;
};
// Reads an engine's error text (SQLite: "CHECK constraint failed:
// length(F_name) <= 50"; PostgreSQL: the check constraint "<table>_<column>_check",
// SQLSTATE 23514, or 22001). `table` is the table the caller wrote, which
// decides a column name that several tables share.
SizeRefusal ParseSizeRefusal(const QString &engineError, const QString &table = QString());

// "“员工名称”太长，最多可输入50个字。" when the engine refused a value of
// `table` for its size; empty otherwise.
QString TooLongText(const QString &table, const QString &engineError);
// The message of a failed save: the too-long message when that is why it
// failed, else `otherwise` (the connection message).
QString SaveFailureText(const QString &table, const QString &engineError,
                        const QString &otherwise = QStringLiteral("保存失败，请检测数据库连接！"));
