#include "events/employeedetailsstore.h"

#include "base/datachanges.h"
#include "db/fieldcaptions.h"
#include "db/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace EmployeeDetailsStore {

namespace {

Outcome update(const QSqlDatabase &db, qint64 id, const QString &assignments, QVariantMap values, QString *error)
{
    values.insert(QStringLiteral(":id"), id);
    bool gone = false;
    QString why;
    const bool ok = WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            QSqlQuery q(tx.database());
            if (!q.prepare(QStringLiteral("update t_Employee set ") + assignments + QStringLiteral(" where F_ID = :id"))) {
                tx.fail(q.lastError());
                return false;
            }
            BindValues(q, values);
            if (!tx.exec(q))
                return false;
            // Deleted on another workstation since the list was read.
            if (q.numRowsAffected() != 1) {
                gone = true;
                return false;
            }
            return true;
        },
        &why);
    if (ok) {
        DataChanges::announce(DataChanges::Employees);
        return Outcome::Written;
    }
    if (error)
        *error = why;
    return gone ? Outcome::Gone : Outcome::Refused;
}

} // namespace

Resignation resignationFromInput(const QString &type, const QDate &date, const QString &memo, const QString &daCode)
{
    return {type, date, memo.trimmed(), daCode.trimmed()};
}

Insurance insuranceFromInput(const QDate &begin, const QDate &end, const QString &memo, const QString &yangbao,
                             const QString &yibao)
{
    return {begin, end, memo.trimmed(), yangbao, yibao};
}

Outcome save(const QSqlDatabase &db, qint64 employeeId, const Resignation &v, QString *error)
{
    return update(db, employeeId,
                  QStringLiteral("F_LZtype = :type, F_LZdate = :date, F_LZmem = :memo, F_DAcode = :da"),
                  {{QStringLiteral(":type"), v.type},
                   {QStringLiteral(":date"), v.date},
                   {QStringLiteral(":memo"), v.memo},
                   {QStringLiteral(":da"), v.daCode}},
                  error);
}

Outcome save(const QSqlDatabase &db, qint64 employeeId, const Insurance &v, QString *error)
{
    return update(db, employeeId,
                  QStringLiteral("F_bxBeginDate = :begin, F_bxEndDate = :end, F_bxMem = :memo, "
                                 "F_yangbaoCode = :yangbao, F_yibaoCode = :yibao"),
                  {{QStringLiteral(":begin"), v.begin},
                   {QStringLiteral(":end"), v.end},
                   {QStringLiteral(":memo"), v.memo},
                   {QStringLiteral(":yangbao"), v.yangbao},
                   {QStringLiteral(":yibao"), v.yibao}},
                  error);
}

QString failureText(Outcome outcome, const QString &engineText)
{
    switch (outcome) {
    case Outcome::Written:
        return QString();
    case Outcome::Gone:
        return QStringLiteral("保存失败：该员工记录已被删除（可能是其他工作站所为），没有保存任何修改。");
    case Outcome::Refused:
        break;
    }
    if (const QString tooLong = TooLongText(QStringLiteral("t_Employee"), engineText); !tooLong.isEmpty())
        return tooLong;
    QString text = QStringLiteral("保存失败：数据库拒绝了这次修改（例如文字超过了字段的长度），员工记录保持原样。");
    if (!engineText.trimmed().isEmpty())
        text += u'\n' + engineText.trimmed();
    return text;
}

} // namespace EmployeeDetailsStore
