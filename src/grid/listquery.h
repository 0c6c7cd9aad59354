#pragma once

#include "db/likepattern.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The statement of a list, in pieces, so that the grid can count, sum and
// fetch pages of it without ever reading every row:
//   select <columns> from <from> <where> order by <order>, <key>
// Every value a user typed is in `values`, bound by name (":name").
struct ListQuery
{
    QString columns;              // "F_ID, F_code, F_name, F_dept" (aliases allowed: "e.F_name as F_empname")
    QString from;                 // "t_Employee" or "t_HTrec as ht left join t_Employee as e on ht.F_empID = e.F_ID"
    QString where;                // " where (1=1) and F_useFlag = false " or empty
    QVariantMap values;           // bound values of `where`
    QString baseOrder;            // the statement's own order, e.g. "F_code"; empty = by key
    QString key = QStringLiteral("F_ID");   // unique per row: the last sort key, so equal rows keep one order
    // A statement that counts the same rows more cheaply than count(*) over
    // from and where (an index that answers alone), with the same bound values; empty: none.
    QString countText;

    QString selectText() const { return QStringLiteral("select ") + columns + QStringLiteral(" from ") + from + u' ' + where; }
    QString countStatement() const
    {
        return countText.isEmpty() ? QStringLiteral("select count(*) from ") + from + u' ' + where : countText;
    }

    // Conditions appended to `where`, their values bound under new names.
    QString nextParam() const { return QStringLiteral(":p%1").arg(values.size()); }
    // "and {column} {op} :pN "
    void andCompare(const QString &column, const char *op, const QVariant &value)
    {
        const QString param = nextParam();
        where += QStringLiteral("and %1 %2 %3 ").arg(column, QLatin1String(op), param);
        values.insert(param, value);
    }
    // "and {column} like :pN ESCAPE '!' " with a pattern made by LikePattern.
    void andLike(const QString &column, const QString &pattern)
    {
        const QString param = nextParam();
        where += QStringLiteral("and ") + LikePattern::condition(column, param) + u' ';
        values.insert(param, pattern);
    }
};
