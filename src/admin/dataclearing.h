#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Empties whole tables chosen by the operator, in one transaction: either
// every chosen table is empty afterwards or none has changed.
class DataClearing
{
public:
    struct Item {
        QString box;         // the check box's objectName
        QString caption;
        QString statement;
    };

    // The tables offered, in the order in which they are emptied.
    static const QVector<Item> &items();

    // Runs the statements of the chosen boxes (by objectName) in the order of
    // items(). Nothing chosen is a success that deletes nothing.
    static bool run(const QSqlDatabase &db, const QStringList &boxes, QString *error = nullptr);
};
