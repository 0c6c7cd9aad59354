#include "widgets/recordform.h"

#include "base/contractmonths.h"
#include "base/nodate.h"
#include "base/showmess.h"
#include "db/rowmerge.h"
#include "db/rowversion.h"
#include "db/writetransaction.h"
#include "widgets/chooseredit.h"
#include "widgets/codecombobox.h"
#include "widgets/columnlengths.h"
#include "widgets/datebox.h"
#include "widgets/desktop.h"
#include "widgets/filedialogs.h"
#include "widgets/moneybox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

using K = FieldKind;

namespace {

const QString Tint = QStringLiteral("background-color: #E0FFFF;");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

bool isCheck(K kind)
{
    return kind == K::CheckText || kind == K::CheckBool;
}

} // namespace

RecordForm::RecordForm(const QVector<FieldSpec> &fields, const QString &table, const FormLooks &looks, QWidget *owner)
    : QObject(owner)
    , m_fields(fields)
    , m_looks(looks)
    , m_owner(owner)
    , m_grid(new QGridLayout)
{
    m_grid->setHorizontalSpacing(looks.captionSpacing);
    m_grid->setVerticalSpacing(6);
    int row = 0;
    int col = 0;
    QList<const FieldSpec *> below;
    for (const FieldSpec &f : m_fields) {
        QWidget *cell = make(f);
        QWidget *box = m_controls.value(f.control);
        if (f.tinted)
            box->setStyleSheet(Tint);
        if (auto *line = qobject_cast<QLineEdit *>(box); line && f.readOnly) {
            line->setReadOnly(true);
            line->setFocusPolicy(Qt::ClickFocus);   // Enter and Tab pass it by
        }
        LimitToColumn(box, table, f.column);

        const bool memo = f.kind == K::Memo;
        if (memo && looks.memosBelow) {
            below << &f;
            continue;
        }
        if (memo || (f.kind == K::FilePath && looks.fileRow)) {
            // Across the form, on a row of its own.
            if (col != 0) {
                ++row;
                col = 0;
            }
            auto *label = new QLabel(f.caption, owner);
            m_grid->addWidget(label, row, 0, memo ? Qt::AlignRight | Qt::AlignTop : Qt::AlignRight);
            m_grid->addWidget(cell, row, 1, 1, 3);
            if (memo)
                m_grid->setRowStretch(row, 1);
            label->setBuddy(cell);
            ++row;
            continue;
        }
        if (!isCheck(f.kind)) {
            auto *label = new QLabel(f.caption, owner);
            label->setBuddy(box);
            m_grid->addWidget(label, row, col * 2, Qt::AlignRight);
        }
        m_grid->addWidget(cell, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    }
    if (col != 0)
        ++row;
    for (const FieldSpec *f : below) {
        auto *label = new QLabel(f->caption, owner);
        label->setBuddy(m_controls.value(f->control));
        m_grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        m_grid->addWidget(m_controls.value(f->control), row, 1, 1, 3);
        ++row;
    }
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);

    for (const FieldSpec &f : m_fields) {
        if (f.monthsFrom.isEmpty())
            continue;
        for (const QString &name : {f.monthsFrom, f.monthsTo}) {
            if (auto *date = qobject_cast<DateBox *>(control(name)))
                connect(date, &DateBox::changed, this, [this, &f] { followMonths(f); });
        }
    }
}

QWidget *RecordForm::newNavigator(QWidget *parent, const std::function<void(RecordCursor::Move)> &moved)
{
    auto *navigator = new QWidget(parent);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    struct Button {
        RecordCursor::Move move;
        const char *name;
        const char *tip;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {{RecordCursor::First, "nbFirst", "第一条", QStyle::SP_MediaSkipBackward},
                              {RecordCursor::Prior, "nbPrior", "上一条", QStyle::SP_MediaSeekBackward},
                              {RecordCursor::Next, "nbNext", "下一条", QStyle::SP_MediaSeekForward},
                              {RecordCursor::Last, "nbLast", "最后一条", QStyle::SP_MediaSkipForward}};
    for (const Button &b : buttons) {
        auto *button = new QToolButton(navigator);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(navigator->style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, navigator, [moved, move = b.move] { moved(move); });
    }
    return navigator;
}

QWidget *RecordForm::make(const FieldSpec &f)
{
    QWidget *w = nullptr;
    switch (f.kind) {
    case K::Date:
        if (m_looks.tickedDates) {
            auto *box = new DateBox(m_owner);
            box->setChecked(true);   // always set: no tick to clear
            box->checkBox()->hide();
            w = box;
        } else {
            auto *d = new QDateEdit(m_owner);
            d->setDisplayFormat(DateFormat);
            d->setCalendarPopup(true);
            w = d;
        }
        break;
    case K::OptDate:
        w = new DateBox(m_owner);
        break;
    case K::EmpCode:
        w = new ChooserEdit(m_owner);   // the editor answers its button
        break;
    case K::DeptPath:
        w = new DeptChooserEdit(m_owner);
        break;
    case K::Dict: {
        auto *c = new CodeComboBox(f.category, m_owner);
        if (m_looks.comboWidth > 0)
            c->setMinimumWidth(m_looks.comboWidth);
        w = c;
        break;
    }
    case K::Memo: {
        auto *m = new QPlainTextEdit(m_owner);
        m->setTabChangesFocus(true);
        if (m_looks.memosBelow) {
            m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            m->setFixedHeight(60);
        } else {
            m->setMinimumHeight(48);
        }
        w = m;
        break;
    }
    case K::Integer: {
        auto *s = new QSpinBox(m_owner);
        s->setRange(-m_looks.integerLimit, m_looks.integerLimit);
        w = s;
        break;
    }
    case K::Money:
        w = NewMoneyBox(m_owner);
        break;
    case K::CheckText:
    case K::CheckBool:
        w = new QCheckBox(f.caption, m_owner);
        break;
    case K::FilePath:
        return makeFileBox(f);
    case K::Text:
    case K::TextDate:
        w = new QLineEdit(m_owner);
        break;
    }
    w->setObjectName(f.control);
    m_controls.insert(f.control, w);
    return w;
}

QWidget *RecordForm::makeFileBox(const FieldSpec &f)
{
    const QString name = f.control;
    if (m_looks.fileRow) {
        // The name box carries the field's name; the buttons sit beside it.
        auto *holder = new QWidget(m_owner);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto *path = new QLineEdit(holder);
        path->setObjectName(name);
        auto *browse = new QToolButton(holder);
        browse->setObjectName(QStringLiteral("btnBrowse"));
        browse->setText(QStringLiteral("..."));
        auto *open = new QPushButton(QStringLiteral("打开"), holder);
        open->setObjectName(QStringLiteral("btnOpenFile"));
        open->setAutoDefault(false);
        row->addWidget(path, 1);
        row->addWidget(browse);
        row->addWidget(open);
        connect(browse, &QToolButton::clicked, this, [this, name] { browseFile(name); });
        connect(open, &QPushButton::clicked, this, [this, name] { openFile(name); });
        holder->setFocusProxy(path);
        m_controls.insert(name + QStringLiteral("Row"), holder);
        m_controls.insert(name, path);
        return holder;
    }
    auto *path = new ChooserEdit(m_owner);
    path->setObjectName(name);
    m_controls.insert(name, path);
    connect(path, &ChooserEdit::chooseRequested, this, [this, name] { browseFile(name); });
    auto *cell = new QWidget(m_owner);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(path, 1);
    auto *open = new QPushButton(QStringLiteral("打开"), cell);
    open->setObjectName(QStringLiteral("SpeedButton3"));
    h->addWidget(open);
    connect(open, &QPushButton::clicked, this, [this, name] { openFile(name); });
    return cell;
}

void RecordForm::browseFile(const QString &control)
{
    auto *path = qobject_cast<QLineEdit *>(this->control(control));
    // "(*)" last: on this desktop "*.*" alone would hide files without an extension.
    const QString picked = PickOpenFile(m_owner, QStringLiteral("请选择文件"), QFileInfo(path->text().trimmed()).path(),
                                        QStringLiteral("所有文件(*.*) (*)"));
    if (!picked.isEmpty())
        path->setText(QDir::toNativeSeparators(picked));
}

void RecordForm::openFile(const QString &control) const
{
    const QString file = text(control).trimmed();
    if (!file.isEmpty())
        Desktop::open(QFileInfo(file).absoluteFilePath());
}

QWidget *RecordForm::chainTabOrder()
{
    QWidget *previous = nullptr;
    for (const FieldSpec &f : m_fields) {
        QWidget *focus = control(f.control);
        if (previous)
            QWidget::setTabOrder(previous, focus);
        previous = focus;
        if (QWidget *row = control(f.control + QStringLiteral("Row"))) {
            const auto buttons = row->findChildren<QAbstractButton *>();
            for (QAbstractButton *b : buttons) {
                QWidget::setTabOrder(previous, b);
                previous = b;
            }
        }
    }
    return previous;
}

QString RecordForm::text(const QString &control) const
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

void RecordForm::clear()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    const QDate today = QDate::currentDate();
    for (const FieldSpec &f : std::as_const(m_fields)) {
        QWidget *w = control(f.control);
        switch (f.kind) {
        case K::Date:
            if (auto *box = qobject_cast<DateBox *>(w))
                box->setDate(today);
            else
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
        case K::Text:
        case K::TextDate:
        case K::EmpCode:
        case K::DeptPath:
        case K::FilePath:
            static_cast<QLineEdit *>(w)->setText(f.startText);
            break;
        }
    }
}

void RecordForm::load(const std::function<QVariant(const QString &column)> &stored)
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    for (const FieldSpec &f : std::as_const(m_fields))
        load(f, stored(f.column));
}

void RecordForm::load(const FieldSpec &f, const QVariant &v)
{
    QWidget *w = control(f.control);
    switch (f.kind) {
    case K::Date: {
        const QDate d = QDate::fromString(DateText(v), DateFormat);
        const QDate shown = d.isValid() ? d : QDate::currentDate();
        if (auto *box = qobject_cast<DateBox *>(w))
            box->setDate(shown);
        else
            static_cast<QDateEdit *>(w)->setDate(shown);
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
    case K::Text:
    case K::EmpCode:
    case K::DeptPath:
    case K::FilePath:
        static_cast<QLineEdit *>(w)->setText(v.toString());
        break;
    }
}

QVariant RecordForm::value(const FieldSpec &f) const
{
    QWidget *w = control(f.control);
    switch (f.kind) {
    case K::Date:
        if (auto *box = qobject_cast<DateBox *>(w))
            return box->date().toString(DateFormat);
        return static_cast<QDateEdit *>(w)->date().toString(DateFormat);
    case K::OptDate:
        return static_cast<DateBox *>(w)->storedValue().toString(DateFormat);
    case K::Integer:
        return static_cast<QSpinBox *>(w)->value();
    case K::Money:
        return static_cast<QDoubleSpinBox *>(w)->value();
    case K::CheckText:
        return static_cast<QCheckBox *>(w)->isChecked() ? f.onText : f.offText;
    case K::CheckBool:
        return static_cast<QCheckBox *>(w)->isChecked();
    case K::TextDate: {
        const QString t = text(f.control).trimmed();
        if (t.isEmpty())
            return NoDateText;
        const QDate d = QDate::fromString(t, DateFormat);
        return d.isValid() ? QVariant(d.toString(DateFormat)) : QVariant();
    }
    case K::Text:
    case K::EmpCode:
    case K::DeptPath:
    case K::Dict:
    case K::Memo:
    case K::FilePath:
        break;
    }
    return f.exact ? text(f.control) : text(f.control).trimmed();
}

bool RecordForm::read(QVariantMap &values, QString FieldSpec::*key) const
{
    for (const FieldSpec &f : m_fields) {
        if (f.column.isEmpty())
            continue;
        const QVariant v = value(f);
        if (!v.isValid()) {
            ShowMess(QStringLiteral("%1不是有效的日期（例如 2006-05-10）！").arg(QString(f.caption).remove(u'：')),
                     MessWarning);
            control(f.control)->setFocus();
            return false;
        }
        values.insert(f.*key, v);
    }
    return true;
}

QVariantMap RecordForm::snapshot() const
{
    QVariantMap out;
    for (const FieldSpec &f : m_fields) {
        if (!f.column.isEmpty())
            out.insert(f.column, value(f));
    }
    return out;
}

QStringList RecordForm::reload(const QVariantMap &loaded, const std::function<QVariant(const QString &column)> &stored,
                               QVariantMap *storedValues)
{
    const QVariantMap typed = snapshot();
    const QScopedValueRollback<bool> loading(m_loading, true);
    for (const FieldSpec &f : std::as_const(m_fields)) {
        if (!f.column.isEmpty())
            load(f, stored(f.column));
    }
    // Compared as the form shows them, so that what the form itself tidies is no change.
    const QVariantMap now = snapshot();
    const RowMerge merge(loaded, typed, now);
    QStringList captions;
    for (const FieldSpec &f : std::as_const(m_fields)) {
        if (merge.kept().contains(f.column))
            load(f, typed.value(f.column));
        else if (merge.collided().contains(f.column))
            captions << QString(f.caption).remove(u'：').remove(u' ');
    }
    if (storedValues)
        *storedValues = now;
    return captions;
}

bool RecordForm::reloadAfterConflict(const QSqlDatabase &db, const QString &table, qint64 id, QVariantMap *loaded,
                                     qint64 *version)
{
    if (!RowMerge::askReload())
        return false;
    QString error;
    const std::optional<QVariantMap> row = RowVersion::readRow(db, table, id, &error);
    if (!row) {
        ShowMess(error.isEmpty() ? WriteTransaction::RowGoneText : error, MessError);
        return false;
    }
    const QStringList collided =
        reload(*loaded, [&row](const QString &column) { return row->value(column.toLower()); }, loaded);
    *version = row->value(WriteTransaction::VersionColumn.toLower()).toLongLong();
    RowMerge::tellCollided(collided);
    return true;
}

void RecordForm::followMonths(const FieldSpec &f)
{
    if (m_loading)
        return;
    auto *begin = qobject_cast<DateBox *>(control(f.monthsFrom));
    auto *end = qobject_cast<DateBox *>(control(f.monthsTo));
    auto *months = qobject_cast<QLineEdit *>(control(f.control));
    if (!begin || !end || !months || !begin->isChecked() || !end->isChecked())
        return;
    // An end before the start has no length; saving it is refused.
    const std::optional<int> count = ContractMonths(begin->date(), end->date());
    months->setText(count ? QString::number(*count) : QString());
}

QWidget *RecordForm::endBeforeStart() const
{
    for (const FieldSpec &f : m_fields) {
        if (f.monthsFrom.isEmpty())
            continue;
        const auto *begin = qobject_cast<DateBox *>(control(f.monthsFrom));
        auto *end = qobject_cast<DateBox *>(control(f.monthsTo));
        if (begin && end && begin->isChecked() && end->isChecked() && !ContractMonths(begin->date(), end->date()))
            return end;
    }
    return nullptr;
}
