#pragma once

#include "personnel/mainhub.h"

#include <QMainWindow>
#include <QVector>
#include <functional>

class QAction;
class DataGrid;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class EmployeeBrowser;
class JobProgress;
class MainActions;
class QSplitter;
class TdmData;
class WorkstationPanel;

// The main window, hub of the program: its menus open every other window.
class TFrmMain : public QMainWindow, public MainHub
{
    Q_OBJECT
public:
    explicit TFrmMain(TdmData *dm, QWidget *parent = nullptr);

    // Status bar panels: 0 " 当前用户", 1 the operator, 2 " 当前日期时间",
    // 3 the clock, 4 the publisher caption.
    QString panelText(int panel) const;
    // Whether the start's automatic backup is still running.
    bool autoBackupRunning() const;
    void setOperatorPanel(const QString &name) override;

    // Handlers.
    void FormShow();
    bool FormCloseQuery();
    void Timer1Timer();
    void Action203Execute();
    void Action32Execute();
    void Action204Execute();
    void Action205Execute();
    void Action206Execute();
    void Action301Execute();
    void PrintListExecute();
    void Action302Execute();
    void Action303Execute();
    void Action304Execute();
    void ViewTreeExecute();
    void Action504Execute();
    void Action505Execute();
    void ViewToolBarExecute();
    void ViewStatusBarExecute();
    void CalculatorExecute();
    void NotepadExecute();
    void HelpFileExecute();
    void ReadmeExecute();
    void WhatsNewExecute();

    MainActions *actions() const override { return m_actions; }
    EmployeeBrowser *browser() const;
    void RefreshEmployees() override;
    // The employee editor, once built: mode 0 new, 1 change, 2 copy.
    QAction *action(const QString &objectName) const;

    // MainHub
    QWidget *mainWindow() override { return this; }
    QAction *command(const QString &objectName) const override { return action(objectName); }
    void setHandler(const QString &objectName, std::function<void()> handler) override;
    DataGrid *employeeGrid() const override;
    int employeeCount() const override;
    qint64 currentEmployeeId() const override;
    QVariant currentEmployeeValue(const QString &field) const override;
    QList<qint64> selectedEmployeeIds() const override;
    bool locateEmployee(qint64 id) override;
    bool moveEmployee(Move move) override;
    void onCurrentEmployeeChanged(QObject *context, std::function<void()> callback) override;
    void reloadDepartments() override;
    void setHistoryArea(QWidget *area) override;
    void setEmployeeEditor(std::function<void(int mode)> open) override { m_openEmployeeEditor = std::move(open); }
    void onFirstShown(std::function<void()> callback) override { m_firstShown << std::move(callback); }
    void setHistoryLists(HistoryLists lists) override { m_historyLists = std::move(lists); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildBody();
    void buildStatusBar();
    void closeMain();
    void openProgramFile(const QString &name);
    void startAutoBackup();

    TdmData *m_dm;
    MainActions *m_actions = nullptr;
    QSplitter *m_body = nullptr;
    EmployeeBrowser *m_browser = nullptr;
    std::function<void(int mode)> m_openEmployeeEditor;
    QList<std::function<void()>> m_firstShown;
    QWidget *m_historyArea = nullptr;
    HistoryLists m_historyLists;
    QVector<QLabel *> m_panels;
    WorkstationPanel *m_workstations = nullptr;   // this copy in the register of connected workstations
    QTimer *Timer1;
    JobProgress *m_autoBackup = nullptr;   // the start's backup, running in the background
    bool m_shown = false;
};
