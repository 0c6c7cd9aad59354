#pragma once

#include "grid/listquery.h"

#include <QDate>
#include <QList>
#include <QString>

class SqlDialect;

// The two birthday lists of the reminder, for a given "today" (the window
// passes the current date, tests any date they like).
//
// Both read t_Employee only, resigned employees included, and leave out every
// employee without a recorded birthday (NULL or the no-date value). F_num is
// an integer column:
//  - month list: the birthday's day of the month minus today's day of the month;
//  - day list: the days from today to the birthday's month-day, both taken in
//    today's year, so January birthdays listed in late December are negative.
// In a year without 29 February, a 29 February birthday counts as 28 February
// in both lists.
class BirthdayReminder
{
public:
    static constexpr int MaxDays = 31;

    // One month-day of the day list and its F_num.
    struct MonthDay {
        QString text;   // "MM-dd" as the birthday's stored date ends
        int num = 0;
    };

    // Employees born in the month (1..12; any other number gives an empty list).
    static ListQuery monthList(int month, const QDate &today, const SqlDialect &dialect);

    // Employees whose birthday falls on today or one of the next days-1 days
    // (days below 1 count as 1, above MaxDays as MaxDays).
    static ListQuery dayList(int days, const QDate &today, const SqlDialect &dialect);

    // The month-days the day list looks for, in order, with their F_num; a
    // 29 February stands in for 28 February in a year without it.
    static QList<MonthDay> monthDays(int days, const QDate &today);

    // The columns of both lists.
    static QString columns(const QString &numExpr);
};
