#pragma once

#include <QObject>

// Writes that change employees (or the department tree) announce it here once
// committed, so that the windows showing them read them again at once, wherever
// the write came from: an editor, a management window, the import, a restore.
class DataChanges : public QObject
{
    Q_OBJECT
public:
    enum What {
        Employees = 1,
        Departments = 2,   // the tree's nodes or the paths employees hold
    };

    static DataChanges *instance();

    // current: the employee the list should show as current afterwards; 0
    // keeps the one it had.
    static void announce(int what, qint64 current = 0);

signals:
    void changed(int what, qint64 current);

private:
    using QObject::QObject;
};
