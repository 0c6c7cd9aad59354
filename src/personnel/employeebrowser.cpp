#include "personnel/employeebrowser.h"

#include "base/datachanges.h"
#include "base/showmess.h"
#include "db/sqldialect.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "personnel/tdlgempcx.h"
#include "widgets/dmwidgets.h"
#include "widgets/keyfilter.h"
#include "widgets/valuelisttable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace EmployeeListQuery;

EmployeeBrowser::EmployeeBrowser(TdmData *dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_qryMain(new SqlPageModel(this))
    , m_typing(new QTimer(this))
{
    setObjectName(QStringLiteral("EmployeeBrowser"));
    m_qryMain->setObjectName(QStringLiteral("QryMain"));

    // Keystrokes that arrive while a refresh runs are gathered into one
    // refresh with the last text typed.
    m_typing->setSingleShot(true);
    m_typing->setInterval(0);
    connect(m_typing, &QTimer::timeout, this, &EmployeeBrowser::RefreshEmployees);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    buildSearchBar();

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("Splitter1"));
    buildLeftPane();

    auto *right = new QWidget(m_split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(1);
    DBGridEh1 = new DataGrid(right);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSourceModel(m_qryMain);
    DBGridEh1->setColumns(defaultColumns());
    DBGridEh1->setBlankDateFields(blankDateFields());
    DBGridEh1->setRowColorRule([this](int row) { return m_qryMain->value(row, QStringLiteral("F_useFlag")).toBool(); });
    lblZCnum = new QLabel(QStringLiteral("员工总数：0 个  "), right);
    lblZCnum->setObjectName(QStringLiteral("lblZCnum"));
    lblZCnum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblZCnum->setStyleSheet(QStringLiteral("color: blue;"));
    rightLayout->addWidget(DBGridEh1, 1);
    rightLayout->addWidget(lblZCnum);

    m_split->addWidget(Panel4);
    m_split->addWidget(right);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({170, 600});
    layout->addWidget(m_split, 1);

    connect(DBGridEh1, &DataGrid::currentRowChanged, this, &EmployeeBrowser::currentEmployeeChanged);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &EmployeeBrowser::editRequested);
}

EmployeeBrowser::~EmployeeBrowser()
{
    // The grid goes before the list it shows.
    delete DBGridEh1;
}

void EmployeeBrowser::buildSearchBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 2, 2, 2);

    SpeedButton1 = new QToolButton(bar);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("«"));
    SpeedButton1->setToolTip(QStringLiteral("显示或隐藏导航树"));
    connect(SpeedButton1, &QToolButton::clicked, this, &EmployeeBrowser::leftPaneToggled);

    auto *searchLabel = new QLabel(QStringLiteral("搜索(&V)"), bar);
    ComboBox1 = new QComboBox(bar);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const SearchColumn &c : searchColumns())
        ComboBox1->addItem(QString::fromUtf8(c.caption));
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setMinimumWidth(110);
    searchLabel->setBuddy(ComboBox1);

    auto *valueLabel = new QLabel(QStringLiteral("值(&V)"), bar);
    Edit1 = new QLineEdit(bar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    KeyFilter::makeSearchBox(Edit1);
    valueLabel->setBuddy(Edit1);

    BitBtn1 = new QPushButton(QStringLiteral("查找(F3)"), bar);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setContext(Qt::WindowShortcut);
    connect(f3, &QShortcut::activated, this, &EmployeeBrowser::BitBtn1Click);

    CheckBox1 = new QCheckBox(QStringLiteral("包含已离职"), bar);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    SpeedButton2 = new QToolButton(bar);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("高级查找..."));
    SpeedButton2->setCheckable(true);

    h->addWidget(SpeedButton1);
    h->addSpacing(6);
    h->addWidget(searchLabel);
    h->addWidget(ComboBox1);
    h->addWidget(valueLabel);
    h->addWidget(Edit1, 1);
    h->addWidget(BitBtn1);
    h->addWidget(CheckBox1);
    h->addWidget(SpeedButton2);
    h->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);

    connect(ComboBox1, &QComboBox::activated, this, &EmployeeBrowser::ComboBox1Change);
    connect(Edit1, &QLineEdit::textChanged, this, &EmployeeBrowser::Edit1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &EmployeeBrowser::BitBtn1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &EmployeeBrowser::CheckBox1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &EmployeeBrowser::SpeedButton2Click);
}

void EmployeeBrowser::buildLeftPane()
{
    Panel4 = new QWidget(m_split);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *v = new QVBoxLayout(Panel4);
    v->setContentsMargins(0, 0, 0, 0);
    RPChrm = new QTabWidget(Panel4);
    RPChrm->setObjectName(QStringLiteral("RPChrm"));
    RPChrm->setTabPosition(QTabWidget::South);

    auto *items = new QWidget(RPChrm);
    auto *iv = new QVBoxLayout(items);
    iv->setContentsMargins(2, 2, 2, 2);
    cbbListType = new QComboBox(items);
    cbbListType->setObjectName(QStringLiteral("cbbListType"));
    for (const ItemKind &k : itemKinds())
        cbbListType->addItem(QString::fromUtf8(k.caption));
    vleList = new ValueListTable(items);
    iv->addWidget(cbbListType);
    iv->addWidget(vleList, 1);

    tvTree = new QTreeWidget(RPChrm);
    tvTree->setObjectName(QStringLiteral("tvTree"));
    tvTree->setHeaderHidden(true);
    tvTree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    RPChrm->addTab(items, QStringLiteral(" 项    目"));
    RPChrm->addTab(tvTree, QStringLiteral(" 部    门"));
    v->addWidget(RPChrm);

    connect(cbbListType, &QComboBox::activated, this, &EmployeeBrowser::cbbListTypeChange);
    connect(vleList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow) {
        if (row >= 0 && row != previousRow)
            vleListClick(row);
    });
    connect(tvTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) { tvTreeDblClick(item); });
    connect(tvTree, &QTreeWidget::currentItemChanged, this, &EmployeeBrowser::updateTreeIcons);
}

QWidget *EmployeeBrowser::leftPane() const
{
    return Panel4;
}

void EmployeeBrowser::LoadDepartments()
{
    if (!m_dm)
        return;
    m_treeFilterNode = nullptr;
    if (QTreeWidgetItem *root = LoadTreeCodes(m_dm, tvTree, QStringLiteral("部  门"), QStringLiteral("dept")))
        root->setExpanded(true);
    updateTreeIcons();
}

void EmployeeBrowser::updateTreeIcons()
{
    QStyle *s = style();
    QTreeWidgetItem *current = tvTree->currentItem();
    for (QTreeWidgetItemIterator it(tvTree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (!item->parent())
            item->setIcon(0, s->standardIcon(QStyle::SP_DirHomeIcon));
        else
            item->setIcon(0, s->standardIcon(item == current ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    }
}

Filter EmployeeBrowser::currentFilter() const
{
    Filter f;
    f.searchColumn = ComboBox1->currentIndex();
    f.searchText = Edit1->text();
    f.includeResigned = CheckBox1->isChecked();
    f.leftPage = RPChrm->currentIndex();
    f.itemKind = m_itemKind;
    // What is highlighted when the list is read, by mouse or arrow keys, not
    // what was last clicked.
    f.itemValue = vleList->valueAt(vleList->currentRow());
    const QTreeWidgetItem *node = tvTree->currentItem();
    if (node && node->parent())
        f.deptPath = NodeData(node).F_likecode;
    return f;
}

bool EmployeeBrowser::advancedFind() const
{
    return SpeedButton2->isChecked();
}

bool EmployeeBrowser::RefreshEmployees()
{
    m_typing->stop();
    if (!m_qryMain->setQuery(compose(SqlDialect::of(m_qryMain->database()), currentFilter()))) {
        ShowMess(TdmData::OpenFailedText, MessError);
        return false;
    }
    updateCount();
    // The grid makes the first row current and announces it.
    emit listRefreshed();
    return true;
}

void EmployeeBrowser::updateCount()
{
    lblZCnum->setText(QStringLiteral("员工总数：%1个  ").arg(m_qryMain->rowCount()));
}

QString EmployeeBrowser::countText() const
{
    return lblZCnum->text();
}

void EmployeeBrowser::FillItemList(const QString &sql, int kind)
{
    m_itemKind = kind;
    vleList->setTitle(cbbListType->itemText(kind));
    // The list is read with the filter "全部" before the values are listed.
    {
        const QSignalBlocker quiet(vleList);
        vleList->clearValues();
    }
    fillItemRows(QString());
    m_selectedItemRow = 0;
    RefreshEmployees();
    fillItemRows(sql);
}

// Lists "全部" and the values sql gives, and highlights the row that holds
// the value highlighted before (or "全部" when it is gone) without reading
// the employee list.
void EmployeeBrowser::fillItemRows(const QString &sql)
{
    const QSignalBlocker quiet(vleList);
    const QString kept = vleList->valueAt(vleList->currentRow());
    vleList->clearValues();
    int current = 0;
    QSqlQuery q(m_dm ? m_dm->ADOcnn() : QSqlDatabase());
    if (!sql.isEmpty() && m_dm && m_dm->OpenQuery(q, sql)) {
        while (q.next()) {
            const QString value = q.value(0).toString();
            if (!kept.isEmpty() && value == kept)
                current = vleList->rowCount();
            vleList->addValue(value);
        }
    }
    vleList->setCurrentCell(current, 1);
    vleList->selectRow(current);
    m_selectedItemRow = current;
}

void EmployeeBrowser::reloadAfterChange(int what, qint64 current)
{
    if (!m_dm)
        return;
    const int row = DBGridEh1->currentRow();
    if (current <= 0)
        current = currentEmployeeId();
    fillItemRows(itemValuesSql(m_itemKind));
    if (what & DataChanges::Departments) {
        const QTreeWidgetItem *node = tvTree->currentItem();
        const QString path = node && node->parent() ? NodeData(node).F_likecode : QString();
        const bool filtered = m_treeFilterNode != nullptr;
        LoadDepartments();
        for (QTreeWidgetItemIterator it(tvTree); *it && !path.isEmpty(); ++it) {
            if ((*it)->parent() && NodeData(*it).F_likecode == path) {
                const QSignalBlocker quiet(tvTree);
                tvTree->setCurrentItem(*it);
                if (filtered)
                    m_treeFilterNode = *it;
                break;
            }
        }
        updateTreeIcons();
    }
    if (advancedFind()) {
        // The operator's own query, read again as it stands.
        if (!m_qryMain->refresh())
            ShowMess(TdmData::OpenFailedText, MessError);
        emit listRefreshed();
        emit advancedCount(QStringLiteral("员工总数：%1").arg(m_qryMain->rowCount()));
    } else if (!RefreshEmployees()) {
        return;
    }
    if (current > 0 && DBGridEh1->locate(QStringLiteral("F_ID"), current))
        return;
    // Gone from the list (resigned, moved out of the filter, deleted): the
    // row where he was, or the last.
    if (row > 0 && m_qryMain->rowCount() > 0)
        DBGridEh1->setCurrentRow(qMin(row, m_qryMain->rowCount() - 1));
}

void EmployeeBrowser::ComboBox1Change()
{
    // Clearing a box that holds text refreshes the list through its change.
    Edit1->clear();
}

void EmployeeBrowser::Edit1Change()
{
    m_typing->start();
}

void EmployeeBrowser::BitBtn1Click()
{
    RefreshEmployees();
}

void EmployeeBrowser::CheckBox1Click()
{
    RefreshEmployees();
}

void EmployeeBrowser::cbbListTypeChange(int kind)
{
    FillItemList(itemValuesSql(kind), kind);
}

void EmployeeBrowser::vleListClick(int row)
{
    m_selectedItemRow = row;
    if (vleList->currentRow() != row) {
        const QSignalBlocker quiet(vleList);
        vleList->setCurrentCell(row, 1);
    }
    RefreshEmployees();
}

void EmployeeBrowser::tvTreeDblClick(QTreeWidgetItem *item)
{
    m_treeFilterNode = item;
    if (item && tvTree->currentItem() != item)
        tvTree->setCurrentItem(item);
    RefreshEmployees();
}

void EmployeeBrowser::SpeedButton2Click()
{
    if (!SpeedButton2->isChecked()) {
        SpeedButton2->setStyleSheet(QString());
        RefreshEmployees();
        return;
    }
    const std::optional<ListQuery> query = TDlgEmpCX::BuildQuery(SqlDialect::of(m_qryMain->database()), this);
    if (!query) {
        SpeedButton2->setChecked(false);
        SpeedButton2->setStyleSheet(QString());
        return;
    }
    SpeedButton2->setStyleSheet(QStringLiteral("color: red;"));
    if (!m_qryMain->setQuery(*query)) {
        ShowMess(TdmData::OpenFailedText, MessError);
        return;
    }
    emit listRefreshed();
    emit advancedCount(QStringLiteral("员工总数：%1").arg(m_qryMain->rowCount()));
}

qint64 EmployeeBrowser::currentEmployeeId() const
{
    return currentValue(QStringLiteral("F_ID")).toLongLong();
}

QVariant EmployeeBrowser::currentValue(const QString &field) const
{
    const int row = DBGridEh1->currentRow();
    return row < 0 ? QVariant() : m_qryMain->value(row, field);
}
