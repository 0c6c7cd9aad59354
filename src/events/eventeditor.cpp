#include "events/eventeditor.h"

#include "base/contractmonths.h"
#include "base/nodate.h"
#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "db/tdmdata.h"
#include "events/eventmanwindow.h"
#include "events/eventmember.h"
#include "events/eventstore.h"
#include "grid/datagrid.h"
#include "widgets/chooseredit.h"
#include "widgets/codecombobox.h"
#include "widgets/columnlengths.h"
#include "widgets/datebox.h"
#include "widgets/desktop.h"
#include "widgets/employeepicker.h"
#include "widgets/filedialogs.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"
#include "widgets/moneybox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using K = EventFieldKind;

namespace {

const QString Tint = QStringLiteral("background-color: #E0FFFF;");

} // namespace

EventEditor::EventEditor(EventManWindow &window, TdmData *dm, QWidget *parent)
    : QDialog(parent ? parent : &window)
    , m_window(window)
    , m_member(window.member())
    , m_dm(dm)
{
    setObjectName(m_member.editorClass);
    setWindowTitle(m_member.editorCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    buildFields();
    buildBottomBar();
    setFixedSize(sizeHint().expandedTo(m_member.editorSize));
    if (m_member.contractMonths) {
        for (const char *name : {"dtpBeginDate", "dtpEndDate"}) {
            if (auto *box = qobject_cast<DateBox *>(m_controls.value(QString::fromLatin1(name))))
                connect(box, &DateBox::changed, this, &EventEditor::recomputeMonths);
        }
    }

    KeyFilter *keys = KeyFilter::install(this);
    keys->onSave([this] {
        if (Button1->isEnabled())
            Button1->click();
    });
    keys->onCancel([this] {
        if (Button2->isEnabled())
            Button2->click();
    });
    // Installed after the Enter filter, so the lookup runs before the focus moves on.
    for (const EventField &f : m_member.fields) {
        if (f.kind == K::EmpCode)
            m_controls.value(f.control)->installEventFilter(this);
    }
}

void EventEditor::buildFields()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    int row = 0;
    int col = 0;
    QList<const EventField *> memos;
    for (const EventField &f : m_member.fields) {
        QWidget *w = nullptr;
        switch (f.kind) {
        case K::Date: {
            auto *d = new QDateEdit(this);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
            w = d;
            break;
        }
        case K::OptDate:
            w = new DateBox(this);
            break;
        case K::EmpCode: {
            auto *c = new ChooserEdit(this);
            connect(c, &ChooserEdit::chooseRequested, this, &EventEditor::cbeCodeButtonClick);
            w = c;
            break;
        }
        case K::DeptPath:
            w = new DeptChooserEdit(this);
            break;
        case K::Dict: {
            auto *c = new CodeComboBox(f.dictType, this);
            c->setEditable(true);
            w = c;
            break;
        }
        case K::Memo: {
            auto *m = new QPlainTextEdit(this);
            m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            m->setTabChangesFocus(true);
            m->setFixedHeight(60);
            w = m;
            memos << &f;
            break;
        }
        case K::Integer: {
            auto *s = new QSpinBox(this);
            s->setRange(-1000000000, 1000000000);
            w = s;
            break;
        }
        case K::Money:
            w = NewMoneyBox(this);
            break;
        case K::CheckText:
        case K::CheckBool:
            w = new QCheckBox(f.caption, this);
            break;
        case K::FilePath: {
            auto *c = new ChooserEdit(this);
            connect(c, &ChooserEdit::chooseRequested, this, [this, c] {
                const QString file = PickOpenFile(this, QStringLiteral("请选择文件"), QString(),
                                                  QStringLiteral("所有文件(*.*)"));
                if (!file.isEmpty())
                    c->setText(file);
            });
            w = c;
            break;
        }
        case K::Text:
        case K::TextDate:
            w = new QLineEdit(this);
            break;
        }
        w->setObjectName(f.control);
        if (f.tinted)
            w->setStyleSheet(Tint);
        if (auto *line = qobject_cast<QLineEdit *>(w); line && f.readOnly) {
            line->setReadOnly(true);
            line->setFocusPolicy(Qt::ClickFocus);   // Enter and Tab pass it by
        }
        m_controls.insert(f.control, w);
        LimitToColumn(w, m_member.table, f.column);
        if (f.kind == K::Memo)
            continue;   // below the short fields, full width

        QWidget *cell = w;
        if (f.kind == K::FilePath) {
            cell = new QWidget(this);
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(w, 1);
            auto *open = new QPushButton(QStringLiteral("打开"), cell);
            open->setObjectName(QStringLiteral("SpeedButton3"));
            h->addWidget(open);
            connect(open, &QPushButton::clicked, this, [w] {
                Desktop::open(static_cast<QLineEdit *>(w)->text().trimmed());
            });
        }
        const bool isCheck = f.kind == K::CheckText || f.kind == K::CheckBool;
        if (!isCheck) {
            auto *label = new QLabel(f.caption, this);
            label->setBuddy(w);
            grid->addWidget(label, row, col * 2, Qt::AlignRight);
        }
        grid->addWidget(cell, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    }
    if (col != 0)
        ++row;
    for (const EventField *f : memos) {
        auto *label = new QLabel(f->caption, this);
        label->setBuddy(m_controls.value(f->control));
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(m_controls.value(f->control), row, 1, 1, 3);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(grid);
    static_cast<QVBoxLayout *>(layout())->addStretch(1);
}

void EventEditor::buildBottomBar()
{
    auto *bar = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    bar->addWidget(CheckBox1);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    const std::pair<NavMove, QStyle::StandardPixmap> moves[] = {{NavFirst, QStyle::SP_MediaSkipBackward},
                                                                {NavPrior, QStyle::SP_MediaSeekBackward},
                                                                {NavNext, QStyle::SP_MediaSeekForward},
                                                                {NavLast, QStyle::SP_MediaSkipForward}};
    const char *names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast"};
    for (const auto &[move, icon] : moves) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(names[move]));
        b->setIcon(style()->standardIcon(icon));
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, m = move] { DBNavigator1Click(m); });
    }
    bar->addWidget(DBNavigator1);
    bar->addStretch(1);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
}

void EventEditor::OpenEditor(int mode)
{
    SetEditMode(mode);
    LoadFields();
    if (QWidget *first = m_controls.value(m_member.firstControl))
        first->setFocus();
    RunModal(this);
}

void EventEditor::SetEditMode(int mode)
{
    m_editMode = mode == 1;
    CheckBox1->setVisible(!m_editMode);
    DBNavigator1->setVisible(m_editMode);
    setWindowTitle(m_editMode ? m_member.changeCaption : m_member.addCaption);
}

void EventEditor::LoadFields()
{
    if (m_editMode)
        loadRecord();
    else
        setStartValues();
}

void EventEditor::setStartValues()
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    const QDate today = QDate::currentDate();
    m_empId = -1;
    for (const EventField &f : m_member.fields) {
        QWidget *w = m_controls.value(f.control);
        switch (f.kind) {
        case K::Date:
            static_cast<QDateEdit *>(w)->setDate(today);
            break;
        case K::OptDate:
            static_cast<DateBox *>(w)->setDate(today);
            static_cast<DateBox *>(w)->setChecked(false);
            break;
        case K::Dict:
            static_cast<QComboBox *>(w)->setEditText(QString());
            break;
        case K::Memo:
            static_cast<QPlainTextEdit *>(w)->clear();
            break;
        case K::Integer:
            static_cast<QSpinBox *>(w)->setValue(0);
            break;
        case K::Money:
            static_cast<QDoubleSpinBox *>(w)->setValue(0);
            break;
        case K::CheckText:
        case K::CheckBool:
            static_cast<QCheckBox *>(w)->setChecked(f.startTicked);
            break;
        default:
            static_cast<QLineEdit *>(w)->setText(f.control == QLatin1String("edtYFamount") ? QStringLiteral("0") : QString());
            break;
        }
    }
}

void EventEditor::loadRecord()
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_empId = m_window.currentValue(QStringLiteral("F_empID")).toLongLong();
    for (const EventField &f : m_member.fields) {
        QWidget *w = m_controls.value(f.control);
        const QVariant v = m_window.currentValue(f.column);
        switch (f.kind) {
        case K::Date: {
            const QDate d = QDate::fromString(DateText(v), QStringLiteral("yyyy-MM-dd"));
            static_cast<QDateEdit *>(w)->setDate(d.isValid() ? d : QDate::currentDate());
            break;
        }
        case K::OptDate:
            static_cast<DateBox *>(w)->setDate(QDate::currentDate());
            static_cast<DateBox *>(w)->setStoredValue(v);
            break;
        case K::Dict:
            static_cast<QComboBox *>(w)->setEditText(v.toString());
            break;
        case K::Memo:
            static_cast<QPlainTextEdit *>(w)->setPlainText(v.toString());
            break;
        case K::Integer:
            static_cast<QSpinBox *>(w)->setValue(v.toInt());
            break;
        case K::Money:
            static_cast<QDoubleSpinBox *>(w)->setValue(v.toDouble());
            break;
        case K::CheckText:
            static_cast<QCheckBox *>(w)->setChecked(v.toString() == f.onText);
            break;
        case K::CheckBool:
            static_cast<QCheckBox *>(w)->setChecked(v.toBool());
            break;
        case K::TextDate:
            static_cast<QLineEdit *>(w)->setText(IsNoDate(v) ? QString() : DateText(v));
            break;
        default:
            static_cast<QLineEdit *>(w)->setText(v.toString());
            break;
        }
    }
}

void EventEditor::recomputeMonths()
{
    if (m_filling)
        return;
    auto *begin = qobject_cast<DateBox *>(m_controls.value(QStringLiteral("dtpBeginDate")));
    auto *end = qobject_cast<DateBox *>(m_controls.value(QStringLiteral("dtpEndDate")));
    auto *months = qobject_cast<QLineEdit *>(m_controls.value(QStringLiteral("edtYFamount")));
    if (!begin || !end || !months || !begin->isChecked() || !end->isChecked())
        return;
    // An end before the start has no length; saving it is refused.
    const std::optional<int> count = ContractMonths(begin->date(), end->date());
    months->setText(count ? QString::number(*count) : QString());
}

QString EventEditor::text(const QString &control) const
{
    QWidget *w = m_controls.value(control);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return QString();
}

void EventEditor::fillFromEmployee(const QVariantMap *row)
{
    if (!row && m_member.keepOnMiss)
        return;
    for (const EventField &f : m_member.fields) {
        if (f.fillFrom.isEmpty())
            continue;
        auto *e = qobject_cast<QLineEdit *>(m_controls.value(f.control));
        if (!e)
            continue;
        const QVariant v = row ? row->value(f.fillFrom.toLower()) : QVariant();
        if (f.kind == K::TextDate)
            e->setText(IsNoDate(v) ? QString() : DateText(v));
        else
            e->setText(v.toString());
    }
    if (!row)
        m_empId = 0;
    else
        m_empId = m_member.pickForgetsId ? -1 : row->value(QStringLiteral("f_id")).toLongLong();
}

bool EventEditor::lookupEmployee(const QString &code, bool prefix)
{
    bool failed = false;
    const std::optional<QVariantMap> row =
        EventStore::findEmployee(m_dm ? m_dm->ADOcnn() : QSqlDatabase(), code, prefix, &failed);
    if (failed) {
        ShowMess(TdmData::OpenFailedText, MessError);
        return false;
    }
    if (!row)
        return false;
    fillFromEmployee(&*row);
    return true;
}

static QString codeControl(const EventMember &m)
{
    for (const EventField &f : m.fields) {
        if (f.kind == K::EmpCode)
            return f.control;
    }
    return QString();
}

void EventEditor::cbeCodeButtonClick()
{
    auto *box = static_cast<QLineEdit *>(m_controls.value(codeControl(m_member)));
    QString code = PickEmployeeCode(this).trimmed();
    if (code.isEmpty())
        code = box->text().trimmed();   // cancelled: the code typed before counts
    if (code.isEmpty())
        return;
    box->setText(code);
    if (!lookupEmployee(code, false))
        fillFromEmployee(nullptr);
}

void EventEditor::cbeCodeEnter()
{
    if (!m_member.enterLookup || !text(m_member.nameControl).trimmed().isEmpty())
        return;
    const QString code = text(codeControl(m_member)).trimmed();
    if (!lookupEmployee(code, m_member.enterPrefix))
        cbeCodeButtonClick();
}

bool EventEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
            cbeCodeEnter();   // the Enter filter then moves the focus on
    }
    return QDialog::eventFilter(watched, event);
}

void EventEditor::DBNavigator1Click(NavMove move)
{
    DataGrid *grid = m_window.grid();
    switch (move) {
    case NavFirst:
        grid->first();
        break;
    case NavPrior:
        grid->prior();
        break;
    case NavNext:
        grid->next();
        break;
    case NavLast:
        grid->last();
        break;
    }
    LoadFields();   // what was typed for the previous record is dropped
}

bool EventEditor::collectValues(QVariantMap &values)
{
    for (const EventField &f : m_member.fields) {
        if (f.column.isEmpty())
            continue;
        QWidget *w = m_controls.value(f.control);
        QVariant v;
        switch (f.kind) {
        case K::Date:
            v = static_cast<QDateEdit *>(w)->date().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case K::OptDate:
            v = static_cast<DateBox *>(w)->storedValue().toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case K::Integer:
            v = static_cast<QSpinBox *>(w)->value();
            break;
        case K::Money:
            v = static_cast<QDoubleSpinBox *>(w)->value();
            break;
        case K::CheckText:
            v = static_cast<QCheckBox *>(w)->isChecked() ? f.onText : f.offText;
            break;
        case K::CheckBool:
            v = static_cast<QCheckBox *>(w)->isChecked();
            break;
        case K::TextDate: {
            const QString t = text(f.control).trimmed();
            if (t.isEmpty()) {
                v = NoDateText;
                break;
            }
            const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) {
                ShowMess(QStringLiteral("%1不是有效的日期（例如 2006-05-10）！").arg(QString(f.caption).remove(u'：')),
                         MessWarning);
                w->setFocus();
                return false;
            }
            v = d.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        }
        default:
            v = f.exact ? text(f.control) : text(f.control).trimmed();
            break;
        }
        values.insert(f.param, v);
    }
    return true;
}

bool EventEditor::Button1Click()
{
    const qint64 recordId = m_editMode ? m_window.currentId() : 0;
    if (text(m_member.nameControl).trimmed().isEmpty()) {
        ShowMess(QStringLiteral("当前员工名称不能为空！"), MessInfo);
        m_controls.value(m_member.nameControl)->setFocus();
        return false;
    }
    QVariantMap values;
    if (!collectValues(values))
        return false;
    if (const QString why = EventStore::refusal(m_member, values); !why.isEmpty()) {
        ShowMess(why, MessWarning);
        return false;
    }
    if (const QString question = EventStore::doubt(m_member, values); !question.isEmpty()) {
        if (ShowMess(question, MessQuestion) != MessYes)
            return false;
    }
    const QSqlDatabase db = m_dm ? m_dm->ADOcnn() : QSqlDatabase();
    const QString code = text(codeControl(m_member)).trimmed();
    const QString name = text(m_member.nameControl).trimmed();
    const qint64 empId = EventStore::resolveEmployee(db, m_member, m_empId, code, name);
    if (empId <= 0) {
        // An event must belong to an employee.
        ShowMess(m_member.idByCodeOnly
                     ? QStringLiteral("找不到编号为“%1”的员工，请重新选择员工！").arg(code)
                     : QStringLiteral("找不到编号为“%1”、名称为“%2”的员工，请重新选择员工！").arg(code, name),
                 MessWarning);
        return false;
    }
    values.insert(QStringLiteral(":empID"), empId);

    QString notice;
    QString why;
    const qint64 saved = EventStore::save(db, m_member, recordId, values, &why, &notice);
    if (saved <= 0) {
        ShowMess(SaveFailureText(m_member.table, why, SaveFailedText), MessError);
        return false;
    }
    m_window.reopenAndLocate(saved);
    if (!notice.isEmpty())
        ShowMess(notice, MessInfo);   // an older record: the employee follows the newest
    if (m_editMode || !CheckBox1->isChecked()) {
        accept();
        return true;
    }
    setStartValues();
    if (QWidget *first = m_controls.value(m_member.firstControl))
        first->setFocus();
    return true;
}
