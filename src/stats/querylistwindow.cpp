#include "stats/querylistwindow.h"

#include "admin/tfrmexportgzcode.h"
#include "base/globals.h"
#include "base/showmess.h"
#include "db/tdmdata.h"
#include "events/tdlgempbx.h"
#include "events/tdlgemplz.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "report/showreport.h"
#include "stats/querylistpage.h"
#include "widgets/dispformpos.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QueryListWindow::QueryListWindow(const QVector<QueryLists::Member> &pages, TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , ToolBar1(new QToolBar(this))
    , m_popup(new QMenu(this))
    , StatusBar1(new QStatusBar(this))
{
    Q_ASSERT(!pages.isEmpty());
    const QueryLists::Member &first = pages.first();
    m_employeeList = first.employeeList;
    setObjectName(first.name);
    setWindowTitle(first.caption);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    tbQuery = addTool(QStringLiteral("tbQuery"), QStringLiteral("查询"), QStyle::SP_FileDialogContentsView);
    if (m_employeeList)
        tbEdit = addTool(QStringLiteral("tbEdit"), QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    ToolBar1->addSeparator();
    tbFirst = addTool(QStringLiteral("tbFirst"), QStringLiteral("首项"), QStyle::SP_MediaSkipBackward);
    tbPrior = addTool(QStringLiteral("tbPrior"), QStringLiteral("前项"), QStyle::SP_MediaSeekBackward);
    tbNext = addTool(QStringLiteral("tbNext"), QStringLiteral("后项"), QStyle::SP_MediaSeekForward);
    tbLast = addTool(QStringLiteral("tbLast"), QStringLiteral("末项"), QStyle::SP_MediaSkipForward);
    ToolBar1->addSeparator();
    tbPrint = addTool(QStringLiteral("tbPrint"), QStringLiteral("打印"), QStyle::SP_DialogSaveButton);
    tbSet = addTool(QStringLiteral("tbSet"), QStringLiteral("设置"), QStyle::SP_FileDialogListView);
    tbExpert = addTool(QStringLiteral("tbExpert"), QStringLiteral("导出"), QStyle::SP_DriveFDIcon);
    ToolBar1->addSeparator();
    tbExit = addTool(QStringLiteral("tbExit"), QStringLiteral("退出"), QStyle::SP_DialogCloseButton);

    QAction *n1 = m_popup->addAction(QStringLiteral("显示字段列表"), this, &QueryListWindow::N1Click);
    n1->setObjectName(QStringLiteral("N1"));
    QAction *n2 = m_popup->addAction(QStringLiteral("保存当前设置"), this, &QueryListWindow::N2Click);
    n2->setObjectName(QStringLiteral("N2"));
    if (first.exportCodesItem) {
        m_popup->addSeparator();
        QAction *n4 = m_popup->addAction(QStringLiteral("导出员工档案号"), this, &QueryListWindow::N4Click);
        n4->setObjectName(QStringLiteral("N4"));
    }

    for (const QueryLists::Member &m : pages) {
        auto *page = new QueryListPage(m, dm, this);
        DataGrid *grid = page->grid();
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this, grid](const QPoint &pos) { m_popup->exec(grid->viewport()->mapToGlobal(pos)); });
        if (m_employeeList) {
            connect(grid, &QAbstractItemView::doubleClicked, this, [this] { tbEditClick(); });
            if (!m.rowColorField.isEmpty()) {
                SqlPageModel *model = page->model();
                const QString field = m.rowColorField;
                grid->setRowColorRule([model, field](int row) { return model->value(row, field).toBool(); });
            }
        }
        m_pages << page;
    }

    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_panels[i]->setMinimumWidth(i == 3 ? 50 : (i == 2 ? 100 : 150));
    }
    m_panels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < 3; ++i)
        StatusBar1->addWidget(m_panels[i]);
    StatusBar1->addPermanentWidget(m_panels[3]);
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    if (m_pages.size() == 1) {
        layout->addWidget(m_pages.first(), 1);
    } else {
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
        for (QueryListPage *page : std::as_const(m_pages))
            PageControl1->addTab(page, page->member().pageCaption);
        layout->addWidget(PageControl1, 1);
        connect(PageControl1, &QTabWidget::currentChanged, this, &QueryListWindow::PageControl1Change);
    }
    layout->addWidget(StatusBar1);
    resize(m_employeeList ? 1060 : 1200, 680);

    connect(tbQuery, &QToolButton::clicked, this, &QueryListWindow::tbQueryClick);
    if (tbEdit)
        connect(tbEdit, &QToolButton::clicked, this, &QueryListWindow::tbEditClick);
    connect(tbFirst, &QToolButton::clicked, this, &QueryListWindow::tbFirstClick);
    connect(tbPrior, &QToolButton::clicked, this, &QueryListWindow::tbPriorClick);
    connect(tbNext, &QToolButton::clicked, this, &QueryListWindow::tbNextClick);
    connect(tbLast, &QToolButton::clicked, this, &QueryListWindow::tbLastClick);
    connect(tbPrint, &QToolButton::clicked, this, &QueryListWindow::tbPrintClick);
    connect(tbSet, &QToolButton::clicked, this, &QueryListWindow::tbSetClick);
    connect(tbExpert, &QToolButton::clicked, this, &QueryListWindow::tbExpertClick);
    connect(tbExit, &QToolButton::clicked, this, &QueryListWindow::tbExitClick);

    auto *query = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(query, &QShortcut::activated, this, [this] {
        if (tbQuery->isEnabled())
            tbQueryClick();
    });
    KeyFilter *keys = KeyFilter::install(this);
    keys->onCancel([this] { tbExitClick(); });
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(this);

    FormShow();
}

void QueryListWindow::ShowList(const QString &memberName, TdmData *dm, QWidget *parent)
{
    const QueryLists::Member *m = QueryLists::member(memberName);
    if (!m)
        return;
    QueryListWindow w({*m}, dm, parent);
    DispFormPos(&w, m->placement);
    RunModal(&w);
}

void QueryListWindow::ShowDetailStatistics(TdmData *dm, QWidget *parent)
{
    QueryListWindow w(QueryLists::detailPages(), dm, parent);
    DispFormPos(&w, 0);
    RunModal(&w);
}

QToolButton *QueryListWindow::addTool(const QString &name, const QString &caption, int icon)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(52);
    ToolBar1->addWidget(b);
    return b;
}

QueryListPage *QueryListWindow::currentPage() const
{
    if (PageControl1)
        return m_pages.value(PageControl1->currentIndex());
    return m_pages.first();
}

void QueryListWindow::FormShow()
{
    m_panels[3]->setText(PublisherCaption + QStringLiteral("  "));
    for (QueryListPage *page : std::as_const(m_pages)) {
        page->resetRange();
        page->loadLayout();
    }
    // The employee lists have no disabled state, and list their employees at
    // once: an empty window reads as lost records.
    SetButtonsEnabled(m_employeeList);
    if (m_employeeList)
        tbQueryClick();
}

void QueryListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        if (QWidget *first = m_pages.first()->conditionPanel()->nextInFocusChain())
            first->setFocus();
    }
}

void QueryListWindow::PageControl1Change(int)
{
    SetButtonsEnabled(false);
    showCount();
}

void QueryListWindow::SetButtonsEnabled(bool enabled)
{
    for (QToolButton *b : {tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbSet, tbExpert})
        b->setEnabled(enabled);
}

void QueryListWindow::showCount()
{
    QueryListPage *page = currentPage();
    m_panels[2]->setText(page->queried() ? QStringLiteral("记录数/%1").arg(page->model()->rowCount()) : QString());
}

void QueryListWindow::tbQueryClick()
{
    QueryListPage *page = currentPage();
    if (!m_employeeList)
        SetButtonsEnabled(true);
    page->runQuery();
    showCount();
}

void QueryListWindow::tbFirstClick()
{
    currentPage()->grid()->first();
    tbFirst->setEnabled(false);
    tbPrior->setEnabled(false);
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

void QueryListWindow::tbPriorClick()
{
    DataGrid *grid = currentPage()->grid();
    if (grid->currentRow() <= 0) {
        tbFirst->setEnabled(false);
        tbPrior->setEnabled(false);
    } else {
        grid->prior();
    }
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

void QueryListWindow::tbNextClick()
{
    DataGrid *grid = currentPage()->grid();
    if (grid->currentRow() >= grid->rowCount() - 1) {
        tbNext->setEnabled(false);
        tbLast->setEnabled(false);
    } else {
        grid->next();
    }
    tbFirst->setEnabled(true);
    tbPrior->setEnabled(true);
}

void QueryListWindow::tbLastClick()
{
    currentPage()->grid()->last();
    tbFirst->setEnabled(true);
    tbPrior->setEnabled(true);
    tbNext->setEnabled(false);
    tbLast->setEnabled(false);
}

QString QueryListWindow::ReportGetValue(const QString &name) const
{
    if (name.compare(ReportData::MemoDate, Qt::CaseInsensitive) == 0)
        return currentPage()->memoDate();
    if (name.compare(ReportData::CompanyName, Qt::CaseInsensitive) == 0)
        return CurrentCompany;
    return QString();
}

ReportData QueryListWindow::reportData(QueryListPage *page) const
{
    ReportData data = ListReportData(page->grid(), page->memoDate());
    data.setValueRequest([this](const QString &name) -> QVariant {
        const QString value = ReportGetValue(name);
        return value.isNull() ? QVariant() : QVariant(value);
    });
    return data;
}

void QueryListWindow::tbPrintClick()
{
    QueryListPage *page = currentPage();
    if (page->model()->rowCount() == 0)
        return;
    ShowReport(page->member().templateName, reportData(page), this);
}

void QueryListWindow::tbSetClick()
{
    QueryListPage *page = currentPage();
    DesignReport(page->member().templateName, reportData(page), this);
}

void QueryListWindow::tbExpertClick()
{
    QueryListPage *page = currentPage();
    ExportGridToExcel(page->grid(), page->member().exportTitle, true);
}

void QueryListWindow::tbExitClick()
{
    reject();
}

void QueryListWindow::tbEditClick()
{
    if (!tbEdit)
        return;
    QueryListPage *page = currentPage();
    DataGrid *grid = page->grid();
    SqlPageModel *model = page->model();
    if (model->rowCount() == 0 || grid->currentRow() < 0) {
        ShowMess(QStringLiteral("当前列表中没有员工记录，请先查询出要修改的员工！"), MessInfo);
        return;
    }
    const int row = grid->currentRow();
    const qint64 id = model->value(row, QStringLiteral("F_ID")).toLongLong();
    const auto value = [model, row](const QString &field) { return model->value(row, field); };
    const QSqlDatabase db = m_dm ? m_dm->ADOcnn() : model->database();
    bool written = false;
    switch (page->member().editor) {
    case QueryLists::Editor::Insurance:
        written = TDLGempBX::OpenEditor(this, db, id, value);
        break;
    case QueryLists::Editor::Resignation:
        written = TDLGempLZ::OpenEditor(this, db, id, value);
        break;
    case QueryLists::Editor::None:
        break;
    }
    if (!written)
        return;
    // The list is read again and stays on the changed employee.
    model->refresh();
    if (!grid->locate(QStringLiteral("F_ID"), id) && model->rowCount() > 0)
        grid->setCurrentRow(qMin(row, model->rowCount() - 1));
    showCount();
}

void QueryListWindow::N1Click()
{
    ChooseGridColumns(currentPage()->grid());
}

void QueryListWindow::N4Click()
{
    // The resigned employees of the list's current result, in its order,
    // each with the mobile of its own row: codes need not be unique.
    const SqlPageModel *model = currentPage()->model();
    TfrmExportGZcode::ShowExport(
        m_dm, TfrmExportGZcode::Resigned,
        [model] {
            QList<CardListFile::Entry> rows;
            const int name = model->fieldIndex(QStringLiteral("F_name"));
            const int mobile = model->fieldIndex(QStringLiteral("F_movePhone"));
            for (int r = 0; r < model->rowCount(); ++r)
                rows.append({model->value(r, name).toString(), model->value(r, mobile).toString()});
            return rows;
        },
        this);
}

void QueryListWindow::N2Click()
{
    if (ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessQuestion | MessDefaultNo) != MessYes)
        return;
    SaveGridLayout(currentPage()->grid(), currentPage()->member().layoutKey);
}

bool QueryListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Home, Page Up, Page Down and End walk the list from any field; the key
    // still does its own work in the field. Seen once, at the focus widget.
    // The grid walks itself with these keys.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()
        && !qobject_cast<DataGrid *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier) {
            const std::pair<int, QToolButton *> moves[] = {
                {Qt::Key_Home, tbFirst}, {Qt::Key_PageUp, tbPrior}, {Qt::Key_PageDown, tbNext}, {Qt::Key_End, tbLast}};
            for (const auto &[k, button] : moves) {
                if (key->key() == k && button->isEnabled()) {
                    button->click();
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
