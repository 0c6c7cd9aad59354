#include "personnel/history/historyarea.h"

#include "base/showmess.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridcursor.h"
#include "grid/gridlayout.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "grid/tfrmrowarrangegl.h"
#include "personnel/history/employeesummary.h"
#include "personnel/history/historymembers.h"
#include "personnel/history/tfrmhistoryedit.h"
#include "personnel/mainhub.h"
#include "widgets/dispformpos.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

HistoryArea::HistoryArea(MainHub *hub, TdmData *dm, QWidget *parent)
    : QWidget(parent)
    , ListView1(new QListWidget(this))
    , rpcList(new QTabWidget(this))
    , ToolBar2(new QToolBar(this))
    , m_hub(hub)
    , m_dm(dm)
    , m_openFor(History::PageCount, -1)
    , m_follow(new QTimer(this))
{
    setObjectName(QStringLiteral("HistoryArea"));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    rpcList->setObjectName(QStringLiteral("rpcList"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));

    const QStyle::StandardPixmap pictures[] = {QStyle::SP_DirHomeIcon,       QStyle::SP_FileDialogDetailedView,
                                               QStyle::SP_ArrowRight,        QStyle::SP_DialogApplyButton,
                                               QStyle::SP_FileIcon,          QStyle::SP_ArrowUp,
                                               QStyle::SP_MessageBoxWarning};
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setFixedWidth(104);
    ListView1->setUniformItemSizes(true);

    // The pages change only through the kind list: the tabs stay hidden.
    rpcList->tabBar()->hide();
    rpcList->setDocumentMode(true);
    rpcList->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Names, places and department paths get room; dates and codes less.
    const QList<QAction *> popup = {hub->command(QStringLiteral("Action25")), hub->command(QStringLiteral("Action26"))};
    for (int p = 0; p < History::PageCount; ++p) {
        const HistoryPage &page = History::pages().at(p);
        ListView1->addItem(new QListWidgetItem(style()->standardIcon(pictures[p]), page.kind));

        auto *list = new SqlPageModel(this);
        list->setObjectName(page.list);
        auto *grid = new DataGrid(rpcList);
        grid->setObjectName(page.grid);
        grid->setSourceModel(list);
        grid->setColumns(page.columns);
        grid->setBlankDateFields(page.dateFields);
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (QAction *a : popup) {
            if (a)
                grid->addAction(a);
        }
        connect(grid, &DataGrid::doubleClicked, this, [this] {
            if (QAction *a = m_hub->command(QStringLiteral("Action22")))
                a->trigger();
        });
        rpcList->addTab(grid, page.kind);
        m_grids << grid;
        m_lists << list;
    }
    for (QAction *a : popup) {
        if (a)
            rpcList->addAction(a);
    }
    ListView1->setCurrentRow(0);
    connect(ListView1, &QListWidget::currentRowChanged, this, [this] { ListView1Click(); });

    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar2->setIconSize(QSize(16, 16));
    for (const char *name : {"Action21", "Action22", "Action23", "Action24", "Action31"}) {
        if (QAction *a = hub->command(QString::fromLatin1(name)))
            ToolBar2->addAction(a);
    }

    auto *pages = new QVBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(ToolBar2);
    pages->addWidget(rpcList, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ListView1);
    layout->addLayout(pages, 1);

    m_follow->setObjectName(QStringLiteral("FollowTimer"));
    m_follow->setSingleShot(true);
    m_follow->setInterval(FollowDelayMs);
    connect(m_follow, &QTimer::timeout, this, [this] { OpenHistoryQueries(false); });
    hub->onCurrentEmployeeChanged(this, [this] { employeeChanged(); });
}

int HistoryArea::currentPage() const
{
    return rpcList->currentIndex();
}

void HistoryArea::showPage(int page)
{
    ListView1->setCurrentRow(page);   // runs ListView1Click
    if (currentPage() != page)
        ListView1Click();
}

void HistoryArea::ListView1Click()
{
    const int row = ListView1->currentRow();
    rpcList->setCurrentIndex(row < 0 ? 0 : row);
    OpenHistoryQueries(false);
}

void HistoryArea::employeeChanged()
{
    // Every list is closed now; the page shown is read once the cursor rests.
    m_openFor.fill(-1);
    m_follow->start();
}

bool HistoryArea::followPending() const
{
    return m_follow->isActive();
}

void HistoryArea::followNow()
{
    OpenHistoryQueries(false);
}

void HistoryArea::OpenHistoryQueries(bool all)
{
    const qint64 employeeId = m_hub->currentEmployeeId();
    for (int p = 0; p < History::PageCount; ++p) {
        if ((all || p == currentPage()) && m_openFor.at(p) != employeeId)
            openList(p, employeeId);
    }
    m_follow->stop();
}

void HistoryArea::openList(int page, qint64 employeeId)
{
    if (!m_lists.at(page)->setQuery(History::PageQuery(page, employeeId))) {
        m_openFor[page] = -1;
        ShowMess(TdmData::OpenFailedText, MessError);
        return;
    }
    m_openFor[page] = employeeId;
    if (m_lists.at(page)->rowCount() > 0)
        m_grids.at(page)->setCurrentRow(0);
}

void HistoryArea::EmployeeSummary(QPlainTextEdit *memo) const
{
    memo->setPlainText(EmployeeSummaryText([this](const QString &field) { return m_hub->currentEmployeeValue(field); }));
}

QVector<const SqlPageModel *> HistoryArea::allLists()
{
    OpenHistoryQueries(true);
    QVector<const SqlPageModel *> out;
    for (const SqlPageModel *list : std::as_const(m_lists))
        out << list;
    return out;
}

void HistoryArea::LoadLayouts()
{
    for (int p = 0; p < History::PageCount; ++p)
        LoadGridLayout(m_grids.at(p), History::pages().at(p).layoutKey);
}

void HistoryArea::openEditor(int page, bool editMode)
{
    GridCursor records(m_grids.at(page));
    TfrmHistoryEdit editor(History::member(page), &records,
                           [this](const QString &field) { return m_hub->currentEmployeeValue(field); }, m_hub->mainWindow());
    editor.setDatabase(m_lists.at(page)->database());
    DispFormPos(&editor, 0);
    editor.OpenEditor(editMode);
}

void HistoryArea::Action21Execute()
{
    followNow();
    const int p = currentPage();
    if (m_hub->employeeCount() == 0) {
        ShowMess(QStringLiteral("请先选择要增加“") + History::pages().at(p).addKind + QStringLiteral("”的员工！"), MessInfo);
        if (DataGrid *g = m_hub->employeeGrid())
            g->setFocus();
        return;
    }
    openEditor(p, false);
}

void HistoryArea::Action22Execute()
{
    followNow();
    const int p = currentPage();
    if (!isOpen(p) || m_lists.at(p)->rowCount() == 0 || m_grids.at(p)->currentRow() < 0) {
        ShowMess(QStringLiteral("此表为空，没有") + History::pages().at(p).changeKind + QStringLiteral("需要修改！"), MessError);
        return;
    }
    openEditor(p, true);
}

void HistoryArea::Action23Execute()
{
    followNow();
    const int p = currentPage();
    DataGrid *g = m_grids.at(p);
    if (!isOpen(p) || m_lists.at(p)->rowCount() == 0 || g->currentRow() < 0)
        return;
    if (ShowMess(History::pages().at(p).deleteQuestion, MessQuestion | MessDefaultNo) != MessYes)
        return;
    // Only the current row, also when several rows are marked.
    const qint64 id = m_lists.at(p)->value(g->currentRow(), QStringLiteral("F_ID")).toLongLong();
    if (!m_dm || !m_dm->DeleteById(History::pages().at(p).table, id))
        return;
    const int row = g->currentRow();
    m_lists.at(p)->refresh();
    if (m_lists.at(p)->rowCount() > 0)
        g->setCurrentRow(qMin(row, m_lists.at(p)->rowCount() - 1));
}

void HistoryArea::Action24Execute()
{
    followNow();
    DataGrid *g = m_grids.at(currentPage());
    QString order;
    TfrmRowArrangeGl::GetSortOrder(g, order);
    // An empty order (also from 取消) gives the list back its own order.
    g->setOrderText(order);
}

void HistoryArea::Action25Execute()
{
    ChooseGridColumns(m_grids.at(currentPage()));
}

void HistoryArea::Action26Execute()
{
    if (ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessQuestion | MessDefaultNo) == MessYes)
        SaveGridLayout(m_grids.at(currentPage()), History::pages().at(currentPage()).layoutKey);
}

void HistoryArea::Action31Execute()
{
    followNow();
    ExportGridToExcel(m_grids.at(currentPage()), History::pages().at(currentPage()).kind, true);
}
