#include "stats/statquery.h"

#include "base/nodate.h"
#include "db/employeetally.h"
#include "db/seedlists.h"
#include "db/sqldialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// The statement with comments removed and every string literal and quoted
// name replaced by a blank, so that what is left is the statement's own words.
QString bareWords(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
            out += u' ';
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(sql.at(i) == u'*' && sql.at(i + 1) == u'/'))
                ++i;
            ++i;
            out += u' ';
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {   // doubled: an escaped quote
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The column a starter statistic counts by its text, when the statement is
// that starter statement word for word and the running counts keep the
// column; empty otherwise.
QString talliedColumn(const QString &sql, DbEngine engine)
{
    static const QRegularExpression label(QStringLiteral("coalesce\\(nullif\\(trim\\((\\w+)\\),''\\),'未填写'\\)"));
    for (const StatSeed &seed : StarterStatistics()) {
        if (sql.trimmed() != QString::fromUtf8(engine == DbEngine::Sqlite ? seed.sqlite : seed.postgres))
            continue;
        const QRegularExpressionMatch m = label.match(sql);
        if (!m.hasMatch())
            return {};
        for (const QString &c : EmployeeTally::columns()) {
            if (c.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                return c;
        }
        return {};
    }
    return {};
}

// The labels that have a count, by count, then by the label's code points,
// as both engines order a statistic's rows (grouping leaves out empty labels).
QVector<StatQuery::Row> orderedRows(const QHash<QString, qint64> &counts)
{
    QVector<StatQuery::Row> rows;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 0)
            rows.append({it.key(), double(it.value())});
    }
    std::sort(rows.begin(), rows.end(), [](const StatQuery::Row &a, const StatQuery::Row &b) {
        return a.num != b.num ? a.num > b.num : a.name.toUtf8() < b.name.toUtf8();
    });
    return rows;
}

// SQL's trim(): blanks only.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// A starter statistic of a tallied column over every date, from the running
// counts: the same rows the statement gives, without reading each employee.
// Nothing when the counts cannot answer exactly: an employee hired outside
// the open bounds (or never) would be left out by the statement, and values
// that differ only in letter case share one count.
std::optional<QVector<StatQuery::Row>> fromTally(const QSqlDatabase &db, const QString &column)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select count(*) from t_Employee where F_beginDate is null or F_beginDate < :from or F_beginDate > :to"));
    q.bindValue(QStringLiteral(":from"), NoDateText);
    q.bindValue(QStringLiteral(":to"), OpenEndDateText);
    if (!q.exec() || !q.next() || q.value(0).toLongLong() != 0)
        return std::nullopt;
    q.finish();
    if (!q.exec(EmployeeTally::countStatement(false)) || !q.next())
        return std::nullopt;
    qint64 unwritten = q.value(0).toLongLong();   // less every counted value below: the NULLs
    q.finish();

    QHash<QString, qint64> counts;
    q.prepare(QStringLiteral("select F_value, F_count from %1 where F_kind = :kind").arg(EmployeeTally::Table));
    q.bindValue(QStringLiteral(":kind"), column.toLower());
    if (!q.exec())
        return std::nullopt;
    while (q.next()) {
        const QString value = q.value(0).toString();
        const qint64 n = q.value(1).toLongLong();
        if (value.toLower() != value.toUpper())
            return std::nullopt;
        unwritten -= n;
        if (n > 0) {
            const QString name = trimBlanks(value);
            counts[name.isEmpty() ? QStringLiteral("未填写") : name] += n;
        }
    }
    q.finish();
    if (unwritten < 0)
        return std::nullopt;
    if (unwritten > 0)
        counts[QStringLiteral("未填写")] += unwritten;

    return orderedRows(counts);
}

// The starter 年龄段 statement's bands: those without a birthday (NULL or
// the no-date value), then each band's lowest age, oldest first.
const char *const NoBirthdayLabel = "未填写";
constexpr int AgeBandFloors[] = {55, 45, 35, 25};
const char *const AgeBandLabels[] = {"55岁及以上", "45-54岁", "35-44岁", "25-34岁", "25岁以下"};
constexpr int BandCount = 1 + int(std::size(AgeBandLabels));   // with the unwritten band first

// A period holding fewer working employees than this is read through the
// hiring dates (each entry sorted into its band costs about four times a
// birthday range's entry); a larger one through the birthday ranges.
constexpr int ByHiringLimit = 50000;

// The last birthday of someone at least `years` old on `today` by the
// statement's rule, as a yyyy-MM-dd text: born in an earlier year, or in
// that year on today's month and day or before. SQLite compares month-day
// texts, so on 29 February the bound stays 29 February whatever the year;
// PostgreSQL's age() makes a 29 February birthday count on 1 March, so in a
// year without one the bound is 28 February (the same birthdays).
QString ageBound(DbEngine engine, const QDate &today, int years)
{
    const int year = today.year() - years;
    if (engine == DbEngine::Sqlite)
        return QStringLiteral("%1-%2").arg(year, 4, 10, QChar(u'0')).arg(today.toString(QStringLiteral("MM-dd")));
    QDate bound(year, today.month(), today.day());
    if (!bound.isValid())
        bound = QDate(year, 2, 28);
    return bound.toString(QStringLiteral("yyyy-MM-dd"));
}

// "Today" as the statement takes it: the machine's local date on SQLite,
// the session's current_date on PostgreSQL.
QDate engineToday(const QSqlDatabase &db, DbEngine engine)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(engine == DbEngine::Sqlite ? QStringLiteral("select date('now','localtime')")
                                           : QStringLiteral("select current_date"))
        || !q.next())
        return {};
    const QVariant v = q.value(0);
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
}

// Whether the period holds fewer than ByHiringLimit working employees; reads
// at most that many entries of the (F_useFlag, F_beginDate, ...) index.
std::optional<bool> shortPeriod(const QSqlDatabase &db, const QString &fromText, const QString &toText)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select count(*) from (select 1 from t_Employee where F_useFlag = false"
                                  " and F_beginDate >= ? and F_beginDate <= ? limit %1) s")
                       .arg(ByHiringLimit)))
        return std::nullopt;
    q.addBindValue(fromText);
    q.addBindValue(toText);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong() < ByHiringLimit;
}

// Each band's lower birthday bound (exclusive) and upper bound (inclusive),
// oldest band first; nobody born before the first real date is in a band.
// The youngest band has no upper bound.
QVector<std::pair<QString, QString>> bandRanges(DbEngine engine, const QDate &today)
{
    const QString beforeFirst = QDate::fromString(FirstRealDateText, QStringLiteral("yyyy-MM-dd"))
                                    .addDays(-1)
                                    .toString(QStringLiteral("yyyy-MM-dd"));
    QVector<std::pair<QString, QString>> ranges;
    QString lower = beforeFirst;
    for (int years : AgeBandFloors) {
        const QString upper = std::max(ageBound(engine, today, years), beforeFirst);
        ranges.append({lower, upper});
        lower = upper;
    }
    ranges.append({lower, QString()});
    return ranges;
}

// Each band's working employees hired on a date that meets one of `parts`
// (conditions on F_beginDate with '?' for the values in `values`, one list
// per part), unwritten first: one pass over each part's entries of the
// (F_useFlag, F_beginDate, F_birthDay) index, counting who was born on or
// before each band's upper bound.
std::optional<QVector<qint64>> countByHiring(const QSqlDatabase &db, DbEngine engine, const QStringList &parts,
                                             const QList<QStringList> &values, const QDate &today)
{
    const QVector<std::pair<QString, QString>> ranges = bandRanges(engine, today);
    QString counts = QStringLiteral("select count(*), count(F_birthDay), count(*) filter (where F_birthDay <= ?)");
    for (qsizetype i = 0; i + 1 < ranges.size(); ++i)
        counts += QStringLiteral(", count(*) filter (where F_birthDay <= ?)");
    counts += QStringLiteral(" from t_Employee where F_useFlag = false and ");
    QStringList selects;
    for (const QString &part : parts)
        selects << counts + part;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(selects.join(QStringLiteral(" union all "))))
        return std::nullopt;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        q.addBindValue(ranges.first().first);   // born before the first real date
        for (qsizetype i = 0; i + 1 < ranges.size(); ++i)
            q.addBindValue(ranges.at(i).second);
        for (const QString &value : values.value(p))
            q.addBindValue(value);
    }
    if (!q.exec())
        return std::nullopt;
    QVector<qint64> bands(int(ranges.size()) + 1, 0);
    int rows = 0;
    while (q.next()) {
        ++rows;
        const qint64 all = q.value(0).toLongLong();
        const qint64 known = q.value(1).toLongLong();
        qint64 before = q.value(2).toLongLong();
        bands[0] += all - known + before;
        for (int i = 0; i + 1 < int(ranges.size()); ++i) {
            const qint64 upTo = q.value(3 + i).toLongLong();
            bands[i + 1] += upTo - before;
            before = upTo;
        }
        bands[int(ranges.size())] += known - before;
    }
    if (rows != parts.size())
        return std::nullopt;
    return bands;
}

// Every working employee's band, unwritten first, from the running counts of
// birthdays: a few thousand days read instead of every employee counted.
// The days are placed in their bands here, as yyyy-MM-dd texts compare like
// the dates. Nothing when a day is no such text, as the statement would
// place it elsewhere: a number SQLite keeps for digits alone (counted as
// text), letters (counted without case), a year past 9999 on PostgreSQL.
std::optional<QVector<qint64>> allBandsFromTally(const QSqlDatabase &db, const QVector<std::pair<QString, QString>> &ranges)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(EmployeeTally::countStatement(false)) || !q.next())
        return std::nullopt;
    const qint64 working = q.value(0).toLongLong();
    q.finish();
    if (!q.exec(QStringLiteral("select F_value, F_count from %1 where F_kind = '%2' and F_count <> 0")
                    .arg(EmployeeTally::Table, EmployeeTally::BirthdayKind)))
        return std::nullopt;
    const auto isDay = [](const QString &text) {
        if (text.size() != 10)
            return false;
        for (qsizetype i = 0; i < 10; ++i) {
            const char16_t c = text.at(i).unicode();
            if (i == 4 || i == 7 ? c != u'-' : (c < u'0' || c > u'9'))
                return false;
        }
        return true;
    };
    QVector<qint64> bands(int(ranges.size()) + 1, 0);
    bands[0] = working;   // less every birthday placed in a band below
    while (q.next()) {
        const QVariant value = q.value(0);
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        const QString text = value.toString();
        if (!isDay(text))
            return std::nullopt;
        if (text <= ranges.first().first)
            continue;   // before the first real date: no birthday
        int band = 0;
        while (band + 1 < ranges.size() && text > ranges.at(band).second)
            ++band;
        const qint64 n = q.value(1).toLongLong();
        bands[band + 1] += n;
        bands[0] -= n;
    }
    return bands;
}

// Every working employee's band, unwritten first, as one count of a
// birthday range each.
std::optional<QVector<qint64>> allBandsByRanges(const QSqlDatabase &db, DbEngine engine, const QDate &today)
{
    const QString count = QStringLiteral("(select count(*) from t_Employee where F_useFlag = false and %1)");
    QStringList counts{count.arg(QStringLiteral("F_birthDay is null")),
                       count.arg(QStringLiteral("F_birthDay < '%1'").arg(FirstRealDateText))};
    const QVector<std::pair<QString, QString>> ranges = bandRanges(engine, today);
    for (const auto &[lower, upper] : ranges)
        counts << count.arg(upper.isEmpty() ? QStringLiteral("F_birthDay > ?")
                                            : QStringLiteral("F_birthDay > ? and F_birthDay <= ?"));

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select ") + counts.join(QStringLiteral(", "))))
        return std::nullopt;
    for (const auto &[lower, upper] : ranges) {
        q.addBindValue(lower);
        if (!upper.isEmpty())
            q.addBindValue(upper);
    }
    if (!q.exec() || !q.next())
        return std::nullopt;
    QVector<qint64> bands{q.value(0).toLongLong() + q.value(1).toLongLong()};
    for (int i = 0; i < ranges.size(); ++i)
        bands.append(q.value(2 + i).toLongLong());
    return bands;
}

// Each band's working employees hired in the period, unwritten first: every
// working employee's band (from the running counts of birthdays, else as one
// birthday range each, nothing read but the count's index entries), less the
// bands of those hired outside the period or never (nobody, as a rule, over
// every date).
std::optional<QVector<qint64>> countByBirthday(const QSqlDatabase &db, DbEngine engine, const QString &fromText,
                                               const QString &toText, const QDate &today)
{
    std::optional<QVector<qint64>> bands = allBandsFromTally(db, bandRanges(engine, today));
    if (!bands)
        bands = allBandsByRanges(db, engine, today);
    if (!bands)
        return std::nullopt;

    const QStringList outsideParts{QStringLiteral("F_beginDate is null"), QStringLiteral("F_beginDate < ?"),
                                   QStringLiteral("F_beginDate > ?")};
    const std::optional<QVector<qint64>> outside = countByHiring(db, engine, outsideParts, {{}, {fromText}, {toText}}, today);
    if (!outside || outside->size() != bands->size())
        return std::nullopt;
    for (int i = 0; i < bands->size(); ++i)
        (*bands)[i] -= outside->at(i);
    return bands;
}

} // namespace

bool StatQuery::isStarterAgeBands(const QString &sql, DbEngine engine)
{
    for (const StatSeed &seed : StarterStatistics()) {
        if (QString::fromUtf8(seed.name) == QStringLiteral("年龄段"))
            return sql.trimmed() == QString::fromUtf8(engine == DbEngine::Sqlite ? seed.sqlite : seed.postgres);
    }
    return false;
}

std::optional<QVector<StatQuery::Row>> StatQuery::ageBands(const QSqlDatabase &db, const QString &fromText,
                                                           const QString &toText, AgeWalk walk, const QDate &today)
{
    const DbEngine engine = SqlDialect::of(db).engine();
    // The counts come from several statements: one snapshot for all of them,
    // so that a save in between cannot make a band's count wrong (the
    // statement reads one snapshot too), and one current_date.
    QSqlDatabase conn = db;
    if (!conn.transaction())
        return std::nullopt;
    QSqlQuery snapshot(db);
    if (engine == DbEngine::PostgreSql
        && !snapshot.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"))) {
        conn.rollback();
        return std::nullopt;
    }
    std::optional<QVector<qint64>> bands;
    const QDate day = today.isValid() ? today : engineToday(db, engine);
    if (day.isValid()) {
        std::optional<bool> isShort = false;
        if (walk == AgeWalk::Auto && (fromText != NoDateText || toText != OpenEndDateText))
            isShort = shortPeriod(db, fromText, toText);
        if (walk == AgeWalk::Auto && isShort)
            walk = *isShort ? AgeWalk::ByHiring : AgeWalk::ByBirthday;
        if (walk == AgeWalk::ByHiring)
            bands = countByHiring(db, engine, {QStringLiteral("F_beginDate >= ? and F_beginDate <= ?")},
                                  {{fromText, toText}}, day);
        else if (walk == AgeWalk::ByBirthday)
            bands = countByBirthday(db, engine, fromText, toText, day);
    }
    conn.rollback();   // nothing was written
    if (!bands || bands->size() != BandCount)
        return std::nullopt;
    QHash<QString, qint64> counts;
    counts.insert(QString::fromUtf8(NoBirthdayLabel), bands->at(0));
    for (int i = 1; i < BandCount; ++i)
        counts.insert(QString::fromUtf8(AgeBandLabels[i - 1]), bands->at(i));
    return orderedRows(counts);
}

std::pair<QString, QString> StatQuery::period(bool thisYear, const QDate &today, bool fromTicked, const QDate &from,
                                              bool toTicked, const QDate &to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    if (thisYear)
        return {QDate(today.year(), 1, 1).toString(format), QDate(today.year(), 12, 31).toString(format)};
    return {fromTicked ? from.toString(format) : NoDateText, toTicked ? to.toString(format) : OpenEndDateText};
}

bool StatQuery::isSingleSelect(const QString &sql)
{
    QString words = bareWords(sql).trimmed();
    // One trailing semicolon ends the statement; any other separates two.
    while (words.endsWith(u';'))
        words = words.chopped(1).trimmed();
    if (words.contains(u';'))
        return false;
    // A leading bracket may open the select: "(select ...) union (select ...)".
    while (words.startsWith(u'('))
        words = words.mid(1).trimmed();
    return words.left(6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
           && (words.size() == 6 || !(words.at(6).isLetterOrNumber() || words.at(6) == u'_'));
}

bool StatQuery::usesParameter(const QString &sql, const QString &name)
{
    const QString words = bareWords(sql);
    const QString mark = u':' + name;
    for (qsizetype at = words.indexOf(mark); at >= 0; at = words.indexOf(mark, at + 1)) {
        if (at > 0 && words.at(at - 1) == u':')   // a cast, "::integer"
            continue;
        const qsizetype end = at + mark.size();
        if (end < words.size() && (words.at(end).isLetterOrNumber() || words.at(end) == u'_'))
            continue;
        return true;
    }
    return false;
}

StatQuery::Result StatQuery::run(const QSqlDatabase &db, const QString &sql, const QString &fromText,
                                 const QString &toText)
{
    Result result;
    if (!isSingleSelect(sql)) {
        result.outcome = Outcome::NotASelect;
        return result;
    }
    if (!usesParameter(sql, QStringLiteral("fromDate")) || !usesParameter(sql, QStringLiteral("toDate"))) {
        result.outcome = Outcome::MissingParameter;
        return result;
    }

    // Every date: the running counts answer a starter statistic of a column they keep.
    if (fromText == NoDateText && toText == OpenEndDateText) {
        const QString column = talliedColumn(sql, SqlDialect::of(db).engine());
        if (!column.isEmpty()) {
            if (std::optional<QVector<Row>> rows = fromTally(db, column)) {
                result.rows = *rows;
                return result;
            }
        }
    }

    // The starter age bands: range counts of birthdays instead of each
    // working employee's age worked out row by row.
    if (isStarterAgeBands(sql, SqlDialect::of(db).engine())) {
        if (std::optional<QVector<Row>> rows = ageBands(db, fromText, toText)) {
            result.rows = *rows;
            return result;
        }
    }

    // The engine enforces it too: whatever the text hides, nothing is written.
    const bool postgres = SqlDialect::of(db).engine() == DbEngine::PostgreSql;
    QSqlQuery guard(db);
    QSqlDatabase conn = db;
    bool guarded = false;
    if (postgres) {
        guarded = conn.transaction() && guard.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    } else {
        guarded = guard.exec(QStringLiteral("PRAGMA query_only = ON"));
    }
    if (!guarded) {
        if (postgres)
            conn.rollback();
        result.outcome = Outcome::Failed;
        result.error = guard.lastError().text();
        return result;
    }

    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        if (ok) {
            q.bindValue(QStringLiteral(":fromDate"), fromText);
            q.bindValue(QStringLiteral(":toDate"), toText);
            ok = q.exec();
        }
        if (ok) {
            const QSqlRecord rec = q.record();
            const int nameAt = rec.indexOf(QStringLiteral("F_name"));
            const int numAt = rec.indexOf(QStringLiteral("F_num"));
            if (nameAt < 0 || numAt < 0) {
                result.outcome = Outcome::Failed;
                result.error = QStringLiteral("查询结果缺少 F_name 或 F_num 列。");
            } else {
                while (q.next())
                    result.rows.append({q.value(nameAt).toString(), q.value(numAt).toDouble()});
            }
        } else {
            result.outcome = Outcome::Failed;
            result.error = q.lastError().text();
        }
        q.finish();
    }

    if (postgres)
        conn.rollback();
    else
        guard.exec(QStringLiteral("PRAGMA query_only = OFF"));
    if (!result.ok())
        result.rows.clear();
    return result;
}

QString StatQuery::failureText(const QString &statName, const Result &result)
{
    switch (result.outcome) {
    case Outcome::Ok:
        return QString();
    case Outcome::NotASelect:
        return QStringLiteral("统计项目“%1”的语句不是一条查询(SELECT)语句，已拒绝执行！").arg(statName);
    case Outcome::MissingParameter:
        return QStringLiteral("统计项目“%1”的语句缺少参数 :fromDate 或 :toDate，无法统计！").arg(statName);
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("统计项目“%1”的语句执行失败，无法统计！\n%2").arg(statName, result.error);
}
