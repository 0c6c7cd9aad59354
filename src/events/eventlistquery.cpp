#include "events/eventlistquery.h"

#include "base/nodate.h"
#include "db/deptfilter.h"
#include "db/likepattern.h"
#include "db/sqldialect.h"
#include "events/eventmember.h"

namespace EventListQuery {

namespace {

// The record's employee code belongs to a working (or a resigned) employee.
// Matched by code, so a record whose employee is gone passes neither and
// shows only where no status is asked for; a code held twice never doubles
// the record. "<>" keeps the engine on the code index (an equality on the
// flag would tempt SQLite into the flag's index, one scan per record).
//
// On PostgreSQL each probe of the citext code index lowers both sides at
// every comparison, about 12 us a record (1.7 s of CPU for the 142,857
// contracts of a million employees). The codes are compared instead as
// their lower-case text in the "C" collation, which is exactly citext's
// equality (lower() with the database's collation, then the bytes), and
// ix_employee_code_lower holds that key: the probe compares bytes.
QString employeeOfCode(DbEngine engine, const QString &codeColumn, bool resigned)
{
    const QString flag = resigned ? QStringLiteral("false") : QStringLiteral("true");
    if (engine == DbEngine::PostgreSql)
        return QStringLiteral("exists (select 1 from t_Employee E where (lower(E.F_code::text) collate \"C\") = "
                              "(lower(%1::text) collate \"C\") and E.F_useFlag <> %2) ")
            .arg(codeColumn, flag);
    return QStringLiteral("exists (select 1 from t_Employee E where E.F_code = %1 and E.F_useFlag <> %2) ")
        .arg(codeColumn, flag);
}

QString qualified(const EventMember &m, const QString &column)
{
    return m.alias.isEmpty() ? column : m.alias + u'.' + column;
}

// The employee code of a record, named by its table.
QString tableCode(const EventMember &m)
{
    return m.table + u'.' + m.codeColumn;
}

} // namespace

ListQuery compose(const SqlDialect &dialect, const EventMember &m, const Filter &f)
{
    ListQuery q;
    q.key = qualified(m, QStringLiteral("F_ID"));
    q.baseOrder = m.order == q.key ? QString() : m.order;
    if (m.alias.isEmpty()) {
        q.columns = QStringLiteral("*");
        q.from = m.table;
    } else {
        q.columns = m.alias + QStringLiteral(".*");
        q.from = QStringLiteral("%1 as %2").arg(m.table, m.alias);
    }

    q.where = m.workingOnly ? QStringLiteral(" where ") + employeeOfCode(dialect.engine(), tableCode(m), false)
                            : QStringLiteral(" where (1=1) ");
    // With the start unticked the dates keep (nearly) every record: SQLite
    // would still walk the date's index and fetch each record through it
    // before checking its employee. A unary plus leaves the dates out of the
    // plan, so the count reads the records in code order (for contracts from
    // the code-and-date index alone) and each code's check lands beside the
    // last one; the first page still comes in date order.
    const bool looseDates = !f.fromTicked && dialect.engine() == DbEngine::Sqlite;
    const QString fromColumn = looseDates ? u'+' + m.dateColumn : m.dateColumn;
    const QString toColumn = (looseDates ? QStringLiteral("+") : QString())
                             + (m.dateToColumn.isEmpty() ? m.dateColumn : m.dateToColumn);
    if (m.openRange) {
        q.andCompare(fromColumn, ">=", f.fromTicked ? QVariant(f.from) : QVariant(NoDate));
        q.andCompare(toColumn, "<=",
                     f.toTicked ? QVariant(f.to) : QVariant(QDate::fromString(OpenEndDateText, Qt::ISODate)));
    } else {
        if (f.fromTicked)
            q.andCompare(m.dateColumn, ">=", f.from);
        if (f.toTicked)
            q.andCompare(toColumn, "<=", f.to);
    }

    if (f.queryType >= 0 && f.queryType < m.queryTypes.size()) {
        const EventQueryType &t = m.queryTypes.at(f.queryType);
        const QString value = f.value.trimmed();
        switch (t.match) {
        case EventMatch::None:
            break;
        case EventMatch::Contains:
            // An empty value still keeps only the rows whose column holds something.
            q.andLike(t.column, LikePattern::contains(value));
            break;
        case EventMatch::Prefix:
            q.andLike(t.column, LikePattern::startsWith(value));
            break;
        case EventMatch::Subtree:
            if (value.isEmpty())
                q.andLike(t.column, LikePattern::startsWith(value));
            else
                q.where += DeptSubtreeCondition(dialect, t.column, value, q.values, q.nextParam()).mid(1);
            break;
        }
    }

    if (m.variant == EventVariant::ValueList && !f.listValue.isEmpty() && f.listType >= 0
        && f.listType < m.listTypes.size())
        q.andCompare(m.listTypes.at(f.listType).column, "=", f.listValue);

    if (m.statusChoice && (f.status == 0 || f.status == 1))
        q.where += QStringLiteral("and ") + employeeOfCode(dialect.engine(), qualified(m, m.codeColumn), f.status == 1);
    return q;
}

QString valueListSql(const SqlDialect &dialect, const EventMember &m, int listType)
{
    if (listType < 0 || listType >= m.listTypes.size())
        return QString();
    // Working employees found by code, as the lists find them.
    const QString column = m.listTypes.at(listType).column;
    return QStringLiteral("select %1 as F_name from %2 where (%1 <> '') and ").arg(column, m.table)
           + employeeOfCode(dialect.engine(), tableCode(m), false) + QStringLiteral("group by %1 order by %1").arg(column);
}

QString valueListSql(const EventMember &m, int listType)
{
    return valueListSql(SqlDialect::forEngine(DbEngine::Sqlite), m, listType);
}

QString emptyPeriodText(const EventMember &m, const Filter &f, const QDate &today)
{
    if (!f.fromTicked && !f.toTicked)
        return QString();
    const bool thisMonth = f.fromTicked && f.toTicked && f.from == QDate(today.year(), today.month(), 1) && f.to == today;
    const bool searched = (f.queryType >= 0 && f.queryType < m.queryTypes.size()
                           && m.queryTypes.at(f.queryType).match != EventMatch::None)
                          || !f.listValue.isEmpty() || f.status == 1;
    return (thisMonth ? QStringLiteral("本月") : QStringLiteral("所选日期内"))
           + (searched ? QStringLiteral("没有符合条件的记录") : QStringLiteral("没有记录"))
           + QStringLiteral("，取消日期的勾选可查看全部");
}

} // namespace EventListQuery
