#pragma once

#include "personnel/employeerecord.h"

#include <QSqlDatabase>
#include <QStringList>

// Saving the employee editor's record: the checks of name, code and identity
// number with their messages, then one INSERT (id 0) or UPDATE in one write
// transaction. Messages go through ShowMess; the caller puts the focus on
// the box the outcome names.
namespace EmployeeSave {

enum Outcome {
    Saved,
    NameMissing,       // "员工姓名不能为空！"
    CodeRepeated,      // "员工编号重复，请重新输入！"
    NameRepeated,      // the repeated-name question answered yes (type again)
    IdentityDoubted,   // an identity-number question answered no
    Failed,            // rolled back; "保存失败，请检测数据库连接！" shown
    Changed,           // another workstation saved him since he was read; nothing written, nothing shown
};

struct Result {
    Outcome outcome = Failed;
    qint64 id = 0;       // F_ID of the saved row
    qint64 version = 0;  // its F_version after the save
    QString error;       // the engine's text after a failure
};

inline const QString NameMissingText = QStringLiteral("员工姓名不能为空！");
inline const QString CodeRepeatedText = QStringLiteral("员工编号重复，请重新输入！");
inline const QString FailedText = QStringLiteral("保存失败，请检测数据库连接！");
QString nameRepeatedText(const QString &name);

// The questions an identity number raises against the record's birth date
// and sex ("…，仍然保存吗？"); none for an empty or agreeing number. With the
// stored record of a changed employee, only what the operator changed is
// questioned: a faulty number saved again as it was stored asks nothing, and
// a disagreement is asked about when the number, the birth date or the sex
// in it was changed.
QStringList identityQuestions(const EmployeeRecord &record, const EmployeeRecord *stored = nullptr);

// record.id > 0 changes that employee (as he was at record.version), 0 adds one.
Result save(const QSqlDatabase &db, const EmployeeRecord &record);

} // namespace EmployeeSave
