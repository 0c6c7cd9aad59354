#pragma once

#include "stats/querylists.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QueryListPage;
class ReportData;
class TdmData;

// The query and statistics list windows: one tool bar (查询, navigation,
// 打印, 设置, 导出, 退出, and 修改 on the employee lists), one or more query
// pages, and a status bar with the row count. Each member of the family is
// this class with its entry of QueryLists as objectName and contents; the
// detail statistics are the same window over its four pages.
class QueryListWindow : public QDialog
{
    Q_OBJECT
public:
    QueryListWindow(const QVector<QueryLists::Member> &pages, TdmData *dm, QWidget *parent = nullptr);

    // From the main window: built, placed, run modally, destroyed.
    static void ShowList(const QString &memberName, TdmData *dm, QWidget *parent);
    static void ShowDetailStatistics(TdmData *dm, QWidget *parent);

    QueryListPage *currentPage() const;
    QueryListPage *page(int index) const { return m_pages.value(index); }
    int pageCount() const { return int(m_pages.size()); }

    // Handlers.
    void FormShow();
    void PageControl1Change(int index);
    void tbQueryClick();
    void tbFirstClick();
    void tbPriorClick();
    void tbNextClick();
    void tbLastClick();
    void tbPrintClick();
    void tbSetClick();
    void tbExpertClick();
    void tbExitClick();
    void tbEditClick();
    void N1Click();
    void N2Click();
    void N4Click();   // the resigned list: 导出员工档案号
    void SetButtonsEnabled(bool enabled);

    // memoDate and sCurKHname of the page showing; other names are unanswered.
    QString ReportGetValue(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addTool(const QString &name, const QString &caption, int icon);
    void showCount();
    // The page's list with the report variables, for printing and the designer.
    ReportData reportData(QueryListPage *page) const;

    TdmData *m_dm;
    QVector<QueryListPage *> m_pages;
    bool m_employeeList = false;
    bool m_shown = false;

    QToolBar *ToolBar1;
    QToolButton *tbQuery;
    QToolButton *tbEdit = nullptr;
    QToolButton *tbFirst;
    QToolButton *tbPrior;
    QToolButton *tbNext;
    QToolButton *tbLast;
    QToolButton *tbPrint;
    QToolButton *tbSet;
    QToolButton *tbExpert;
    QToolButton *tbExit;
    QTabWidget *PageControl1 = nullptr;
    QMenu *m_popup;
    QStatusBar *StatusBar1;
    QLabel *m_panels[4];
};
