#include "personnel/history/tfrmhistoryedit.h"

#include "base/contractmonths.h"
#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "db/writetransaction.h"
#include "personnel/contractlaw.h"
#include "personnel/history/employeesummary.h"
#include "personnel/history/historystore.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"
#include "widgets/recordcursor.h"
#include "widgets/recordform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SaveFailedText = QStringLiteral("保存失败，请检测数据库连接！");

// Multi-line and path fields across the form in their place, dates as date
// boxes whose tick is hidden when the date is always set.
FormLooks historyLooks()
{
    FormLooks looks;
    looks.captionSpacing = 8;
    looks.memosBelow = false;
    looks.tickedDates = true;
    looks.integerLimit = 999999;
    looks.fileRow = true;
    looks.comboWidth = 130;
    return looks;
}

} // namespace

TfrmHistoryEdit::TfrmHistoryEdit(const HistoryMember &member, RecordCursor *records, EmployeeValue employee,
                                 QWidget *parent)
    : QDialog(parent)
    , memList(new QPlainTextEdit(this))
    , DBNavigator1(RecordForm::newNavigator(this, [this](RecordCursor::Move move) { DBNavigator1Click(move); }))
    , CheckBox1(new QCheckBox(QStringLiteral("连续新增"), this))
    , Button1(new QPushButton(QStringLiteral("确定"), this))
    , Button2(new QPushButton(QStringLiteral("取消"), this))
    , m_member(member)
    , m_records(records)
    , m_employee(std::move(employee))
{
    setObjectName(member.className);
    setWindowTitle(member.caption);
    memList->setObjectName(QStringLiteral("memList"));
    memList->setReadOnly(true);
    memList->setFocusPolicy(Qt::NoFocus);
    memList->setFixedWidth(210);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    // Short fields two to a row, multi-line and path fields across the form.
    m_form = new RecordForm(member.fields, member.table, historyLooks(), this);
    QGridLayout *form = m_form->grid();
    // The bottom bar is made first: the tab order is set explicitly.
    QWidget *previous = m_form->chainTabOrder();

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
}

QWidget *TfrmHistoryEdit::control(const QString &name) const
{
    return m_form->control(name);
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
    if (fromList && m_records && m_records->currentId() > 0) {
        m_form->load([this](const QString &column) { return m_records->currentValue(column); });
        m_loadedVersion = m_records->currentValue(WriteTransaction::VersionColumn).toLongLong();
    } else {
        m_form->clear();
        m_loadedVersion = 0;
    }
    m_loaded = m_form->snapshot();
}

QVariantMap TfrmHistoryEdit::fieldValues() const
{
    QVariantMap values;
    m_form->read(values, &FieldSpec::column);   // no text dates here: nothing to refuse
    return values;
}

bool TfrmHistoryEdit::Button1Click()
{
    if (!m_records)
        return false;
    qint64 id = 0;
    if (m_editMode) {
        id = m_records->currentId();
        if (id <= 0)
            return false;
    }
    if (!m_member.requiredControl.isEmpty()) {
        const FieldSpec *f = m_member.field(m_member.requiredControl);
        if (f && m_form->value(*f).toString().isEmpty()) {
            ShowMess(m_member.requiredMessage, MessInfo);
            control(f->control)->setFocus();
            return false;
        }
    }
    if (QWidget *end = m_form->endBeforeStart()) {
        ShowMess(ContractEndBeforeBeginText, MessWarning);
        end->setFocus();
        return false;
    }

    QVariantMap employee;
    for (const char *field : {"F_ID", "F_code", "F_name", "F_dept"})
        employee.insert(QString::fromLatin1(field), m_employee(QString::fromLatin1(field)));
    if (const QStringList &law = m_member.contractLawColumns; law.size() == 3) {
        const QVariantMap typed = fieldValues();
        const QString question = ContractLaw::question(m_db, employee.value(QStringLiteral("F_ID")).toLongLong(), id,
                                                       typed.value(law[0]).toString(), typed.value(law[1]),
                                                       typed.value(law[2]));
        if (!question.isEmpty() && ShowMess(question, MessQuestion) != MessYes)
            return false;
    }
    QString notice;
    QString why;
    QVariantMap values = fieldValues();
    values.insert(WriteTransaction::LoadedVersionKey, m_loadedVersion);
    const qint64 saved = HistoryStore::save(m_db, m_member, id, values, employee, &why, &notice);
    if (saved == 0 && why == WriteTransaction::RowChangedText) {
        m_form->reloadAfterConflict(m_db, m_member.table, id, &m_loaded, &m_loadedVersion);
        return false;
    }
    if (saved == 0) {
        ShowMess(SaveFailureText(m_member.table, why, SaveFailedText), MessError);
        return false;
    }

    m_records->reopenAndLocate(saved);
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
    if (!m_records || button < RecordCursor::First || button > RecordCursor::Last)
        return;
    m_records->moveTo(RecordCursor::Move(button));
    LoadFields(true);
}
