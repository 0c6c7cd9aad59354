#include "events/eventstore.h"

#include "base/nodate.h"
#include "db/likepattern.h"
#include "events/eventmember.h"
#include "personnel/newestrecord.h"
#include "personnel/transferstore.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace EventStore {

QString employeeColumns()
{
    return QStringLiteral("F_ID, F_code, F_name, F_dept, F_DAcode, F_duty, F_sex, F_jiguan, F_beginDate, F_address, F_IFhun");
}

std::optional<QVariantMap> findEmployee(const QSqlDatabase &db, const QString &code, bool prefix, bool *failed)
{
    if (failed)
        *failed = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString where = prefix ? LikePattern::condition(QStringLiteral("F_code"), QStringLiteral(":code"))
                                 : QStringLiteral("F_code = :code");
    q.prepare(QStringLiteral("select %1 from t_Employee where %2 order by F_code, F_ID limit 1").arg(employeeColumns(), where));
    q.bindValue(QStringLiteral(":code"), prefix ? LikePattern::startsWith(code) : code);
    if (!q.exec()) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    for (int i = 0; i < q.record().count(); ++i)
        row.insert(q.record().fieldName(i).toLower(), q.value(i));
    return row;
}

qint64 resolveEmployee(const QSqlDatabase &db, const EventMember &member, qint64 empId, const QString &code,
                       const QString &name)
{
    if (empId >= 1 && !member.pickForgetsId)
        return empId;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (member.idByCodeOnly) {
        q.prepare(QStringLiteral("select F_ID from t_Employee where F_code = :code order by F_ID limit 1"));
    } else {
        q.prepare(QStringLiteral("select F_ID from t_Employee where F_code = :code and F_name = :name order by F_ID limit 1"));
        q.bindValue(QStringLiteral(":name"), name.trimmed());
    }
    q.bindValue(QStringLiteral(":code"), code.trimmed());
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

namespace {

QList<const FieldSpec *> storedFields(const EventMember &m)
{
    QList<const FieldSpec *> out;
    for (const FieldSpec &f : m.fields) {
        if (!f.column.isEmpty())
            out << &f;
    }
    return out;
}

} // namespace

QString insertSql(const EventMember &m)
{
    QStringList columns{QStringLiteral("F_empID")};
    QStringList params{QStringLiteral(":empID")};
    for (const FieldSpec *f : storedFields(m)) {
        columns << f->column;
        params << f->param;
    }
    return QStringLiteral("insert into %1(%2) values(%3)").arg(m.table, columns.join(u','), params.join(u','));
}

QString updateSql(const EventMember &m)
{
    QStringList sets{QStringLiteral("F_empID = :empID")};
    for (const FieldSpec *f : storedFields(m))
        sets << f->column + QStringLiteral(" = ") + f->param;
    return QStringLiteral("update %1 set %2 where F_ID = :ID").arg(m.table, sets.join(u','));
}

qint64 save(const QSqlDatabase &db, const EventMember &m, qint64 id, const QVariantMap &values, QString *error,
            QString *notice)
{
    if (m.movesEmployee) {
        TransferRecord r = TransferStore::recordOf(values, QStringLiteral(":"));
        r.id = id;
        r.empId = values.value(QStringLiteral(":empID")).toLongLong();
        r.code = values.value(QStringLiteral(":code")).toString();
        r.name = values.value(QStringLiteral(":name")).toString();
        return TransferStore::save(db, r, error, notice);
    }
    return NewestRecord::saveRecord(db, m.table, id > 0 ? updateSql(m) : insertSql(m), id, values,
                                    values.value(QStringLiteral(":empID")).toLongLong(), error, notice);
}

QString refusal(const EventMember &m, const QVariantMap &values)
{
    if (!m.orderedFrom.isEmpty()) {
        const QString begin = values.value(m.orderedFrom).toString();
        const QString end = values.value(m.orderedTo).toString();
        // Unticked dates (the no-date value) set no bound.
        if (begin > FirstRealDateText && end > FirstRealDateText && end < begin)
            return m.orderRefusal;
    }
    return QString();
}

QString doubt(const EventMember &m, const QVariantMap &values)
{
    for (const QString &param : m.amountParams) {
        if (values.value(param).toDouble() < 0)
            return m.negativeQuestion;
    }
    return QString();
}

} // namespace EventStore
