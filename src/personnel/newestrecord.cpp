#include "personnel/newestrecord.h"

#include "base/datachanges.h"
#include "base/nodate.h"
#include "db/audittrail.h"
#include "db/rowversion.h"
#include "db/writetransaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

const QVector<NewestRule> &rules()
{
    static const QVector<NewestRule> all = {
        {QStringLiteral("t_DDrec"),
         QStringLiteral("F_DDdate"),
         // An empty value moves the employee too (to an empty text, never NULL).
         {{QStringLiteral("F_dept"), QStringLiteral("coalesce(F_NewDept, '')")},
          {QStringLiteral("F_duty"), QStringLiteral("coalesce(F_NewDuty, '')")},
          {QStringLiteral("F_DAcode"), QStringLiteral("coalesce(F_DAcode, '')")}},
         QStringLiteral("已保存。该员工最近的一次调动在%1，员工的部门、职务和档案号以那次调动为准。")},
        {QStringLiteral("t_TXrec"),
         QStringLiteral("F_TXdate"),
         {{QStringLiteral("F_gongZI"), QStringLiteral("F_endPrice")}},
         QStringLiteral("已保存。该员工最近的一次调薪在%1，员工的基本工资以那次调薪为准。")},
    };
    return all;
}

// The employee's newest record with the given columns after F_ID and the date.
bool readNewest(WriteTransaction &tx, const NewestRule &rule, qint64 empId, const QStringList &columns, QSqlQuery &q)
{
    QStringList select{QStringLiteral("F_ID"), rule.dateColumn};
    select << columns;
    q.prepare(QStringLiteral("select %1 from %2 where F_empID = :emp order by %3 desc, F_ID desc limit 1")
                  .arg(select.join(u','), rule.table, rule.dateColumn));
    q.bindValue(QStringLiteral(":emp"), empId);
    return tx.exec(q);
}

} // namespace

const NewestRule *NewestRecord::ruleOf(const QString &table)
{
    for (const NewestRule &rule : rules()) {
        if (rule.table.compare(table, Qt::CaseInsensitive) == 0)
            return &rule;
    }
    return nullptr;
}

std::optional<bool> NewestRecord::isNewest(WriteTransaction &tx, const NewestRule &rule, qint64 empId, qint64 recordId)
{
    QSqlQuery q(tx.database());
    if (!readNewest(tx, rule, empId, {}, q))
        return std::nullopt;
    return q.next() && q.value(0).toLongLong() == recordId;
}

bool NewestRecord::apply(WriteTransaction &tx, const NewestRule &rule, qint64 empId, qint64 savedId, bool wasNewest,
                         QString *notice)
{
    if (notice)
        notice->clear();
    QStringList recordColumns;
    for (const auto &[employeeColumn, recordColumn] : rule.copies)
        recordColumns << recordColumn;
    QSqlQuery newest(tx.database());
    if (!readNewest(tx, rule, empId, recordColumns, newest))
        return false;
    if (!newest.next())
        return true;
    const bool savedDecides = newest.value(0).toLongLong() == savedId;
    if (!savedDecides && notice)
        *notice = rule.keptText.arg(DateText(newest.value(1)));
    // An older record leaves the employee alone, unless it was the one that
    // decided before this change: then the one now newest takes its place.
    if (!savedDecides && !wasNewest)
        return true;
    QStringList sets;
    QVariantMap values{{QStringLiteral(":emp"), empId}};
    for (int i = 0; i < rule.copies.size(); ++i) {
        sets << QStringLiteral("%1 = :v%2").arg(rule.copies.at(i).first).arg(i);
        values.insert(QStringLiteral(":v%1").arg(i), newest.value(2 + i));
    }
    // The employee's version rises too: an editor holding him must not put the old place back.
    sets << RowVersion::RaiseClause;
    return AuditTrail::trackRow(tx, QStringLiteral("t_Employee"), empId, [&] {
        return tx.exec(QStringLiteral("update t_Employee set %1 where F_ID = :emp").arg(sets.join(u',')), values);
    });
}

qint64 NewestRecord::saveRecord(const QSqlDatabase &db, const QString &table, const QString &sql, qint64 id,
                                const QVariantMap &values, qint64 empId, QString *error, QString *notice)
{
    // A salary change moves the employee's salary by the newest-decides rule.
    const NewestRule *rule = ruleOf(table);
    qint64 savedId = id;
    QString why;
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            bool wasNewest = false;
            if (rule && id > 0) {
                const std::optional<bool> newest = isNewest(tx, *rule, empId, id);
                if (!newest)
                    return false;
                wasNewest = *newest;
            }
            savedId = tx.saveRow(sql, id, values);
            if (savedId == 0)
                return false;
            return !rule || apply(tx, *rule, empId, savedId, wasNewest, notice);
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
