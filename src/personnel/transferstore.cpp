#include "personnel/transferstore.h"

#include "app/sqldialect.h"
#include "app/writetransaction.h"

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
    };
}

} // namespace

qint64 TransferStore::save(const QSqlDatabase &db, const TransferRecord &record, QString *error)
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
                values.insert(QStringLiteral(":editDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
                QSqlQuery insert(tx.database());
                insert.prepare(QStringLiteral(
                    "insert into t_DDrec(F_DDdate,F_empID,F_code,F_name,F_OLDdept,F_OLDduty,F_NewDept,F_NewDuty,"
                    "F_Memo1,F_PZemp,F_Memo2,F_useFlag,F_editDate,F_OLDdacode,F_DAcode) "
                    "values(:DDdate,:empID,:code,:name,:OLDdept,:OLDduty,:NewDept,:NewDuty,:Memo1,:PZemp,:Memo2,"
                    ":useFlag,:editDate,:OLDdacode,:DAcode)"));
                BindValues(insert, values);
                if (!tx.exec(insert))
                    return false;
                savedId = SqlDialect::of(tx.database()).lastInsertId(insert, tx.database());
                if (savedId <= 0) {
                    tx.fail(QSqlError(QStringLiteral("新记录的编号读不到"), QString(), QSqlError::StatementError));
                    return false;
                }
            } else {
                QSqlQuery before(tx.database());
                before.prepare(QStringLiteral("select F_ID from t_DDrec where F_empID = :emp "
                                              "order by F_DDdate desc, F_ID desc limit 1"));
                before.bindValue(QStringLiteral(":emp"), record.empId);
                if (!tx.exec(before))
                    return false;
                wasNewest = before.next() && before.value(0).toLongLong() == record.id;
                values.insert(QStringLiteral(":ID"), record.id);
                QSqlQuery update(tx.database());
                update.prepare(QStringLiteral(
                    "update t_DDrec set F_DDdate = :DDdate,F_empID = :empID,F_code = :code,F_name = :name,"
                    "F_NewDept = :NewDept,F_NewDuty = :NewDuty,F_Memo1 = :Memo1,F_PZemp = :PZemp,"
                    "F_Memo2 = :Memo2,F_useFlag = :useFlag,F_DAcode = :DAcode where F_ID = :ID"));
                BindValues(update, values);
                if (!tx.exec(update))
                    return false;
                // Deleted meanwhile (another workstation): the employee must not move for it.
                if (update.numRowsAffected() == 0) {
                    tx.fail(QSqlError(QStringLiteral("该调动记录已不存在"), QString(), QSqlError::StatementError));
                    return false;
                }
            }
            // Only the newest transfer decides where the employee is now: the
            // saved one when it is the newest; when a change made the saved one
            // older than another, the employee takes that other's values.
            QSqlQuery newest(tx.database());
            newest.prepare(QStringLiteral("select F_ID, F_NewDept, F_NewDuty, F_DAcode from t_DDrec where F_empID = :emp "
                                          "order by F_DDdate desc, F_ID desc limit 1"));
            newest.bindValue(QStringLiteral(":emp"), record.empId);
            if (!tx.exec(newest))
                return false;
            if (!newest.next() || (newest.value(0).toLongLong() != savedId && !wasNewest))
                return true;
            return tx.exec(QStringLiteral("update t_Employee set F_DAcode = :DAcode, F_dept = :dept, F_duty = :duty "
                                          "where F_ID = :emp"),
                           {{QStringLiteral(":DAcode"), newest.value(3).toString()},
                            {QStringLiteral(":dept"), newest.value(1).toString()},
                            {QStringLiteral(":duty"), newest.value(2).toString()},
                            {QStringLiteral(":emp"), record.empId}});
        },
        &why);
    if (!ok) {
        if (error)
            *error = why;
        return 0;
    }
    return savedId;
}
