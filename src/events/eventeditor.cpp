#include "events/eventeditor.h"

#include "base/showmess.h"
#include "db/fieldcaptions.h"
#include "db/tdmdata.h"
#include "db/writetransaction.h"
#include "events/eventmember.h"
#include "events/eventstore.h"
#include "personnel/contractlaw.h"
#include "widgets/chooseredit.h"
#include "widgets/employeepicker.h"
#include "widgets/keyfilter.h"
#include "widgets/modal.h"
#include "widgets/recordform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EventEditor::EventEditor(const EventMember &member, RecordCursor &records, TdmData *dm, QWidget *parent)
    : QDialog(parent)
    , m_member(member)
    , m_records(records)
    , m_dm(dm)
{
    setObjectName(m_member.editorClass);
    setWindowTitle(m_member.editorCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    m_form = new RecordForm(m_member.fields, m_member.table, FormLooks(), this);
    layout->addLayout(m_form->grid());
    layout->addStretch(1);
    if (auto *code = qobject_cast<ChooserEdit *>(control(codeControl())))
        connect(code, &ChooserEdit::chooseRequested, this, &EventEditor::cbeCodeButtonClick);
    buildBottomBar();
    setFixedSize(sizeHint().expandedTo(m_member.editorSize));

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
    if (QWidget *code = control(codeControl()))
        code->installEventFilter(this);
}

QWidget *EventEditor::control(const QString &name) const
{
    return m_form->control(name);
}

QString EventEditor::codeControl() const
{
    for (const FieldSpec &f : m_member.fields) {
        if (f.kind == FieldKind::EmpCode)
            return f.control;
    }
    return QString();
}

void EventEditor::buildBottomBar()
{
    auto *bar = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("连续新增"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    bar->addWidget(CheckBox1);

    DBNavigator1 = RecordForm::newNavigator(this, [this](RecordCursor::Move move) { DBNavigator1Click(NavMove(move)); });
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
    if (QWidget *first = control(m_member.firstControl))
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
    m_empId = -1;
    m_form->clear();
    m_loadedVersion = 0;
    m_loaded = m_form->snapshot();
}

void EventEditor::loadRecord()
{
    m_empId = m_records.currentValue(QStringLiteral("F_empID")).toLongLong();
    m_form->load([this](const QString &column) { return m_records.currentValue(column); });
    m_loadedVersion = m_records.currentValue(WriteTransaction::VersionColumn).toLongLong();
    m_loaded = m_form->snapshot();
}

QString EventEditor::text(const QString &control) const
{
    return m_form->text(control);
}

void EventEditor::fillFromEmployee(const QVariantMap *row)
{
    if (!row && m_member.keepOnMiss)
        return;
    for (const FieldSpec &f : m_member.fields) {
        if (!f.fillFrom.isEmpty() && qobject_cast<QLineEdit *>(control(f.control)))
            m_form->load(f, row ? row->value(f.fillFrom.toLower()) : QVariant());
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

void EventEditor::cbeCodeButtonClick()
{
    auto *box = static_cast<QLineEdit *>(control(codeControl()));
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
    const QString code = text(codeControl()).trimmed();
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
    m_records.moveTo(RecordCursor::Move(move));
    LoadFields();   // what was typed for the previous record is dropped
}

bool EventEditor::Button1Click()
{
    const qint64 recordId = m_editMode ? m_records.currentId() : 0;
    if (text(m_member.nameControl).trimmed().isEmpty()) {
        ShowMess(QStringLiteral("当前员工名称不能为空！"), MessInfo);
        control(m_member.nameControl)->setFocus();
        return false;
    }
    QVariantMap values;
    if (!m_form->read(values, &FieldSpec::param))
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
    const QString code = text(codeControl()).trimmed();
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
    if (const QStringList &law = m_member.contractLawParams; law.size() == 3) {
        const QString question = ContractLaw::question(db, empId, recordId, values.value(law[0]).toString(),
                                                       values.value(law[1]), values.value(law[2]));
        if (!question.isEmpty() && ShowMess(question, MessQuestion) != MessYes)
            return false;
    }
    values.insert(WriteTransaction::LoadedVersionKey, m_loadedVersion);

    QString notice;
    QString why;
    const qint64 saved = EventStore::save(db, m_member, recordId, values, &why, &notice);
    if (saved <= 0 && why == WriteTransaction::RowChangedText) {
        const QString typedCode = text(codeControl());
        m_form->reloadAfterConflict(db, m_member.table, recordId, &m_loaded, &m_loadedVersion);
        if (text(codeControl()) != typedCode)
            m_empId = -1;   // the other workstation's employee: found again by the code shown
        return false;
    }
    if (saved <= 0) {
        ShowMess(SaveFailureText(m_member.table, why, SaveFailedText), MessError);
        return false;
    }
    m_records.reopenAndLocate(saved);
    if (!notice.isEmpty())
        ShowMess(notice, MessInfo);   // an older record: the employee follows the newest
    if (m_editMode || !CheckBox1->isChecked()) {
        accept();
        return true;
    }
    setStartValues();
    if (QWidget *first = control(m_member.firstControl))
        first->setFocus();
    return true;
}
