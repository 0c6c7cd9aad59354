#include "personnel/history/historystore.h"

#include "db/writetransaction.h"
#include "personnel/newestrecord.h"
#include "personnel/transferstore.h"

namespace {

qint64 saveTransfer(const QSqlDatabase &db, qint64 id, const QVariantMap &v, const QVariantMap &employee, QString *error,
                    QString *notice)
{
    TransferRecord r = TransferStore::recordOf(v, QStringLiteral("F_"));
    r.id = id;
    r.empId = employee.value(QStringLiteral("F_ID")).toLongLong();
    r.code = employee.value(QStringLiteral("F_code")).toString();
    r.name = employee.value(QStringLiteral("F_name")).toString();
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
    if (values.contains(WriteTransaction::LoadedVersionKey))
        bound.insert(WriteTransaction::LoadedVersionKey, values.value(WriteTransaction::LoadedVersionKey));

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

    return NewestRecord::saveRecord(db, member.table, sql, id, bound, employee.value(QStringLiteral("F_ID")).toLongLong(),
                                    error, notice);
}
