#include "events/eventmanwindow.h"

#include "base/globals.h"
#include "base/showmess.h"
#include "db/sqldialect.h"
#include "db/tdmdata.h"
#include "events/eventeditor.h"
#include "events/eventmember.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "report/showreport.h"
#include "widgets/datebox.h"
#include "widgets/deptpicker.h"
#include "widgets/dispformpos.h"
#include "widgets/dmwidgets.h"
#include "widgets/keyfilter.h"
#include "widgets/valuelisttable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

EventManWindow::EditorRunner &editorRunner()
{
    static EventManWindow::EditorRunner runner;
    return runner;
}

} // namespace

EventManWindow::EditorRunner EventManWindow::SetEditorRunner(EditorRunner runner)
{
    EditorRunner previous = std::move(editorRunner());
    editorRunner() = std::move(runner);
    return previous;
}

EventManWindow::EventManWindow(const EventMember &member, TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_member(member)
    , m_dm(dm)
    , m_qryTable(new SqlPageModel(this))
{
    setObjectName(member.windowClass);
    setWindowTitle(member.caption);
    m_qryTable->setObjectName(QStringLiteral("QryTable"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar(this);
    buildSearchBar(this);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    if (member.variant == EventVariant::ValueList)
        buildValueList(split);
    DBGridEh1 = new DataGrid(split);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_qryTable);
    setGrid(DBGridEh1);
    DBGridEh1->setColumns(member.columns);
    DBGridEh1->setBlankDateFields(member.blankDateFields);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    split->addWidget(DBGridEh1);
    if (pVlist) {
        split->setStretchFactor(0, 0);
        split->setStretchFactor(1, 1);
        split->setSizes({135, member.windowSize.width() - 135});
    }
    layout->addWidget(split, 1);

    auto *menu = new QMenu(this);
    QAction *n1 = menu->addAction(QStringLiteral("显示字段列表"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction *n2 = menu->addAction(QStringLiteral("保存当前设置"));
    n2->setObjectName(QStringLiteral("N2"));
    connect(n1, &QAction::triggered, this, &EventManWindow::N1Click);
    connect(n2, &QAction::triggered, this, &EventManWindow::N2Click);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbEdit->isEnabled())
            tbEditClick();
    });
    connect(DBGridEh1, &DataGrid::currentRowChanged, this, &EventManWindow::onGridRowChanged);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    const int widths[4] = {150, 150, 100, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setMinimumWidth(widths[i]);
        status->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    m_panels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(status);

    setFixedSize(member.windowSize);

    KeyFilter::install(this);
    // The window sees every key before the focused control (installed after
    // the Enter filter, so it runs first).
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

EventManWindow::~EventManWindow()
{
    delete DBGridEh1;   // the grid goes before the list it shows
}

void EventManWindow::buildToolBar(QWidget *host)
{
    auto *bar = new QToolBar(host);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(20, 20));
    const auto button = [&](QToolButton *&b, const char *name, const char *caption, QStyle::StandardPixmap icon,
                            void (EventManWindow::*handler)()) {
        b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(46);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
    };
    button(tbNew, "tbNew", "新增", QStyle::SP_FileDialogNewFolder, &EventManWindow::tbNewClick);
    button(tbEdit, "tbEdit", "修改", QStyle::SP_DialogOpenButton, &EventManWindow::tbEditClick);
    button(tbDel, "tbDel", "删除", QStyle::SP_TrashIcon, &EventManWindow::tbDelClick);
    bar->addSeparator();
    button(tbFirst, "tbFirst", "首项", QStyle::SP_MediaSkipBackward, &EventManWindow::tbFirstClick);
    button(tbPrior, "tbPrior", "前项", QStyle::SP_MediaSeekBackward, &EventManWindow::tbPriorClick);
    button(tbNext, "tbNext", "后项", QStyle::SP_MediaSeekForward, &EventManWindow::tbNextClick);
    button(tbLast, "tbLast", "末项", QStyle::SP_MediaSkipForward, &EventManWindow::tbLastClick);
    bar->addSeparator();
    button(tbPrint, "tbPrint", "打印", QStyle::SP_FileDialogDetailedView, &EventManWindow::tbPrintClick);
    button(tbset, "tbset", "设置", QStyle::SP_FileDialogContentsView, &EventManWindow::tbsetClick);
    button(ToolButton1, "ToolButton1", "导出", QStyle::SP_DialogSaveButton, &EventManWindow::ToolButton1Click);
    bar->addSeparator();
    tbExit = nullptr;
    button(tbExit, "tbExit", "退出", QStyle::SP_DialogCloseButton, &EventManWindow::reject);
    host->layout()->addWidget(bar);
}

void EventManWindow::buildSearchBar(QWidget *host)
{
    auto *panel = new QWidget(host);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(4, 3, 4, 3);
    rows->setSpacing(3);
    auto *top = new QHBoxLayout;
    auto *bottom = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bottom);
    const bool valueList = m_member.variant == EventVariant::ValueList;

    if (valueList && !m_member.listToggleName.isEmpty()) {
        auto *toggle = new QToolButton(panel);
        toggle->setObjectName(m_member.listToggleName);
        toggle->setText(QStringLiteral("«"));
        toggle->setToolTip(QStringLiteral("显示或隐藏列表"));
        top->addWidget(toggle);
        connect(toggle, &QToolButton::clicked, this, [this, toggle] {
            pVlist->setVisible(!pVlist->isVisible());
            toggle->setText(pVlist->isVisible() ? QStringLiteral("«") : QStringLiteral("»"));
        });
    }

    top->addWidget(new QLabel(QStringLiteral("查询类型："), panel));
    ComboBox1 = new QComboBox(panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const EventQueryType &t : m_member.queryTypes)
        ComboBox1->addItem(t.caption);
    ComboBox1->setMinimumWidth(110);
    if (valueList) {
        // "--未选择--" shows, but no item counts as selected.
        ComboBox1->setCurrentIndex(0);
    } else {
        ComboBox1->setCurrentIndex(-1);
    }
    top->addWidget(ComboBox1);
    top->addWidget(new QLabel(QStringLiteral("查询内容："), panel));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(159);
    top->addWidget(Edit1);
    if (valueList) {
        sbTree = new QToolButton(panel);
        sbTree->setObjectName(QStringLiteral("sbTree"));
        sbTree->setText(QStringLiteral("..."));
        sbTree->setToolTip(QStringLiteral("选择部门"));
        sbTree->hide();
        top->addWidget(sbTree);
        connect(sbTree, &QToolButton::clicked, this, &EventManWindow::sbTreeClick);
    } else {
        ComboBox2 = new QComboBox(panel);
        ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
        ComboBox2->setEditable(true);
        ComboBox2->setFixedWidth(159);
        ComboBox2->hide();
        top->addWidget(ComboBox2);
        connect(ComboBox2, &QComboBox::editTextChanged, this, [this] {
            if (!ComboBox2->signalsBlocked())
                RefreshList();
        });
    }
    m_find = new QToolButton(panel);
    m_find->setObjectName(valueList ? QStringLiteral("sbFind") : QStringLiteral("SpeedButton1"));
    m_find->setText(QStringLiteral("查找"));
    m_find->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_find->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->addWidget(m_find);
    top->addStretch(1);
    connect(m_find, &QToolButton::clicked, this, [this] { RefreshList(); });

    bottom->addWidget(new QLabel(m_member.dateCaption, panel));
    if (!m_member.dateCaption.endsWith(QStringLiteral("自")))
        bottom->addWidget(new QLabel(QStringLiteral("自"), panel));
    dtpFromDate = new DateBox(panel);
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
    bottom->addWidget(dtpFromDate);
    bottom->addWidget(new QLabel(QStringLiteral("至"), panel));
    dtpToDate = new DateBox(panel);
    dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
    bottom->addWidget(dtpToDate);
    if (valueList && m_member.rangeQueryButton) {
        auto *query = new QPushButton(QStringLiteral("查询"), panel);
        query->setObjectName(QStringLiteral("SpeedButton1"));
        query->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(query);
        connect(query, &QPushButton::clicked, this, [this] { RefreshList(); });
    }
    if (m_member.statusChoice) {
        auto *group = new QWidget(panel);
        group->setObjectName(QStringLiteral("RadioGroup1"));
        auto *h = new QHBoxLayout(group);
        h->setContentsMargins(8, 0, 0, 0);
        RadioGroup1 = new QButtonGroup(group);
        const QStringList captions{QStringLiteral("正常"), QStringLiteral("离职"), QStringLiteral("全部")};
        for (int i = 0; i < captions.size(); ++i) {
            auto *b = new QRadioButton(captions.at(i), group);
            b->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
            RadioGroup1->addButton(b, i);
            h->addWidget(b);
        }
        RadioGroup1->button(0)->setChecked(true);
        bottom->addWidget(group);
        connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { RefreshList(); });
    }
    bottom->addStretch(1);
    host->layout()->addWidget(panel);

    connect(ComboBox1, &QComboBox::activated, this, &EventManWindow::ComboBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { RefreshList(); });
    connect(dtpFromDate, &DateBox::changed, this, [this] { RefreshList(); });
    connect(dtpToDate, &DateBox::changed, this, [this] { RefreshList(); });
}

void EventManWindow::buildValueList(QWidget *host)
{
    pVlist = new QWidget(host);
    pVlist->setObjectName(m_member.listPanelName);
    pVlist->setMinimumWidth(120);
    auto *v = new QVBoxLayout(pVlist);
    v->setContentsMargins(2, 2, 2, 2);
    vleList = new ValueListTable(pVlist);
    cbbListType = new QComboBox(pVlist);
    cbbListType->setObjectName(QStringLiteral("cbbListType"));
    for (const EventListType &t : m_member.listTypes)
        cbbListType->addItem(t.caption);
    auto *refresh = new QPushButton(QStringLiteral("刷新列表"), pVlist);
    refresh->setObjectName(QStringLiteral("Button1"));
    v->addWidget(vleList, 1);
    v->addWidget(cbbListType);
    v->addWidget(refresh);
    connect(cbbListType, &QComboBox::activated, this, &EventManWindow::FillValueList);
    connect(refresh, &QPushButton::clicked, this, [this] { FillValueList(cbbListType->currentIndex()); });
    connect(vleList, &QTableWidget::cellClicked, this, [this](int row, int) { vleListClick(row); });
}

void EventManWindow::FormShow()
{
    const QDate today = QDate::currentDate();
    dtpFromDate->blockSignals(true);
    dtpToDate->blockSignals(true);
    dtpFromDate->setDate(QDate(today.year(), today.month(), 1));
    dtpToDate->setDate(today);
    dtpFromDate->setChecked(m_member.pickersTicked);
    dtpToDate->setChecked(m_member.pickersTicked);
    dtpFromDate->blockSignals(false);
    dtpToDate->blockSignals(false);

    GridColumns columns = m_member.columns;
    if (m_dm && LoadGridLayout(columns, m_member.layoutKey, m_dm->ADOcnn()))
        DBGridEh1->setColumns(columns);

    if (m_member.variant == EventVariant::ValueList) {
        cbbListType->setCurrentIndex(0);
        FillValueList(0);
    } else {
        RefreshList();
    }
    m_panels[3]->setText(PublisherCaption + QStringLiteral("  "));
}

EventListQuery::Filter EventManWindow::currentFilter() const
{
    EventListQuery::Filter f;
    f.fromTicked = dtpFromDate->isChecked();
    f.from = dtpFromDate->date();
    f.toTicked = dtpToDate->isChecked();
    f.to = dtpToDate->date();
    f.queryType = ComboBox1->currentIndex();
    if (ComboBox2 && ComboBox2->isVisibleTo(this))
        f.value = ComboBox2->currentText();
    else
        f.value = Edit1->text();
    f.listType = m_listType;
    if (vleList)
        f.listValue = vleList->valueAt(m_listRow);
    f.status = RadioGroup1 ? RadioGroup1->checkedId() : 0;
    return f;
}

bool EventManWindow::RefreshList()
{
    if (!m_qryTable->setQuery(EventListQuery::compose(SqlDialect::of(m_qryTable->database()), m_member, currentFilter()))) {
        DBGridEh1->setEmptyText(QString());   // the list is empty for another reason
        ShowMess(TdmData::OpenFailedText, MessError);
        return false;
    }
    m_bof = true;
    m_eof = m_qryTable->rowCount() == 0;
    showCount();
    return true;
}

void EventManWindow::showCount()
{
    m_panels[2]->setText(QStringLiteral("记录数：%1").arg(m_qryTable->rowCount()));
    DBGridEh1->setEmptyText(EventListQuery::emptyPeriodText(m_member, currentFilter(), QDate::currentDate()));
}

QString EventManWindow::countText() const
{
    return m_panels[2]->text();
}

QString EventManWindow::emptyListText() const
{
    return DBGridEh1->emptyTextShown() ? DBGridEh1->emptyText() : QString();
}

void EventManWindow::reopenAndLocate(qint64 id)
{
    if (!m_qryTable->refresh()) {
        ShowMess(TdmData::OpenFailedText, MessError);
        return;
    }
    showCount();
    if (!DBGridEh1->locate(QStringLiteral("F_ID"), id))
        DBGridEh1->last();
}

void EventManWindow::FillValueList(int listType)
{
    if (listType < 0 || listType >= m_member.listTypes.size())
        return;
    m_listType = listType;
    vleList->clearValues();
    {
        const QSignalBlocker quiet(vleList);
        vleList->selectRow(0);
    }
    m_listRow = 0;
    RefreshList();
    vleList->setTitle(m_member.listTypes.at(listType).caption);
    if (!m_dm)
        return;
    QSqlQuery q(m_dm->ADOcnn());
    if (m_dm->OpenQuery(q, EventListQuery::valueListSql(SqlDialect::of(m_dm->ADOcnn()), m_member, listType))) {
        while (q.next())
            vleList->addValue(q.value(0).toString());
    }
}

void EventManWindow::vleListClick(int row)
{
    m_listRow = row;
    RefreshList();
}

void EventManWindow::ComboBox1Change(int index)
{
    if (m_member.variant == EventVariant::ValueList) {
        const bool dept = index >= 0 && index < m_member.queryTypes.size() && m_member.queryTypes.at(index).deptPicker;
        Edit1->setFixedWidth(dept ? 136 : 159);
        sbTree->setVisible(dept);
        if (Edit1->text().isEmpty())
            RefreshList();
        else
            Edit1->clear();   // recomposes through the change of its text
        return;
    }
    const EventQueryType *t = index >= 0 && index < m_member.queryTypes.size() ? &m_member.queryTypes.at(index) : nullptr;
    const bool second = t && t->source != EventValueSource::Text;
    {
        const QSignalBlocker quiet(ComboBox2);
        ComboBox2->clear();
        if (t && t->source == EventValueSource::Items)
            ComboBox2->addItems(t->items);
        else if (t && t->source == EventValueSource::Dictionary && m_dm)
            FillCombo(m_dm, QStringLiteral("select distinct F_name from t_code where (F_name <> '') and F_type = :type"),
                            ComboBox2, {{QStringLiteral(":type"), t->dictType}});
        ComboBox2->setCurrentIndex(-1);
        ComboBox2->setEditText(QString());
        ComboBox2->setVisible(second);
    }
    Edit1->setVisible(!second);
    if (Edit1->text().isEmpty())
        RefreshList();
    else
        Edit1->clear();
}

void EventManWindow::sbTreeClick()
{
    const QString path = PickDeptPath(this, Edit1->text());
    if (!path.isEmpty())
        Edit1->setText(path);
}

void EventManWindow::openEditor(int mode)
{
    if (editorRunner()) {
        editorRunner()(this, mode);
        return;
    }
    EventEditor editor(m_member, *this, m_dm, this);
    DispFormPos(&editor, 1);
    editor.OpenEditor(mode);
}

void EventManWindow::tbNewClick()
{
    openEditor(0);
}

void EventManWindow::tbEditClick()
{
    if (m_qryTable->rowCount() == 0) {
        ShowMess(QStringLiteral("此表为空，没有记录需要修改！"), MessError);
        return;
    }
    openEditor(1);
}

void EventManWindow::tbDelClick()
{
    if (m_qryTable->rowCount() == 0 || DBGridEh1->currentRow() < 0 || !m_dm)
        return;
    const qint64 id = currentId();
    const QString question = m_member.deleteQuestion.arg(currentValue(m_member.deleteColumn).toString());
    if (ShowMess(question, MessQuestion | MessDefaultNo) != MessYes)
        return;
    if (!m_dm->DeleteById(m_member.deleteTable, id))
        return;
    const int row = DBGridEh1->currentRow();
    if (!m_qryTable->refresh()) {
        ShowMess(TdmData::OpenFailedText, MessError);
        return;
    }
    showCount();
    if (m_qryTable->rowCount() > 0)
        DBGridEh1->setCurrentRow(qMin(row, m_qryTable->rowCount() - 1));
}

void EventManWindow::tbFirstClick()
{
    m_navigating = true;
    DBGridEh1->first();
    m_navigating = false;
    m_bof = true;
    m_eof = m_qryTable->rowCount() == 0;
    tbFirst->setEnabled(false);
    tbPrior->setEnabled(false);
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

void EventManWindow::tbLastClick()
{
    m_navigating = true;
    DBGridEh1->last();
    m_navigating = false;
    m_eof = true;
    m_bof = m_qryTable->rowCount() == 0;
    tbFirst->setEnabled(true);
    tbPrior->setEnabled(true);
    tbNext->setEnabled(false);
    tbLast->setEnabled(false);
}

void EventManWindow::tbPriorClick()
{
    if (m_bof) {
        tbFirst->setEnabled(false);
        tbPrior->setEnabled(false);
    } else {
        const int row = DBGridEh1->currentRow();
        if (row <= 0) {
            m_bof = true;   // the move hit the first row: the buttons follow on the next press
        } else {
            m_navigating = true;
            DBGridEh1->setCurrentRow(row - 1);
            m_navigating = false;
        }
        m_eof = false;
    }
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

void EventManWindow::tbNextClick()
{
    if (m_eof) {
        tbNext->setEnabled(false);
        tbLast->setEnabled(false);
    } else {
        const int row = DBGridEh1->currentRow();
        if (row >= m_qryTable->rowCount() - 1) {
            m_eof = true;
        } else {
            m_navigating = true;
            DBGridEh1->setCurrentRow(row + 1);
            m_navigating = false;
        }
        m_bof = false;
    }
    tbFirst->setEnabled(true);
    tbPrior->setEnabled(true);
}

void EventManWindow::onGridRowChanged()
{
    // A row chosen with the mouse or the grid's own keys leaves both ends.
    if (m_navigating)
        return;
    m_bof = false;
    m_eof = false;
}

QVariant EventManWindow::ReportGetValue(const QString &name) const
{
    if (name.compare(QStringLiteral("memoDate"), Qt::CaseInsensitive) == 0)
        return TdmData::DateRangeCaption(dtpFromDate->isChecked(), dtpFromDate->date(), dtpToDate->isChecked(),
                                         dtpToDate->date(), m_member.rangeWord);
    if (name.compare(QStringLiteral("sCurKHname"), Qt::CaseInsensitive) == 0)
        return CurrentCompany;
    return QVariant();
}

void EventManWindow::tbPrintClick()
{
    if (m_qryTable->rowCount() == 0)
        return;
    ReportData data = ListReportData(DBGridEh1, ReportGetValue(QStringLiteral("memoDate")).toString());
    data.setValueRequest([this](const QString &name) { return ReportGetValue(name); });
    ShowReport(m_member.templateName, data, this);
}

void EventManWindow::tbsetClick()
{
    ReportData data = ListReportData(DBGridEh1, ReportGetValue(QStringLiteral("memoDate")).toString());
    data.setValueRequest([this](const QString &name) { return ReportGetValue(name); });
    DesignReport(m_member.templateName, data, this);
}

void EventManWindow::ToolButton1Click()
{
    ExportGridToExcel(DBGridEh1, m_member.exportTitle, true);
}

void EventManWindow::N1Click()
{
    ChooseGridColumns(DBGridEh1);
}

void EventManWindow::N2Click()
{
    if (ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessQuestion | MessDefaultNo) == MessYes)
        ReplaceGridLayout(DBGridEh1, m_member.layoutKey);
}

bool EventManWindow::windowKey(QKeyEvent *key)
{
    const auto press = [](QToolButton *b) {
        if (!b->isEnabled())
            return false;
        b->click();
        return true;
    };
    if (key->modifiers() & Qt::ControlModifier) {
        if (key->key() == Qt::Key_A)
            return press(tbNew);
        if (key->key() == Qt::Key_E)
            return press(tbEdit);
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        tbExit->click();
        return true;
    case Qt::Key_PageUp:
        return press(tbPrior);
    case Qt::Key_PageDown:
        return press(tbNext);
    case Qt::Key_End:
        return press(tbLast);
    case Qt::Key_Home:
        return press(tbFirst);
    case Qt::Key_Delete:
        return press(tbDel);
    default:
        return false;
    }
}

bool EventManWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && windowKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
