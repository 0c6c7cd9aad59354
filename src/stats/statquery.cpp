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

    QVector<StatQuery::Row> rows;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        rows.append({it.key(), double(it.value())});
    // By count, then by the label's code points, as both engines order the statement.
    std::sort(rows.begin(), rows.end(), [](const StatQuery::Row &a, const StatQuery::Row &b) {
        return a.num != b.num ? a.num > b.num : a.name.toUtf8() < b.name.toUtf8();
    });
    return rows;
}

} // namespace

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
