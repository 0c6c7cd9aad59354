#pragma once

#include <QVector>
#include <QWidget>

class DataGrid;
class MainHub;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolBar;
class SqlPageModel;
class TdmData;

// The lower half of the main window: the current employee's history in seven
// pages, chosen in the kind list ListView1, with the page control rpcList
// (tabs hidden), the grids DBGridEh2 .. DBGridEh8 over the lists
// QryDetail1 .. QryDetail7, and a tool bar of the page commands.
//
// Only the page shown is read, by F_empID, and only when needed: a change of
// the current employee closes every list and, after a short pause that
// gathers a run of cursor moves into one, reopens the page shown. A command
// first brings that pending read up to date.
class HistoryArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FollowDelayMs = 120;

    HistoryArea(MainHub *hub, TdmData *dm, QWidget *parent = nullptr);

    QListWidget *ListView1;
    QTabWidget *rpcList;
    QToolBar *ToolBar2;

    DataGrid *grid(int page) const { return m_grids.at(page); }
    SqlPageModel *list(int page) const { return m_lists.at(page); }
    int currentPage() const;
    // Chooses the page as a click on its kind does.
    void showPage(int page);
    bool isOpen(int page) const { return m_openFor.at(page) >= 0; }

    // all: opens every list that is not open for the current employee;
    // else only the one of the page shown.
    void OpenHistoryQueries(bool all);
    // The current employee's card into a memo of an editor.
    void EmployeeSummary(QPlainTextEdit *memo) const;
    // Brings the page shown up to the current employee now (a pending change
    // of employee included).
    void followNow();
    bool followPending() const;
    // Every list opened for the current employee, in page order (reports).
    QVector<const SqlPageModel *> allLists();
    // The saved layouts detail1 .. detail7 (at the main window's first showing).
    void LoadLayouts();

    // Handlers.
    void ListView1Click();
    void Action21Execute();
    void Action22Execute();
    void Action23Execute();
    void Action24Execute();
    void Action25Execute();
    void Action26Execute();
    void Action31Execute();

private:
    void employeeChanged();
    void openList(int page, qint64 employeeId);
    void openEditor(int page, bool editMode);

    MainHub *m_hub;
    TdmData *m_dm;
    QVector<DataGrid *> m_grids;
    QVector<SqlPageModel *> m_lists;
    QVector<qint64> m_openFor;   // the employee each list was read for; -1: closed
    QTimer *m_follow;
};
