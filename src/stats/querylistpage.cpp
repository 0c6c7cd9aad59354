#include "stats/querylistpage.h"

#include "base/showmess.h"
#include "db/sqldialect.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/sqlpagemodel.h"
#include "widgets/chooseredit.h"
#include "widgets/codecombobox.h"
#include "widgets/datebox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int PairsPerLine = 4;

QGroupBox *radioGroup(const QString &name, const QString &title, const QStringList &items, int checked,
                      QButtonGroup *group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        b->setObjectName(name + QStringLiteral("_%1").arg(i));
        group->addButton(b, i);
        row->addWidget(b);
        if (i == checked)
            b->setChecked(true);
    }
    return box;
}

QString textOf(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    return QString();
}

} // namespace

QueryListPage::QueryListPage(const QueryLists::Member &member, TdmData *dm, QWidget *parent)
    : QWidget(parent)
    , m_member(member)
    , m_dm(dm)
    , m_model(new SqlPageModel(this))
    , m_grid(new DataGrid(this))
    , m_panel(new QGroupBox(this))
{
    using QueryLists::Match;
    using QueryLists::Period;
    setObjectName(member.pageCaption.isEmpty() ? member.name + QStringLiteral("Page") : member.layoutKey);
    m_panel->setObjectName(QStringLiteral("GroupBox1"));
    // QryTable, or QryTable1 to QryTable4 on the pages of the detail statistics.
    m_model->setObjectName(QStringLiteral("QryTable") + (member.pageCaption.isEmpty() ? QString() : member.gridName.right(1)));
    if (dm)
        m_model->setDatabase(dm->ADOcnn());

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(8, 4, 8, 6);
    panelLayout->setSpacing(4);

    // The period choice and its range, or the plain range of the employee lists.
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    m_from = new DateBox;
    m_from->setObjectName(member.fromName);
    m_to = new DateBox;
    m_to->setObjectName(member.toName);
    if (member.period == Period::None) {
        top->addWidget(new QLabel(member.rangeCaption));
        top->addWidget(new QLabel(QStringLiteral("自")));
        top->addWidget(m_from);
        top->addWidget(new QLabel(QStringLiteral("至")));
        top->addWidget(m_to);
    } else {
        m_period = new QButtonGroup(this);
        top->addWidget(radioGroup(member.radioName, QString(), {QStringLiteral("本年"), QStringLiteral("历史")}, 0,
                                  m_period, m_panel));
        m_range = new QWidget(m_panel);
        m_range->setObjectName(member.panelName);
        auto *range = new QHBoxLayout(m_range);
        range->setContentsMargins(0, 0, 0, 0);
        range->addWidget(new QLabel(member.rangeCaption));
        range->addWidget(m_from);
        range->addWidget(new QLabel(QStringLiteral("至")));
        range->addWidget(m_to);
        top->addWidget(m_range);
        m_range->setVisible(false);
        connect(m_period, &QButtonGroup::idClicked, this, [this] { RadioGroupClick(); });
    }
    top->addStretch(1);
    panelLayout->addLayout(top);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    QWidget *beside = nullptr;   // a radio group without caption stands beside the condition panel
    int slot = 0;
    for (const QueryLists::Field &f : member.fields) {
        if (f.match == Match::Choice) {
            auto *group = new QButtonGroup(this);
            m_choices.insert(f.control, group);
            QGroupBox *box = radioGroup(f.control, f.caption, f.items, f.choiceDefault, group, this);
            m_inputs.insert(f.control, box);
            if (f.caption.isEmpty()) {
                beside = box;
                continue;
            }
            fields->addWidget(box, slot / PairsPerLine, (slot % PairsPerLine) * 2, 1, 2);
            ++slot;
            continue;
        }
        QWidget *input = buildField(f);
        auto *label = new QLabel(f.caption, m_panel);
        label->setBuddy(input);
        fields->addWidget(label, slot / PairsPerLine, (slot % PairsPerLine) * 2, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(input, slot / PairsPerLine, (slot % PairsPerLine) * 2 + 1);
        ++slot;
    }
    for (int c = 0; c < PairsPerLine; ++c)
        fields->setColumnStretch(c * 2 + 1, 1);
    // Enter and Tab walk the fields in the order of the form.
    QWidget *previous = m_to;
    for (const QueryLists::Field &f : member.fields) {
        if (QWidget *w = m_inputs.value(f.control); w && f.match != Match::Choice) {
            QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
    panelLayout->addLayout(fields);

    m_grid->setObjectName(member.gridName);
    m_grid->setSourceModel(m_model);
    m_grid->setColumns(member.defaultColumns);
    m_grid->setBlankDateFields(member.blankDateFields);
    // The employee lists sort by every column, memo columns included.
    m_grid->setSortExemptText(member.employeeList ? QString() : QStringLiteral("mem"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->setSpacing(4);
    if (beside) {
        auto *row = new QHBoxLayout;
        row->addWidget(m_panel, 1);
        row->addWidget(beside, 0, Qt::AlignTop);
        layout->addLayout(row);
    } else {
        layout->addWidget(m_panel);
    }
    layout->addWidget(m_grid, 1);

    resetRange();
}

QWidget *QueryListPage::buildField(const QueryLists::Field &f)
{
    QWidget *input = nullptr;
    if (f.deptPicker) {
        input = new DeptChooserEdit(m_panel);
    } else if (!f.dict.isEmpty()) {
        input = new CodeComboBox(f.dict, m_panel);
    } else if (f.comboBox) {
        auto *box = new QComboBox(m_panel);
        box->setEditable(true);
        box->addItems(f.items);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        input = box;
    } else {
        input = new QLineEdit(m_panel);
    }
    input->setObjectName(f.control);
    input->setMinimumWidth(120);
    m_inputs.insert(f.control, input);
    return input;
}

void QueryListPage::resetRange()
{
    const QDate today = QDate::currentDate();
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    m_from->setChecked(false);
    m_to->setChecked(false);
}

void QueryListPage::loadLayout()
{
    LoadGridLayout(m_grid, m_member.layoutKey);
}

bool QueryListPage::history() const
{
    return m_period && m_period->checkedId() == 1;
}

void QueryListPage::setHistory(bool history)
{
    if (!m_period)
        return;
    m_period->button(history ? 1 : 0)->setChecked(true);
    RadioGroupClick();
}

void QueryListPage::RadioGroupClick()
{
    if (m_range)
        m_range->setVisible(history());
}

QueryConditions QueryListPage::conditions() const
{
    QueryConditions c;
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        if (!m_choices.contains(it.key()))
            c.texts.insert(it.key(), textOf(it.value()));
    }
    for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it)
        c.choices.insert(it.key(), it.value()->checkedId());
    c.history = history();
    c.fromTicked = m_from->isChecked();
    c.toTicked = m_to->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    c.today = QueryStatement::Today();
    return c;
}

bool QueryListPage::runQuery()
{
    m_last = conditions();
    m_queried = true;
    const ListQuery q = QueryStatement::compose(SqlDialect::of(m_model->database()), m_member, m_last);
    if (!m_model->setQuery(q)) {
        m_grid->setEmptyText(QString());   // empty for another reason
        ShowMess(TdmData::OpenFailedText, MessError);
        return false;
    }
    m_grid->setEmptyText(QueryStatement::emptyPeriodText(m_member, m_last));
    if (m_model->rowCount() > 0)
        m_grid->setCurrentRow(0);
    return true;
}

QString QueryListPage::emptyListText() const
{
    return m_grid->emptyTextShown() ? m_grid->emptyText() : QString();
}

QString QueryListPage::memoDate() const
{
    const QueryConditions c = m_queried ? m_last : conditions();
    if (m_member.period == QueryLists::Period::None)
        return TdmData::DateRangeCaption(c.fromTicked, c.from, c.toTicked, c.to, m_member.memoLead);
    return QueryStatement::memoDate(m_member, c);
}
