#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class DataGrid;
class MainActions;
class QAction;
class QObject;
class QWidget;
class SqlPageModel;

// What the windows opened from the main window see of it: its commands, the
// current employee of the list, the list's refresh and locate, and the
// places where features plug in (the history area, the employee editor,
// work to do once the window is first shown). Features include this header,
// never the main window's own.
class MainHub
{
public:
    virtual ~MainHub() = default;

    // The main window, as parent for the windows it opens.
    virtual QWidget *mainWindow() = 0;

    // Commands by objectName (Action201, Action210 ...). A command runs its
    // handler only while visible, i.e. while the operator may use it.
    virtual QAction *command(const QString &objectName) const = 0;
    virtual void setHandler(const QString &objectName, std::function<void()> handler) = 0;

    // The employee list.
    virtual DataGrid *employeeGrid() const = 0;
    virtual int employeeCount() const = 0;
    virtual qint64 currentEmployeeId() const = 0;                       // 0: the list is empty
    virtual QVariant currentEmployeeValue(const QString &field) const = 0;
    virtual QList<qint64> selectedEmployeeIds() const = 0;              // F_IDs of the selected rows
    virtual void RefreshEmployees() = 0;
    // Makes the employee the current row (through the engine); false when the
    // list's filter does not hold him.
    virtual bool locateEmployee(qint64 id) = 0;
    enum Move { First, Prior, Next, Last };
    virtual bool moveEmployee(Move move) = 0;
    // Calls back after every change of the current employee (and after each
    // refresh); the callback lives as long as the context object.
    virtual void onCurrentEmployeeChanged(QObject *context, std::function<void()> callback) = 0;

    // The department tree of the left pane is read again (after the tree changed).
    virtual void reloadDepartments() = 0;

    // The lower half of the main window (the employee's history pages); the
    // hub takes ownership.
    virtual void setHistoryArea(QWidget *area) = 0;
    // The current employee's seven history lists in page order, each opened
    // for him, for the main window's reports; the history area offers them.
    using HistoryLists = std::function<QVector<const SqlPageModel *>()>;
    virtual void setHistoryLists(HistoryLists lists) { Q_UNUSED(lists); }
    // The employee editor: mode 0 new, 1 change, 2 copy.
    virtual void setEmployeeEditor(std::function<void(int mode)> open) = 0;
    // Runs once, after the main window is first shown and its list is open
    // (the start-up reminders).
    virtual void onFirstShown(std::function<void()> callback) = 0;

    // A login shows and hides the commands by the operator's permissions in
    // the command table and puts his name in the status bar. A hub without
    // its own table (a test's) leaves both alone.
    virtual MainActions *actions() const { return nullptr; }
    virtual void setOperatorPanel(const QString &name) { Q_UNUSED(name); }
};
