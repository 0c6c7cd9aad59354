#include "personnel/history/tfrmhistoryedit.h"

#include "base/contractmonths.h"
#include "base/nodate.h"
#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "personnel/history/employeesummary.h"
#include "personnel/history/historystore.h"
#include "widgets/chooseredit.h"
#include "widgets/codecombobox.h"
#include "widgets/columnlengths.h"
#include "widgets/datebox.h"
#include "widgets/desktop.h"
#include "widgets/filedialogs.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"
#include "widgets/moneybox.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using K = HistoryFieldKind;

namespace {

const QString SaveFailedText = QStringLiteral("保存失败，请检测数据库连接！");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

bool isWide(K kind)
{
    return kind == K::Memo || kind == K::TrimmedMemo || kind == K::FilePath;
}

bool isMemo(K kind)
{
    return kind == K::Memo || kind == K::TrimmedMemo;
}

} // namespace

TfrmHistoryEdit::TfrmHistoryEdit(const HistoryMember &member, DataGrid *grid, EmployeeValue employee, QWidget *parent)
    : QDialog(parent)
    , memList(new QPlainTextEdit(this))
    , DBNavigator1(new QWidget(this))
    , CheckBox1(new QCheckBox(QStringLiteral("连续新增"), this))
    , Button1(new QPushButton(QStringLiteral("确定"), this))
    , Button2(new QPushButton(QStringLiteral("取消"), this))
    , m_member(member)
    , m_grid(grid)
    , m_employee(std::move(employee))
{
    setObjectName(member.className);
    setWindowTitle(member.caption);
    memList->setObjectName(QStringLiteral("memList"));
    memList->setReadOnly(true);
    memList->setFocusPolicy(Qt::NoFocus);
    memList->setFixedWidth(210);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    // Short fields two to a row, multi-line and path fields across the form.
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(6);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    int row = 0;
    int column = 0;
    QWidget *previous = nullptr;
    for (const HistoryField &f : member.fields) {
        QWidget *box = makeControl(f);
        if (!m_controls.contains(f.control))
            m_controls.insert(f.control, box);
        QWidget *focus = m_controls.value(f.control);
        LimitToColumn(focus, member.table, f.column);
        if (previous)
            setTabOrder(previous, focus);
        previous = focus;
        if (f.kind == K::FilePath) {
            // The browse and open buttons follow the path in the tab order.
            const auto buttons = box->findChildren<QAbstractButton *>();
            for (QAbstractButton *b : buttons) {
                setTabOrder(previous, b);
                previous = b;
            }
        }
        if (isWide(f.kind)) {
            if (column != 0) {
                ++row;
                column = 0;
            }
            auto *label = new QLabel(f.label, this);
            if (isMemo(f.kind)) {
                form->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
                form->addWidget(box, row, 1, 1, 3);
                form->setRowStretch(row, 1);
            } else {
                form->addWidget(label, row, 0, Qt::AlignRight);
                form->addWidget(box, row, 1, 1, 3);
            }
            label->setBuddy(box);
            ++row;
            continue;
        }
        if (f.kind == K::Check) {
            form->addWidget(box, row, column * 2 + 1);
        } else {
            auto *label = new QLabel(f.label, this);
            label->setBuddy(box);
            form->addWidget(label, row, column * 2, Qt::AlignRight);
            form->addWidget(box, row, column * 2 + 1);
        }
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }

    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    const std::pair<const char *, QStyle::StandardPixmap> buttons[] = {
        {"nbFirst", QStyle::SP_MediaSkipBackward},
        {"nbPrior", QStyle::SP_MediaSeekBackward},
        {"nbNext", QStyle::SP_MediaSeekForward},
        {"nbLast", QStyle::SP_MediaSkipForward},
    };
    const char *tips[] = {"第一条", "上一条", "下一条", "最后一条"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(buttons[i].first));
        b->setIcon(style()->standardIcon(buttons[i].second));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] { DBNavigator1Click(i); });
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    auto *body = new QHBoxLayout;
    body->setSpacing(10);
    body->addWidget(memList);
    body->addLayout(form, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    if (previous) {
        setTabOrder(previous, CheckBox1);
        setTabOrder(CheckBox1, Button1);
        setTabOrder(Button1, Button2);
    }
    resize(qMax(sizeHint().width(), 720), qMax(sizeHint().height(), 400));

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &TfrmHistoryEdit::Button2Click);
    KeyFilter *keys = KeyFilter::install(this);
    keys->onSave([this] { Button1Click(); });
    keys->onCancel([this] { Button2Click(); });

    if (member.contractMonths) {
        for (const char *name : {"dtpBeginDate", "dtpEndDate"}) {
            if (auto *box = qobject_cast<DateBox *>(control(QString::fromLatin1(name))))
                connect(box, &DateBox::changed, this, &TfrmHistoryEdit::recomputeMonths);
        }
    }
}

QWidget *TfrmHistoryEdit::makeControl(const HistoryField &f)
{
    QWidget *w = nullptr;
    switch (f.kind) {
    case K::Date:
    case K::OptionalDate: {
        auto *box = new DateBox(this);
        if (f.kind == K::Date) {
            // Always set: no tick to clear.
            box->setChecked(true);
            box->checkBox()->hide();
        }
        w = box;
        break;
    }
    case K::Text:
        w = new QLineEdit(this);
        break;
    case K::Combo: {
        auto *box = new CodeComboBox(f.category, this);
        box->setMinimumWidth(130);
        w = box;
        break;
    }
    case K::Dept:
        w = new DeptChooserEdit(this);
        break;
    case K::Memo:
    case K::TrimmedMemo: {
        auto *memo = new QPlainTextEdit(this);
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(48);
        w = memo;
        break;
    }
    case K::Integer: {
        auto *spin = new QSpinBox(this);
        spin->setRange(-999999, 999999);
        w = spin;
        break;
    }
    case K::Money:
        w = NewMoneyBox(this);
        break;
    case K::Check:
        w = new QCheckBox(f.label, this);
        break;
    case K::FilePath: {
        // The path box carries the field's name; the buttons sit beside it.
        auto *holder = new QWidget(this);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto *path = new QLineEdit(holder);
        path->setObjectName(f.control);
        auto *browse = new QToolButton(holder);
        browse->setObjectName(QStringLiteral("btnBrowse"));
        browse->setText(QStringLiteral("..."));
        auto *open = new QPushButton(QStringLiteral("打开"), holder);
        open->setObjectName(QStringLiteral("btnOpenFile"));
        open->setAutoDefault(false);
        row->addWidget(path, 1);
        row->addWidget(browse);
        row->addWidget(open);
        connect(browse, &QToolButton::clicked, this, &TfrmHistoryEdit::browseFile);
        connect(open, &QPushButton::clicked, this, &TfrmHistoryEdit::openFile);
        holder->setFocusProxy(path);
        m_controls.insert(f.control + QStringLiteral("Row"), holder);
        // The map holds the path box itself under the field's name.
        m_controls.insert(f.control, path);
        return holder;
    }
    }
    w->setObjectName(f.control);
    return w;
}

int TfrmHistoryEdit::OpenEditor(bool editMode)
{
    SetEditMode(editMode);
    LoadFields(editMode);
    memList->setPlainText(EmployeeSummaryText(m_employee));
    return RunModal(this);
}

void TfrmHistoryEdit::SetEditMode(bool editMode)
{
    m_editMode = editMode;
    setWindowTitle(editMode ? m_member.titleChange : m_member.titleNew);
    DBNavigator1->setVisible(editMode);
    CheckBox1->setVisible(!editMode);
}

void TfrmHistoryEdit::LoadFields(bool fromList)
{
    m_loading = true;
    const SqlPageModel *list = m_grid ? m_grid->pageModel() : nullptr;
    const int row = m_grid ? m_grid->currentRow() : -1;
    for (const HistoryField &f : m_member.fields) {
        if (fromList && list && row >= 0)
            loadField(f, list->value(row, f.column));
        else
            clearField(f);
    }
    m_loading = false;
}

void TfrmHistoryEdit::clearField(const HistoryField &f)
{
    QWidget *w = control(f.control);
    switch (f.kind) {
    case K::Date:
    case K::OptionalDate: {
        auto *box = static_cast<DateBox *>(w);
        box->setDate(QDate::currentDate());
        box->setChecked(f.kind == K::Date);
        break;
    }
    case K::Text:
    case K::Dept:
    case K::FilePath:
        static_cast<QLineEdit *>(w)->setText(f.column.compare(QLatin1String("F_YFamount"), Qt::CaseInsensitive) == 0
                                                 ? QStringLiteral("0")
                                                 : QString());
        break;
    case K::Combo:
        static_cast<QComboBox *>(w)->setEditText(QString());
        break;
    case K::Memo:
    case K::TrimmedMemo:
        static_cast<QPlainTextEdit *>(w)->clear();
        break;
    case K::Integer:
        static_cast<QSpinBox *>(w)->setValue(0);
        break;
    case K::Money:
        static_cast<QDoubleSpinBox *>(w)->setValue(0);
        break;
    case K::Check:
        static_cast<QCheckBox *>(w)->setChecked(false);
        break;
    }
}

void TfrmHistoryEdit::loadField(const HistoryField &f, const QVariant &stored)
{
    QWidget *w = control(f.control);
    switch (f.kind) {
    case K::Date:
    case K::OptionalDate: {
        auto *box = static_cast<DateBox *>(w);
        box->setDate(QDate::currentDate());
        if (f.kind == K::OptionalDate) {
            box->setStoredValue(stored);
        } else {
            const QDate d = QDate::fromString(DateText(stored), DateFormat);
            box->setDate(d.isValid() ? d : QDate::currentDate());
        }
        break;
    }
    case K::Text:
    case K::Dept:
    case K::FilePath:
        static_cast<QLineEdit *>(w)->setText(stored.toString());
        break;
    case K::Combo:
        static_cast<QComboBox *>(w)->setEditText(stored.toString());
        break;
    case K::Memo:
    case K::TrimmedMemo:
        static_cast<QPlainTextEdit *>(w)->setPlainText(stored.toString());
        break;
    case K::Integer:
        static_cast<QSpinBox *>(w)->setValue(stored.toInt());
        break;
    case K::Money:
        static_cast<QDoubleSpinBox *>(w)->setValue(stored.toDouble());
        break;
    case K::Check:
        static_cast<QCheckBox *>(w)->setChecked(stored.toBool());
        break;
    }
}

QVariant TfrmHistoryEdit::fieldValue(const HistoryField &f) const
{
    QWidget *w = control(f.control);
    switch (f.kind) {
    case K::Date:
        return static_cast<DateBox *>(w)->date().toString(DateFormat);
    case K::OptionalDate:
        return static_cast<DateBox *>(w)->storedValue().toString(DateFormat);
    case K::Text:
    case K::Dept:
    case K::FilePath:
        return static_cast<QLineEdit *>(w)->text().trimmed();
    case K::Combo:
        return static_cast<QComboBox *>(w)->currentText().trimmed();
    case K::Memo:
        return static_cast<QPlainTextEdit *>(w)->toPlainText();
    case K::TrimmedMemo:
        return static_cast<QPlainTextEdit *>(w)->toPlainText().trimmed();
    case K::Integer:
        return static_cast<QSpinBox *>(w)->value();
    case K::Money:
        return static_cast<QDoubleSpinBox *>(w)->value();
    case K::Check:
        return static_cast<QCheckBox *>(w)->isChecked();
    }
    return {};
}

QVariantMap TfrmHistoryEdit::fieldValues() const
{
    QVariantMap values;
    for (const HistoryField &f : m_member.fields)
        values.insert(f.column, fieldValue(f));
    return values;
}

bool TfrmHistoryEdit::Button1Click()
{
    SqlPageModel *list = m_grid ? m_grid->pageModel() : nullptr;
    if (!list)
        return false;
    qint64 id = 0;
    if (m_editMode) {
        const int row = m_grid->currentRow();
        if (row < 0)
            return false;
        id = list->value(row, QStringLiteral("F_ID")).toLongLong();
    }
    if (!m_member.requiredControl.isEmpty()) {
        const HistoryField *f = m_member.field(m_member.requiredControl);
        if (f && fieldValue(*f).toString().isEmpty()) {
            ShowMess(m_member.requiredMessage, MessInfo);
            control(f->control)->setFocus();
            return false;
        }
    }

    if (m_member.contractMonths) {
        const auto *begin = qobject_cast<DateBox *>(control(QStringLiteral("dtpBeginDate")));
        const auto *end = qobject_cast<DateBox *>(control(QStringLiteral("dtpEndDate")));
        if (begin && end && begin->isChecked() && end->isChecked() && !ContractMonths(begin->date(), end->date())) {
            ShowMess(ContractEndBeforeBeginText, MessWarning);
            control(QStringLiteral("dtpEndDate"))->setFocus();
            return false;
        }
    }

    QVariantMap employee;
    for (const char *field : {"F_ID", "F_code", "F_name", "F_dept"})
        employee.insert(QString::fromLatin1(field), m_employee(QString::fromLatin1(field)));
    QString notice;
    QString why;
    const qint64 saved = HistoryStore::save(list->database(), m_member, id, fieldValues(), employee, &why, &notice);
    if (saved == 0) {
        ShowMess(SaveFailureText(m_member.table, why, SaveFailedText), MessError);
        return false;
    }

    list->refresh();
    m_grid->locate(QStringLiteral("F_ID"), saved);
    if (!notice.isEmpty())
        ShowMess(notice, MessInfo);   // an older record: the employee follows the newest
    if (!m_editMode && CheckBox1->isChecked()) {
        LoadFields(false);
        if (!m_member.fields.isEmpty())
            control(m_member.fields.first().control)->setFocus();
        return true;
    }
    accept();
    return true;
}

void TfrmHistoryEdit::Button2Click()
{
    reject();
}

void TfrmHistoryEdit::DBNavigator1Click(int button)
{
    if (!m_grid)
        return;
    switch (button) {
    case 0:
        m_grid->first();
        break;
    case 1:
        m_grid->prior();
        break;
    case 2:
        m_grid->next();
        break;
    case 3:
        m_grid->last();
        break;
    default:
        return;
    }
    LoadFields(true);
}

void TfrmHistoryEdit::recomputeMonths()
{
    if (m_loading)
        return;
    auto *begin = qobject_cast<DateBox *>(control(QStringLiteral("dtpBeginDate")));
    auto *end = qobject_cast<DateBox *>(control(QStringLiteral("dtpEndDate")));
    auto *months = qobject_cast<QLineEdit *>(control(QStringLiteral("edtYFamount")));
    if (!begin || !end || !months || !begin->isChecked() || !end->isChecked())
        return;
    // An end before the start has no length; saving it is refused.
    const std::optional<int> count = ContractMonths(begin->date(), end->date());
    months->setText(count ? QString::number(*count) : QString());
}

void TfrmHistoryEdit::browseFile()
{
    auto *path = qobject_cast<QLineEdit *>(control(QStringLiteral("edtFilePath")));
    const QString picked = PickOpenFile(this, QStringLiteral("请选择文件"), QFileInfo(path->text().trimmed()).path(),
                                        QStringLiteral("所有文件(*.*) (*)"));
    if (!picked.isEmpty())
        path->setText(QDir::toNativeSeparators(picked));
}

void TfrmHistoryEdit::openFile()
{
    auto *path = qobject_cast<QLineEdit *>(control(QStringLiteral("edtFilePath")));
    const QString file = path->text().trimmed();
    if (!file.isEmpty())
        Desktop::open(QFileInfo(file).absoluteFilePath());
}
