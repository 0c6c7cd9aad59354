#include "personnel/transferstore.h"

#include "base/datachanges.h"
#include "db/writetransaction.h"
#include "personnel/newestrecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QVariantMap recordValues(const TransferRecord &r)
{
    return {
        {QStringLiteral(":DDdate"), r.date.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral(":empID"), r.empId},
        {QStringLiteral(":code"), r.code},
        {QStringLiteral(":name"), r.name},
        {QStringLiteral(":NewDept"), r.newDept},
        {QStringLiteral(":NewDuty"), r.newDuty},
        {QStringLiteral(":Memo1"), r.memo1},
        {QStringLiteral(":PZemp"), r.pzEmp},
        {QStringLiteral(":Memo2"), r.memo2},
        {QStringLiteral(":useFlag"), r.useFlag},
        {QStringLiteral(":DAcode"), r.daCode},
        {WriteTransaction::LoadedVersionKey, r.version},
    };
}

} // namespace

TransferRecord TransferStore::recordOf(const QVariantMap &values, const QString &prefix)
{
    const auto value = [&](const char *column) { return values.value(prefix + QLatin1String(column)); };
    TransferRecord r;
    r.date = QDate::fromString(value("DDdate").toString(), Qt::ISODate);
    r.newDept = value("NewDept").toString();
    r.newDuty = value("NewDuty").toString();
    r.daCode = value("DAcode").toString();
    r.memo1 = value("Memo1").toString();
    r.pzEmp = value("PZemp").toString();
    r.memo2 = value("Memo2").toString();
    r.useFlag = value("useFlag").toBool();
    r.version = values.value(WriteTransaction::LoadedVersionKey).toLongLong();
    return r;
}

qint64 TransferStore::save(const QSqlDatabase &db, const TransferRecord &record, QString *error, QString *notice)
{
    qint64 savedId = record.id;
    QString why;
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            QVariantMap values = recordValues(record);
            bool wasNewest = false;   // an update of the transfer that decided the employee's place
            if (record.id == 0) {
                // The employee's values before the transfer, read inside the transaction.
                QSqlQuery emp(tx.database());
                emp.prepare(QStringLiteral("select F_dept, F_duty, F_DAcode from t_Employee where F_ID = :id"));
                emp.bindValue(QStringLiteral(":id"), record.empId);
                if (!tx.exec(emp))
                    return false;
                if (!emp.next()) {
                    tx.fail(QSqlError(QStringLiteral("该员工已不存在"), QString(), QSqlError::StatementError));
                    return false;
                }
                values.insert(QStringLiteral(":OLDdept"), emp.value(0).toString());
                values.insert(QStringLiteral(":OLDduty"), emp.value(1).toString());
                values.insert(QStringLiteral(":OLDdacode"), emp.value(2).toString());
                // A backdated transfer: the employee already carries a later
                // one's values, and where he was at this date is what the
                // next later transfer says he came from.
                QSqlQuery later(tx.database());
                later.prepare(QStringLiteral("select F_OLDdept, F_OLDduty, F_OLDdacode from t_DDrec "
                                             "where F_empID = :emp and F_DDdate > :date order by F_DDdate, F_ID limit 1"));
                later.bindValue(QStringLiteral(":emp"), record.empId);
                later.bindValue(QStringLiteral(":date"), values.value(QStringLiteral(":DDdate")));
                if (!tx.exec(later))
                    return false;
                if (later.next()) {
                    values.insert(QStringLiteral(":OLDdept"), later.value(0).toString());
                    values.insert(QStringLiteral(":OLDduty"), later.value(1).toString());
                    values.insert(QStringLiteral(":OLDdacode"), later.value(2).toString());
                }
                values.insert(QStringLiteral(":editDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
                savedId = tx.saveRow(
                    QStringLiteral("insert into t_DDrec(F_DDdate,F_empID,F_code,F_name,F_OLDdept,F_OLDduty,F_NewDept,"
                                   "F_NewDuty,F_Memo1,F_PZemp,F_Memo2,F_useFlag,F_editDate,F_OLDdacode,F_DAcode) "
                                   "values(:DDdate,:empID,:code,:name,:OLDdept,:OLDduty,:NewDept,:NewDuty,:Memo1,:PZemp,"
                                   ":Memo2,:useFlag,:editDate,:OLDdacode,:DAcode)"),
                    0, values);
                if (savedId == 0)
                    return false;
            } else {
                const std::optional<bool> newest =
                    NewestRecord::isNewest(tx, *NewestRecord::ruleOf(QStringLiteral("t_DDrec")), record.empId, record.id);
                if (!newest)
                    return false;
                wasNewest = *newest;
                // Deleted meanwhile (another workstation): the employee must not move for it.
                if (!tx.saveRow(QStringLiteral("update t_DDrec set F_DDdate = :DDdate,F_empID = :empID,F_code = :code,"
                                               "F_name = :name,F_NewDept = :NewDept,F_NewDuty = :NewDuty,"
                                               "F_Memo1 = :Memo1,F_PZemp = :PZemp,F_Memo2 = :Memo2,"
                                               "F_useFlag = :useFlag,F_DAcode = :DAcode where F_ID = :ID"),
                                record.id, values))
                    return false;
            }
            return NewestRecord::apply(tx, *NewestRecord::ruleOf(QStringLiteral("t_DDrec")), record.empId, savedId,
                                       wasNewest, notice);
        },
        &why);
    if (!ok) {
        if (error)
            *error = why;
        return 0;
    }
    DataChanges::announce(DataChanges::Employees);
    return savedId;
}
