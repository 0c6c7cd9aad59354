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

// True when a condition field adds a condition: a typed text, or a radio
// item with a condition of its own.
bool anyFieldFilled(const QueryLists::Member &member, const QueryConditions &c)
{
    for (const QueryLists::Field &f : member.fields) {
        if (!f.filters)
            continue;
        if (f.match == QueryLists::Match::Choice) {
            if (!f.choiceWhere.value(c.choices.value(f.control, f.choiceDefault)).isEmpty())
                return true;
        } else if (!c.texts.value(f.control).trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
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
    const bool sqlite = dialect.engine() == DbEngine::Sqlite;
    const auto addPeriod = [&](ListQuery &into, const auto &column) {
        if (range.from.isValid())
            into.andCompare(column(c.fromTicked), ">=", range.from);
        if (range.to.isValid())
            into.andCompare(column(c.toTicked), "<=", range.to);
    };
    // An unticked picker's fixed bound holds nearly every row: SQLite would
    // walk the date's index for it and read every row through it. A unary
    // plus keeps the bound and leaves that index out of the plan.
    const bool fixedBounds = member.period == QueryLists::Period::YearOrFixed && c.history;
    const auto bounded = [&](bool ticked) {
        return fixedBounds && !ticked && sqlite ? u'+' + member.periodColumn : member.periodColumn;
    };

    // With nothing filled in, nearly every record of a large table is listed.
    // Sorting them all by the employee's code fetches every employee's wide
    // row first; SQLite has no plan that reads the page's rows only. Read in
    // code order instead: a page is its first few hundred employees, each
    // probing his records. The count stays with the records: each tests his
    // employee's flag (and hiring date) in a narrow index, and a record's own
    // date is read beside its F_empID, never through the date's index and the
    // record's row. With any field filled in the engine's own plan is kept:
    // a rare match would make the walk read every employee.
    const bool walk = sqlite && !member.codeOrderFrom.isEmpty() && !anyFieldFilled(member, c);
    if (walk && !member.periodColumn.startsWith(QLatin1String("e."))) {
        ListQuery count = q;
        addPeriod(count, [&](bool) { return u'+' + member.periodColumn; });
        q.countText = count.countStatement();
        // The walk probes the record's (F_empID, date) index with the bounds themselves.
        addPeriod(q, [&](bool) { return member.periodColumn; });
    } else {
        addPeriod(q, bounded);
        if (walk)
            q.countText = q.countStatement();
    }
    if (walk) {
        q.from = member.codeOrderFrom;
        return q;
    }

    // A name within a department of the employee's own, on a list of working
    // employees, is one range of the name keys: the keys carry both.
    QString nameDeptParam;
    if (member.where.contains(QLatin1String("e.F_useFlag = false"), Qt::CaseInsensitive)) {
        for (const QueryLists::Field &f : member.fields) {
            const QString text = c.texts.value(f.control).trimmed();
            if (f.filters && f.deptPicker && text.startsWith(u'\\')
                && f.column.compare(QLatin1String("e.F_dept"), Qt::CaseInsensitive) == 0) {
                nameDeptParam = q.nextParam();
                if (!NameSearchIndex::bindDepartment(text, nameDeptParam, q.values))
                    nameDeptParam.clear();
                break;
            }
        }
    }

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
            const bool inDept = !nameDeptParam.isEmpty() && key.compare(QLatin1String("e.F_ID"), Qt::CaseInsensitive) == 0;
            q.where += QStringLiteral("and ")
                       + NameSearchIndex::containsCondition(key, text, q.nextParam(), q.values,
                                                            inDept ? std::optional<bool>(false) : std::nullopt,
                                                            inDept ? nameDeptParam : QString())
                       + u' ';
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
    return (anyFieldFilled(member, c) ? QStringLiteral("本年没有符合条件的记录") : QStringLiteral("本年没有记录"))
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
