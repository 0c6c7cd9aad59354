#pragma once

#include "db/dbsettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

class JobControl;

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
    static bool run(const QSqlDatabase &db, const QStringList &boxes, QString *error = nullptr, JobControl *job = nullptr);

    // The same on a connection of its own to the database the settings name,
    // so that it can run on a thread of its own. A cancel (through job)
    // rolls everything back: false with Job::CancelledText.
    static bool run(const DbSettings &settings, const QStringList &boxes, QString *error = nullptr, JobControl *job = nullptr);
};
