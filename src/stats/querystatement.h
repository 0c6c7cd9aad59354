#pragma once

#include "grid/listquery.h"
#include "stats/querylists.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

class SqlDialect;

// What the operator filled in on a query list: the text of each condition
// field (by objectName), the item chosen in each radio group, the period and
// the range pickers, and the day the query runs (本年 is that day's year).
struct QueryConditions
{
    QHash<QString, QString> texts;   // control -> text as typed
    QHash<QString, int> choices;     // radio control -> item index
    bool history = false;            // 历史 chosen (event lists)
    bool fromTicked = false;
    bool toTicked = false;
    QDate from;
    QDate to;
    QDate today;
};

namespace QueryStatement {

// Today's date for 本年; tests set their own day. An empty function restores the clock.
QDate Today();
void SetTodayProvider(std::function<QDate()> provider);

// The list statement of a member for the conditions: its fixed condition,
// the period, then each filled field in table order. Typed values are bound;
// LIKE patterns are escaped, so a quote, % or _ is found as text. A
// department path (text beginning with a backslash) selects that department
// and everything below it, not siblings that merely begin alike. The
// dialect is that of the connection the list is read on.
ListQuery compose(const SqlDialect &dialect, const QueryLists::Member &member, const QueryConditions &conditions);

// The bounds the period gives: an invalid date for an open side.
struct Range {
    QDate from;
    QDate to;
};
Range periodRange(const QueryLists::Member &member, const QueryConditions &conditions);

// What an empty result says about its period, so that nobody takes a quiet
// year for lost records: with 本年, that the year has none and 历史 shows all;
// with 历史 (or no period at all) nothing.
QString emptyPeriodText(const QueryLists::Member &member, const QueryConditions &conditions);

// The report's date-range text (memoDate) of an event list or detail page;
// the employee lists word theirs with TdmData::DateRangeCaption.
QString memoDate(const QueryLists::Member &member, const QueryConditions &conditions);

} // namespace QueryStatement
