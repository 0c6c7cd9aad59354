#pragma once

#include "grid/listquery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

// The statement of the operation log window: the trail of t_AuditLog,
// newest first, narrowed by the window's conditions.
namespace OperLogQuery {

struct Filter {
    bool fromTicked = false;
    QDate from;
    bool toTicked = false;
    QDate to;
    QString operatorName;   // exactly, any letter case; empty: every operator
    QString employee;       // an employee code (exactly) or a part of a name; empty: any
    QString table;          // a table of tables(), EventsTable for the events; empty: any
    qint64 empId = 0;       // one employee's own history of changes; 0: any
};

// The choice that selects the events (logins, exports, backups ...).
inline const QString EventsTable = QStringLiteral("*events");

// {table, caption} of the tables the trail records, then the events.
const QList<std::pair<QString, QString>> &tables();
QString tableCaption(const QString &table);

ListQuery compose(const Filter &filter);

} // namespace OperLogQuery
