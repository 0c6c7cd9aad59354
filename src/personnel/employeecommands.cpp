#include "personnel/employeecommands.h"

#include "db/audittrail.h"
#include "db/writetransaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace EmployeeCommands {

const QStringList &historyTables()
{
    static const QStringList tables = {QStringLiteral("t_gongzuoJL"), QStringLiteral("T_PXrec"), QStringLiteral("T_DDrec"),
                                       QStringLiteral("T_KHrec"), QStringLiteral("T_HTrec"), QStringLiteral("T_TXrec"),
                                       QStringLiteral("T_QCrec")};
    return tables;
}

bool DeleteEmployee(const QSqlDatabase &db, qint64 id, QString *error)
{
    return WriteTransaction::run(
        db,
        [id](WriteTransaction &tx) {
            // The trail keeps every value of the employee and of each record deleted with him.
            const QVariantMap values{{QStringLiteral(":id"), id}};
            for (const QString &table : historyTables()) {
                const QString sql = QStringLiteral("delete from %1 where F_empID = :id").arg(table);
                if (!AuditTrail::trackRows(tx, table, QStringLiteral("where F_empID = :id"), values,
                                           [&] { return tx.exec(sql, values); }))
                    return false;
            }
            return AuditTrail::trackRow(tx, QStringLiteral("t_Employee"), id, [&] {
                return tx.exec(QStringLiteral("delete from t_employee where F_ID = :id"), values);
            });
        },
        error);
}

bool ChangeDepartment(const QSqlDatabase &db, const QList<qint64> &ids, const QString &path, QString *error)
{
    return WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            for (qint64 id : ids) {
                if (!AuditTrail::trackRow(tx, QStringLiteral("t_Employee"), id, [&] {
                        return tx.exec(QStringLiteral("update t_employee set F_dept = :dept, F_version = F_version + 1 where F_ID = :id"),
                                       {{QStringLiteral(":dept"), path}, {QStringLiteral(":id"), id}});
                    }))
                    return false;
            }
            return true;
        },
        error);
}

} // namespace EmployeeCommands
