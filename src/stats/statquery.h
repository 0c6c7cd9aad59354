#pragma once

#include "db/sqldialect.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

// One statistic of the chart window: a statement kept in cfg_stat, run with
// the period's two texts as :fromDate and :toDate. The stored text is only
// ever run as one SELECT, and read-only on the engine as well, so a stored
// DELETE or UPDATE can never run because someone chose a statistic.
class StatQuery
{
public:
    struct Row {
        QString name;
        double num = 0;
    };

    enum class Outcome {
        Ok,
        NotASelect,        // refused before running
        MissingParameter,  // lacks :fromDate or :toDate
        Failed,            // the engine rejected it
    };

    struct Result {
        Outcome outcome = Outcome::Ok;
        QVector<Row> rows;
        QString error;     // the engine's text, for Failed
        bool ok() const { return outcome == Outcome::Ok; }
    };

    // The period as "yyyy-MM-dd" texts. 本年 (thisYear): 1 January to
    // 31 December of today's year, whatever the pickers show. 历史: each
    // picker's date when ticked, else the open ends 1900-08-14 and 3000-08-14.
    static std::pair<QString, QString> period(bool thisYear, const QDate &today, bool fromTicked, const QDate &from,
                                              bool toTicked, const QDate &to);

    // True when the text is exactly one SELECT statement (comments, string
    // literals and one trailing semicolon allowed).
    static bool isSingleSelect(const QString &sql);
    // True when the statement uses the named parameter (":name") outside
    // literals and comments.
    static bool usesParameter(const QString &sql, const QString &name);

    // Runs the statement read-only and returns its F_name / F_num rows in order.
    static Result run(const QSqlDatabase &db, const QString &sql, const QString &fromText, const QString &toText);

    // True when the text is the starter 年龄段 statement of the engine word
    // for word; run() then counts the bands from birthday ranges instead.
    static bool isStarterAgeBands(const QString &sql, DbEngine engine);

    // How the age bands reach the working employees hired in the period:
    // ByBirthday counts each band's birthday range over every working
    // employee (little work per index entry) and takes away those hired
    // outside the period; ByHiring reads the period's index entries once and
    // sorts each birthday into its band (more work per entry, so it pays for
    // a short period only); Auto picks by the period's size.
    enum class AgeWalk { Auto, ByBirthday, ByHiring };
    // The rows the starter 年龄段 statement gives for the period, as of
    // today: the engine's current date when today is null (as the statement
    // takes it). Nothing when the engine fails.
    static std::optional<QVector<Row>> ageBands(const QSqlDatabase &db, const QString &fromText, const QString &toText,
                                                AgeWalk walk = AgeWalk::Auto, const QDate &today = QDate());

    // The user's message for a result that is not Ok.
    static QString failureText(const QString &statName, const Result &result);
};
