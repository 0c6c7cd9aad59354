#include "personnel/employeecommands.h"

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
            const QVariantMap values{{QStringLiteral(":id"), id}};
            for (const QString &table : historyTables()) {
                if (!tx.exec(QStringLiteral("delete from %1 where F_empID = :id").arg(table), values))
                    return false;
            }
            return tx.exec(QStringLiteral("delete from t_employee where F_ID = :id"), values);
        },
        error);
}

bool ChangeDepartment(const QSqlDatabase &db, const QList<qint64> &ids, const QString &path, QString *error)
{
    return WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            for (qint64 id : ids) {
                if (!tx.exec(QStringLiteral("update t_employee set F_dept = :dept where F_ID = :id"),
                             {{QStringLiteral(":dept"), path}, {QStringLiteral(":id"), id}}))
                    return false;
            }
            return true;
        },
        error);
}

} // namespace EmployeeCommands
