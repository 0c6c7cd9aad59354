#include "personnel/history/historystore.h"

#include "base/datachanges.h"
#include "db/writetransaction.h"
#include "personnel/newestrecord.h"
#include "personnel/transferstore.h"

#include <QDate>
#include <QSqlQuery>

namespace {

qint64 saveTransfer(const QSqlDatabase &db, qint64 id, const QVariantMap &v, const QVariantMap &employee, QString *error,
                    QString *notice)
{
    TransferRecord r;
    r.id = id;
    r.empId = employee.value(QStringLiteral("F_ID")).toLongLong();
    r.code = employee.value(QStringLiteral("F_code")).toString();
    r.name = employee.value(QStringLiteral("F_name")).toString();
    r.date = QDate::fromString(v.value(QStringLiteral("F_DDdate")).toString(), QStringLiteral("yyyy-MM-dd"));
    r.newDept = v.value(QStringLiteral("F_NewDept")).toString();
    r.newDuty = v.value(QStringLiteral("F_NewDuty")).toString();
    r.daCode = v.value(QStringLiteral("F_DAcode")).toString();
    r.memo1 = v.value(QStringLiteral("F_Memo1")).toString();
    r.pzEmp = v.value(QStringLiteral("F_PZemp")).toString();
    r.memo2 = v.value(QStringLiteral("F_Memo2")).toString();
    r.useFlag = v.value(QStringLiteral("F_useFlag")).toBool();
    return TransferStore::save(db, r, error, notice);
}

} // namespace

qint64 HistoryStore::save(const QSqlDatabase &db, const HistoryMember &member, qint64 id, const QVariantMap &values,
                          const QVariantMap &employee, QString *error, QString *notice)
{
    if (member.transfer)
        return saveTransfer(db, id, values, employee, error, notice);

    // Columns and values in one order; placeholders are numbered, so the
    // statement text holds only names from the member table.
    QStringList columns;
    QVariantMap bound;
    const auto add = [&](const QString &column, const QVariant &value) {
        bound.insert(QStringLiteral(":v%1").arg(columns.size()), value);
        columns << column;
    };
    if (id == 0 || member.employeeOnUpdate) {
        for (const auto &[column, empColumn] : member.employeeColumns)
            add(column, employee.value(empColumn));
    }
    for (const FieldSpec &f : member.fields)
        add(f.column, values.value(f.column));

    QString sql;
    if (id == 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral(":v%1").arg(i);
        sql = QStringLiteral("insert into %1(%2) values(%3)").arg(member.table, columns.join(u','), marks.join(u','));
    } else {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i)
            sets << QStringLiteral("%1 = :v%2").arg(columns.at(i)).arg(i);
        sql = QStringLiteral("update %1 set %2 where F_ID = :ID").arg(member.table, sets.join(u','));
    }

    // A salary change moves the employee's salary by the newest-decides rule.
    const NewestRule *rule = NewestRecord::ruleOf(member.table);
    const qint64 empId = employee.value(QStringLiteral("F_ID")).toLongLong();
    qint64 savedId = id;
    QString why;
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            bool wasNewest = false;
            if (rule && id > 0) {
                const std::optional<bool> newest = NewestRecord::isNewest(tx, *rule, empId, id);
                if (!newest)
                    return false;
                wasNewest = *newest;
            }
            savedId = tx.saveRow(sql, id, bound);
            if (savedId == 0)
                return false;
            return !rule || NewestRecord::apply(tx, *rule, empId, savedId, wasNewest, notice);
        },
        &why);
    if (!ok) {
        if (error)
            *error = why;
        return 0;
    }
    if (rule)
        DataChanges::announce(DataChanges::Employees);   // the salary may have moved
    return savedId;
}
