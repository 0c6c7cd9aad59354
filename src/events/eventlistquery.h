#pragma once

#include "grid/listquery.h"

#include <QDate>
#include <QString>

class SqlDialect;

struct EventMember;

// The list statement of an event management window, from its conditions.
// Every typed or chosen value is bound; LIKE patterns are escaped.
namespace EventListQuery {

struct Filter {
    bool fromTicked = false;
    QDate from;
    bool toTicked = false;
    QDate to;
    int queryType = -1;          // index into the member's query types; -1: none chosen
    QString value;               // Edit1 or ComboBox2, trimmed here
    int listType = 0;            // index into the member's list types
    QString listValue;           // the chosen value of the value list; empty: "全部"
    int status = 0;              // 0 正常, 1 离职, 2 全部 (members with a status choice)
};

// The dialect is that of the connection the list is read on.
ListQuery compose(const SqlDialect &dialect, const EventMember &member, const Filter &filter);

// The distinct values of a list type, among records of working employees, in
// order. The dialect is that of the connection the list is read on; without
// it, the statement both engines accept.
QString valueListSql(const SqlDialect &dialect, const EventMember &member, int listType);
QString valueListSql(const EventMember &member, int listType);

// What an empty list says about its dates, so that nobody takes a quiet month
// for lost records: "本月…" while the dates are still the month so far, "所选日期内…"
// for other ticked dates; empty when no ticked date narrows the list.
QString emptyPeriodText(const EventMember &member, const Filter &filter, const QDate &today);

} // namespace EventListQuery
