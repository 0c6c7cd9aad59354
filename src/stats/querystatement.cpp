#include "stats/querystatement.h"

#include "base/nodate.h"
#include "db/deptfilter.h"
#include "db/likepattern.h"
#include "db/namesearchindex.h"
#include "db/sqldialect.h"

namespace QueryStatement {

namespace {

std::function<QDate()> &todayProvider()
{
    static std::function<QDate()> provider;
    return provider;
}

QString chineseDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

} // namespace

QDate Today()
{
    const auto &provider = todayProvider();
    return provider ? provider() : QDate::currentDate();
}

void SetTodayProvider(std::function<QDate()> provider)
{
    todayProvider() = std::move(provider);
}

Range periodRange(const QueryLists::Member &member, const QueryConditions &c)
{
    using QueryLists::Period;
    Range r;
    if (member.period != Period::None && !c.history) {
        const int year = (c.today.isValid() ? c.today : Today()).year();
        r.from = QDate(year, 1, 1);
        r.to = QDate(year, 12, 31);
        return r;
    }
    if (c.fromTicked)
        r.from = c.from;
    if (c.toTicked)
        r.to = c.to;
    if (member.period == Period::YearOrFixed) {
        if (!r.from.isValid())
            r.from = NoDate;
        if (!r.to.isValid())
            r.to = QDate::fromString(OpenEndDateText, Qt::ISODate);
    }
    return r;
}

ListQuery compose(const SqlDialect &dialect, const QueryLists::Member &member, const QueryConditions &c)
{
    using QueryLists::Match;
    ListQuery q;
    q.columns = member.columns;
    q.from = member.from;
    q.where = member.where;
    q.baseOrder = member.baseOrder;
    q.key = member.key;

    const Range range = periodRange(member, c);
    // An unticked picker's fixed bound holds nearly every row: SQLite would
    // walk the date's index for it and read every row through it. A unary
    // plus keeps the bound and leaves that index out of the plan.
    const bool fixedBounds = member.period == QueryLists::Period::YearOrFixed && c.history;
    const auto bounded = [&](bool ticked) {
        return fixedBounds && !ticked && dialect.engine() == DbEngine::Sqlite ? u'+' + member.periodColumn : member.periodColumn;
    };
    if (range.from.isValid())
        q.andCompare(bounded(c.fromTicked), ">=", range.from);
    if (range.to.isValid())
        q.andCompare(bounded(c.toTicked), "<=", range.to);

    for (const QueryLists::Field &f : member.fields) {
        if (!f.filters)
            continue;
        if (f.match == Match::Choice) {
            const int item = c.choices.value(f.control, f.choiceDefault);
            q.where += f.choiceWhere.value(item);
            continue;
        }
        const QString text = c.texts.value(f.control).trimmed();
        if (text.isEmpty())
            continue;
        if (f.deptPicker && text.startsWith(u'\\')) {
            q.where += DeptSubtreeCondition(dialect, f.column, text, q.values, q.nextParam()).mid(1);
            continue;
        }
        if (f.match == Match::Name) {
            const QString key = f.column.left(f.column.lastIndexOf(u'.') + 1) + QStringLiteral("F_ID");
            q.where += QStringLiteral("and ") + NameSearchIndex::containsCondition(key, text, q.nextParam(), q.values) + u' ';
            continue;
        }
        q.andLike(f.column, f.match == Match::Prefix ? LikePattern::startsWith(text) : LikePattern::contains(text));
    }
    return q;
}

QString emptyPeriodText(const QueryLists::Member &member, const QueryConditions &c)
{
    if (member.period == QueryLists::Period::None || c.history)
        return QString();
    bool searched = false;
    for (const QueryLists::Field &f : member.fields) {
        if (!f.filters)
            continue;
        if (f.match == QueryLists::Match::Choice)
            searched = searched || !f.choiceWhere.value(c.choices.value(f.control, f.choiceDefault)).isEmpty();
        else
            searched = searched || !c.texts.value(f.control).trimmed().isEmpty();
    }
    return (searched ? QStringLiteral("本年没有符合条件的记录") : QStringLiteral("本年没有记录"))
           + QStringLiteral("，选择“历史”可查看全部");
}

QString memoDate(const QueryLists::Member &member, const QueryConditions &c)
{
    QString from, to;
    if (!c.history) {
        const int year = (c.today.isValid() ? c.today : Today()).year();
        from = chineseDate(QDate(year, 1, 1));
        to = chineseDate(QDate(year, 12, 31));
    } else {
        from = c.fromTicked ? chineseDate(c.from) : QStringLiteral("启用系统");
        to = c.toTicked ? chineseDate(c.to) : QStringLiteral("当前日期");
    }
    return member.memoLead + from + QStringLiteral(" 至 ") + to;
}

} // namespace QueryStatement
