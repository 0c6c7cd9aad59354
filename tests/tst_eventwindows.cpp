// The event management windows and their editors, driven through their
// handlers and controls with ShowMess, the picker and modal windows answered.
#include "base/apppaths.h"
#include "base/globals.h"
#include "base/nodate.h"
#include "db/tdmdata.h"
#include "events/eventcommands.h"
#include "events/eventeditor.h"
#include "events/eventmanwindow.h"
#include "events/eventmember.h"
#include "events/eventstore.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/mainhub.h"
#include "report/reportdocument.h"
#include "report/reportpreview.h"
#include "report/reportrenderer.h"
#include "testdatabase.h"
#include "widgets/datebox.h"
#include "widgets/employeepicker.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Tests the event management windows and their editors against a new TestDatabase for each test.
// init seeds three employees in Finance: 1001 and 1002 working, 3001 resigned. Each test adds
// event rows with insertEvent or EventStore::save, opens a window with FormShow, drives controls
// found by object name, then checks the count text, the current row and the stored rows. Modal
// dialogs, the employee picker and the editor runner are replaced through global seams, and a
// Seams instance clears them at scope end; MessageSpy records and answers messages.
// commandsOpenTheirWindows runs ConnectEventCommands against a stub hub.
const QString Finance = QStringLiteral("\\\\总公司\\财务部");
// Destination department for the transfer tests; Finance is where insertEmployee puts every seeded
// employee.
const QString Personnel = QStringLiteral("\\\\总公司\\人事部");

// Restores a seam when the test ends.
struct Seams {
    // Tests declare Seams first, so it is destroyed last, after the locals its handlers capture by
    // reference. Clearing the three seams here keeps a later test from calling a handler bound to
    // a finished test's locals.
    ~Seams()
    {
        SetModalHandler({});
        SetEmployeePicker({});
        EventManWindow::SetEditorRunner({});
    }
};

// Duty and archive code are fixed for every seeded employee, and resigned is stored in F_useFlag.
// The tests expect 1001 and 1002 to get employee ids 1 and 2, in the order init inserts them (see
// editorRefusals and changeModeAndNavigator).
bool insertEmployee(const TestDatabase &t, const QString &code, const QString &name, bool resigned)
{
    // Named placeholders are bound from the map; the resigned flag is bound as a bool.
    return t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_dept,F_duty,F_DAcode,F_useFlag) "
                                 "values(:c,:n,:d,'职员','DA-1',:r)"),
                  {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name}, {QStringLiteral(":d"), Finance},
                   {QStringLiteral(":r"), resigned}});
}

// One record of the member for employee 1 (1001 张三) on the day.
bool insertEvent(const TestDatabase &t, const EventMember &m, const QDate &day, const QString &code = QStringLiteral("1001"),
                 const QString &name = QStringLiteral("张三"))
{
    // The PX table has a from and a to date and names its columns F_EmpCode and F_EmpName. Other
    // members have one date column: the last dot-separated part of dateColumn, so "a.F_x" gives
    // "F_x".
    const bool px = m.letter == QLatin1String("PX");
    QString dateColumns = px ? QStringLiteral("F_fromDate,F_toDate") : m.dateColumn.section(u'.', -1);
    QString dateValues = px ? QStringLiteral(":d,:d") : QStringLiteral(":d");
    // F_empID is always 1, whatever code is passed, so rows for 1002 or 3001 still point at
    // employee 1 and differ only in code and name. For PX, :d is bound once and fills both dates.
    const QString sql = QStringLiteral("insert into %1(F_empID,%2,%3,%4) values(1,:c,:n,%5)")
                            .arg(m.table, px ? QStringLiteral("F_EmpCode") : QStringLiteral("F_code"),
                                 px ? QStringLiteral("F_EmpName") : QStringLiteral("F_name"), dateColumns, dateValues);
    QString why;
    // why receives the database error, and the warning prints it so a failed insert shows its
    // reason before the caller's QVERIFY fails.
    const bool ok = t.exec(sql, {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name}, {QStringLiteral(":d"), day}}, &why);
    if (!ok)
        qWarning("%s", qPrintable(why));
    return ok;
}

// The main window as the commands see it: only the command table matters here.
class CommandHub : public MainHub
{
public:
    // Every override except setHandler returns an empty value or does nothing; the event commands
    // only need to register their handlers.
    QWidget *mainWindow() override { return nullptr; }
    QAction *command(const QString &) const override { return nullptr; }
    // insert replaces an earlier handler of the same name, so handlers.size() counts distinct
    // command names.
    void setHandler(const QString &name, std::function<void()> handler) override { handlers.insert(name, handler); }
    DataGrid *employeeGrid() const override { return nullptr; }
    int employeeCount() const override { return 0; }
    qint64 currentEmployeeId() const override { return 0; }
    QVariant currentEmployeeValue(const QString &) const override { return {}; }
    QList<qint64> selectedEmployeeIds() const override { return {}; }
    void RefreshEmployees() override {}
    bool locateEmployee(qint64) override { return false; }
    bool moveEmployee(Move) override { return false; }
    void onCurrentEmployeeChanged(QObject *, std::function<void()>) override {}
    void reloadDepartments() override {}
    void setHistoryArea(QWidget *) override {}
    void setEmployeeEditor(std::function<void(int)>) override {}
    void onFirstShown(std::function<void()>) override {}

    // Filled by ConnectEventCommands; commandsOpenTheirWindows calls these functions directly in
    // place of triggering actions.
    QHash<QString, std::function<void()>> handlers;
};

// findChild searches all descendants by object name and returns null if no child has that name and
// type. A renamed control therefore shows up as a failed QVERIFY or a null dereference.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// QTest runs each private slot as a test case, with init before it and cleanup after it; a slot
// ending in _data supplies rows to the slot of the same name.
class TestEventWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithStartConditions_data();
    void opensWithStartConditions();
    void emptyMonthSaysSo();
    void valueListControls_data();
    void valueListControls();
    void typingRecomposes();
    void dropDownQueryTypes();
    void deleteRemovesCurrentRowById();
    void navigationButtons();
    void transferEditorMovesEmployee();
    void backdatedTransferKeepsTheNewer();
    void continuousAdd();
    void editorRefusals();
    void contractEditorCountsMonths();
    void enterLooksTheEmployeeUp();
    void changeModeAndNavigator();
    void reportCaptions();
    void layoutKeptUnderKey();
    void editOnEmptyList();
    void editorKeys();
    void commandsOpenTheirWindows();

private:
    // Recreated by init for each test, so no rows carry over between tests.
    std::unique_ptr<TestDatabase> m_db;
    // Built after the database and reset before it in cleanup.
    std::unique_ptr<TdmData> m_dm;
};

void TestEventWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    // A failed QVERIFY in init returns from init and fails the current test, with the database
    // error as the message.
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    m_dm = std::make_unique<TdmData>();
    // Insertion order matters: later checks expect employee ids 1 and 2 for these two.
    QVERIFY(insertEmployee(*m_db, QStringLiteral("1001"), QStringLiteral("张三"), false));
    QVERIFY(insertEmployee(*m_db, QStringLiteral("1002"), QStringLiteral("李四"), false));
    // The resigned employee lets tests see which windows list resigned employees' records.
    QVERIFY(insertEmployee(*m_db, QStringLiteral("3001"), QStringLiteral("赵六"), true));
}

void TestEventWindows::cleanup()
{
    // Reverse of the creation order in init.
    m_dm.reset();
    m_db.reset();
}

void TestEventWindows::opensWithStartConditions_data()
{
    QTest::addColumn<QString>("member");
    // One row per member, named by its letter.
    for (const EventMember &m : EventMembers::all())
        QTest::newRow(qPrintable(m.letter)) << m.letter;
}

// At opening a window lists this month's records up to today (the transfer
// window: every transfer of working employees).
void TestEventWindows::opensWithStartConditions()
{
    QFETCH(QString, member);
    // Letters come from EventMembers::all(), so the lookup finds a member and the dereference is
    // valid.
    const EventMember &m = *EventMembers::find(member);
    const QDate today = QDate::currentDate();
    // Day before the first of this month. For 2025-03-15 that is 2025-03-01 minus one day,
    // 2025-02-28, which is outside this month's range.
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-1);
    QVERIFY(insertEvent(*m_db, m, today));
    QVERIFY(insertEvent(*m_db, m, lastMonth));
    // Dated today, but for the resigned employee 3001.
    QVERIFY(insertEvent(*m_db, m, today, QStringLiteral("3001"), QStringLiteral("赵六")));   // resigned

    EventManWindow w(m, m_dm.get());
    w.FormShow();
    QCOMPARE(w.objectName(), m.windowClass);
    QCOMPARE(w.windowTitle(), m.caption);
    auto *from = child<DateBox>(&w, "dtpFromDate");
    QCOMPARE(from->isChecked(), m.pickersTicked);
    // The from box holds this month's first day even when it starts unticked.
    QCOMPARE(from->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(child<DateBox>(&w, "dtpToDate")->date(), today);
    // Resigned employees' records count where the window shows every record.
    const bool everyone = m.letter == QLatin1String("KH") || m.letter == QLatin1String("QC") || m.letter == QLatin1String("TX");
    // With ticked pickers only today's working record counts (1); unticked, last month's counts
    // too (2). KH, QC and TX add the resigned record. For example, ticked and KH gives 1+1=2;
    // unticked and HT gives 2.
    const int expected = (m.pickersTicked ? 1 : 2) + (everyone ? 1 : 0);
    QCOMPARE(w.countText(), QStringLiteral("记录数：%1").arg(expected));
    QCOMPARE(w.QryTable()->rowCount(), expected);
    auto *type = child<QComboBox>(&w, "ComboBox1");
    // Value-list windows start with the search type at the 未选择 entry and the list type at the
    // member's first type. The others start with no search type and the second drop-down hidden.
    if (m.variant == EventVariant::ValueList) {
        QCOMPARE(type->currentText(), QStringLiteral("--未选择--"));
        QVERIFY(child<QWidget>(&w, "vleList"));
        QCOMPARE(child<QComboBox>(&w, "cbbListType")->currentText(), m.listTypes.first().caption);
    } else {
        QCOMPARE(type->currentIndex(), -1);
        QVERIFY(child<QComboBox>(&w, "ComboBox2")->isHidden());
    }
    // Members with a status choice start on the first radio button.
    if (m.statusChoice)
        QVERIFY(child<QRadioButton>(&w, "RadioGroup1_0")->isChecked());
    // QVERIFY2 reports the missing button's name.
    for (const char *name : {"tbNew", "tbEdit", "tbDel", "tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbset",
                             "ToolButton1", "tbExit"})
        QVERIFY2(child<QToolButton>(&w, name), name);
}

// A month without records says so over the list, and unticking the dates
// shows the older records.
void TestEventWindows::emptyMonthSaysSo()
{
    const EventMember &m = *EventMembers::find(QStringLiteral("QC"));
    const QDate today = QDate::currentDate();
    // The only record falls on the last day of last month, outside the default range.
    QVERIFY(insertEvent(*m_db, m, QDate(today.year(), today.month(), 1).addDays(-1)));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    QCOMPARE(w.countText(), QStringLiteral("记录数：0"));
    QCOMPARE(w.emptyListText(), QStringLiteral("本月没有记录，取消日期的勾选可查看全部"));
    // Unticking drops the lower date bound and refreshes the list at once; no query call is needed
    // for the count to change.
    child<DateBox>(&w, "dtpFromDate")->setChecked(false);
    QCOMPARE(w.countText(), QStringLiteral("记录数：1"));
    QCOMPARE(w.emptyListText(), QString());
    // Ticking again brings the hint back, so the hint follows the current state.
    child<DateBox>(&w, "dtpFromDate")->setChecked(true);
    QCOMPARE(w.emptyListText(), QStringLiteral("本月没有记录，取消日期的勾选可查看全部"));

    // The transfer window starts with no date: an empty list is simply empty.
    EventManWindow dd(*EventMembers::find(QStringLiteral("DD")), m_dm.get());
    // DD opens without a date range, so no month-specific hint applies.
    dd.FormShow();
    QCOMPARE(dd.countText(), QStringLiteral("记录数：0"));
    QCOMPARE(dd.emptyListText(), QString());
}

void TestEventWindows::valueListControls_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("toggle");      // empty: the list cannot be hidden
    QTest::addColumn<bool>("queryButton");    // 查询 after the date range
    // An empty toggle string means the window must have no toggle button at all.
    const auto row = [](const char *member, const char *panel, const char *toggle, bool query) {
        QTest::newRow(member) << QString::fromLatin1(member) << QString::fromLatin1(panel) << QString::fromLatin1(toggle)
                              << query;
    };
    // HT and KH put the list in pVlist with sbVlist; PX and QC use Panel3. QC has no toggle and KH
    // has no query button.
    row("HT", "pVlist", "sbVlist", true);
    row("PX", "Panel3", "SpeedButton2", true);
    row("KH", "pVlist", "sbVlist", false);
    row("QC", "Panel3", "", true);
}

// The value list's controls differ between the members; the window takes
// them from the member's row, so the same row under another name gives the
// same controls.
void TestEventWindows::valueListControls()
{
    QFETCH(QString, member);
    QFETCH(QString, panel);
    QFETCH(QString, toggle);
    QFETCH(bool, queryButton);
    const EventMember &m = *EventMembers::find(member);
    // The copy keeps every field but the letter and the two class names, so the controls must come
    // from the member's other fields.
    EventMember renamed = m;
    renamed.letter = QStringLiteral("NEW");
    renamed.windowClass = QStringLiteral("TfrmNEWinfoMan");
    renamed.editorClass = QStringLiteral("TfrmNEWinfoEdit");
    const EventMember *const both[] = {&m, &renamed};
    // The same checks run for the original member and the renamed copy.
    for (const EventMember *each : both) {
        EventManWindow w(*each, m_dm.get());
        w.FormShow();
        w.show();   // hiding is seen on a shown window
        QWidget *list = w.findChild<QWidget *>(panel);
        QVERIFY2(list, qPrintable(each->letter));
        // Counting exactly also proves the other toggle name is absent.
        QCOMPARE(w.findChildren<QToolButton *>(QStringLiteral("sbVlist")).size(), toggle == QLatin1String("sbVlist") ? 1 : 0);
        QCOMPARE(w.findChildren<QToolButton *>(QStringLiteral("SpeedButton2")).size(),
                 toggle == QLatin1String("SpeedButton2") ? 1 : 0);
        // Two clicks hide the list and show it again.
        if (!toggle.isEmpty()) {
            w.findChild<QToolButton *>(toggle)->click();
            QVERIFY(list->isHidden());
            w.findChild<QToolButton *>(toggle)->click();
            QVERIFY(!list->isHidden());
        }
        // The query button is a QPushButton, unlike the toggles.
        QCOMPARE(w.findChildren<QPushButton *>(QStringLiteral("SpeedButton1")).size(), queryButton ? 1 : 0);
    }
}

void TestEventWindows::typingRecomposes()
{
    const EventMember &m = *EventMembers::find(QStringLiteral("HT"));
    const QDate today = QDate::currentDate();
    // Both records are dated today, so both fall in the default range.
    QVERIFY(insertEvent(*m_db, m, today));
    QVERIFY(insertEvent(*m_db, m, today, QStringLiteral("1002"), QStringLiteral("李四")));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));
    auto *type = child<QComboBox>(&w, "ComboBox1");
    type->setCurrentIndex(2);   // 员工姓名
    // The handler is called directly after setting the index, so the test does not depend on
    // whether the signal is connected.
    w.ComboBox1Change(2);
    auto *edit = child<QLineEdit>(&w, "Edit1");
    // The event carries the text 张 with no key code, so a non-Latin character reaches the edit as
    // typed text.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("张"), Qt::NoModifier);
    QCOMPARE(edit->text(), QStringLiteral("张"));
    // Each edit filters again at once: 张 matches one record, 张x matches none, and Backspace
    // returns to one.
    QCOMPARE(w.countText(), QStringLiteral("记录数：1"));
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(w.countText(), QStringLiteral("记录数：0"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(w.countText(), QStringLiteral("记录数：1"));

    // The department type offers the chooser; another type hides it again.
    type->setCurrentIndex(3);
    // The department type clears the search text and shows the tree chooser.
    w.ComboBox1Change(3);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!child<QToolButton>(&w, "sbTree")->isHidden());
    type->setCurrentIndex(1);
    w.ComboBox1Change(1);
    QVERIFY(child<QToolButton>(&w, "sbTree")->isHidden());

    // A value of the value list filters by equality; 全部 lifts it.
    QVERIFY(m_db->exec(QStringLiteral("update t_HTrec set F_HTtype = '试用' where F_code = '1002'")));
    w.FillValueList(0);
    auto *list = child<QTableWidget>(&w, "vleList");
    QCOMPARE(list->rowCount(), 2);
    // Column 1 of a list row holds the value.
    QCOMPARE(list->item(1, 1)->text(), QStringLiteral("试用"));
    // Row 1 filters to records equal to its value, leaving 1002's record as current; row 0 removes
    // the filter.
    w.vleListClick(1);
    QCOMPARE(w.countText(), QStringLiteral("记录数：1"));
    QCOMPARE(w.currentValue(QStringLiteral("F_code")).toString(), QStringLiteral("1002"));
    w.vleListClick(0);
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));
}

void TestEventWindows::dropDownQueryTypes()
{
    const EventMember &m = *EventMembers::find(QStringLiteral("ZJZ"));
    const QDate today = QDate::currentDate();
    QVERIFY(insertEvent(*m_db, m, today));
    // At this point only the first record exists, so only it gets the value; 1002's record,
    // inserted next, keeps it unset.
    QVERIFY(m_db->exec(QStringLiteral("update t_ZJZrec set F_IFyou = '有证'")));
    QVERIFY(insertEvent(*m_db, m, today, QStringLiteral("1002"), QStringLiteral("李四")));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));
    auto *type = child<QComboBox>(&w, "ComboBox1");
    type->setCurrentIndex(7);   // 是否有证
    // This type swaps the text box for the second drop-down and its two choices.
    w.ComboBox1Change(7);
    auto *second = child<QComboBox>(&w, "ComboBox2");
    QVERIFY(!second->isHidden());
    QVERIFY(child<QLineEdit>(&w, "Edit1")->isHidden());
    QCOMPARE(second->count(), 2);
    // The first choice matches only one of the two records.
    second->setCurrentIndex(0);
    QCOMPARE(w.countText(), QStringLiteral("记录数：1"));
    // 离职 lists no one here.
    child<QRadioButton>(&w, "RadioGroup1_1")->click();
    QCOMPARE(w.countText(), QStringLiteral("记录数：0"));
}

void TestEventWindows::deleteRemovesCurrentRowById()
{
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("KH"));
    const QDate today = QDate::currentDate();
    QVERIFY(insertEvent(*m_db, m, today));
    QVERIFY(insertEvent(*m_db, m, today, QStringLiteral("1002"), QStringLiteral("李四")));
    // The third record repeats the first one's code, name and day, so only F_ID tells the rows
    // apart.
    QVERIFY(insertEvent(*m_db, m, today));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    DataGrid *grid = w.grid();
    // Several rows are selected, but the delete must act on the current row alone; the count falls
    // by one.
    grid->selectAll();
    grid->setCurrentRow(1);
    // Taken before the delete so the check can find that exact row afterwards.
    const qint64 id = w.currentId();

    // Delete while typing in the search box asks first; no keeps the record.
    spy.answer(MessNo);
    // Delete typed in the search box reaches the window's delete handling.
    QTest::keyClick(child<QLineEdit>(&w, "Edit1"), Qt::Key_Delete);
    // The question names the employee of the current row, row 1.
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("真的要删除当前员工李四的考评记录吗？")});
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_KHrec")).toInt(), 3);

    spy.answer(MessYes);
    w.tbDelClick();
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_KHrec")).toInt(), 2);
    // The row with the captured id is gone, while its duplicate stays.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_KHrec where F_ID = %1").arg(id)).toInt(), 0);
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));
    // Two messages in all: one for each delete attempt.
    QCOMPARE(spy.messages().size(), 2);
}

void TestEventWindows::navigationButtons()
{
    const EventMember &m = *EventMembers::find(QStringLiteral("DD"));
    // Dates far in the past are still listed because DD opens without a date range.
    QVERIFY(insertEvent(*m_db, m, QDate(2006, 3, 1)));
    QVERIFY(insertEvent(*m_db, m, QDate(2006, 3, 2)));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    auto *first = child<QToolButton>(&w, "tbFirst");
    auto *prior = child<QToolButton>(&w, "tbPrior");
    auto *next = child<QToolButton>(&w, "tbNext");
    auto *last = child<QToolButton>(&w, "tbLast");
    // From the last row, Next and Last are disabled and First and Prior are enabled.
    w.tbLastClick();
    QCOMPARE(w.grid()->currentRow(), 1);
    QVERIFY(!next->isEnabled() && !last->isEnabled() && first->isEnabled() && prior->isEnabled());
    w.tbPriorClick();
    QCOMPARE(w.grid()->currentRow(), 0);
    QVERIFY(next->isEnabled() && last->isEnabled());
    // Reaching the first row disables the buttons only on the next press.
    w.tbPriorClick();
    // The first press that lands on row 0 leaves First and Prior enabled; the next press disables
    // them.
    QVERIFY(first->isEnabled() && prior->isEnabled());
    w.tbPriorClick();
    QVERIFY(!first->isEnabled() && !prior->isEnabled());
    // Page Down (the window sees the key first) moves on.
    QTest::keyClick(child<QLineEdit>(&w, "Edit1"), Qt::Key_PageDown);
    QCOMPARE(w.grid()->currentRow(), 1);
    QVERIFY(first->isEnabled() && prior->isEnabled());
    // Home returns to the first row.
    QTest::keyClick(child<QLineEdit>(&w, "Edit1"), Qt::Key_Home);
    QCOMPARE(w.grid()->currentRow(), 0);
}

void TestEventWindows::transferEditorMovesEmployee()
{
    Seams seams;
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("DD"));
    QVERIFY(insertEvent(*m_db, m, QDate(2006, 3, 1)));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    // The picker answers 1002 whatever parent it gets.
    SetEmployeePicker([](QWidget *) { return QStringLiteral("1002"); });
    bool ran = false;
    // The handler sees every dialog run modally; dialogs other than the editor get 0.
    SetModalHandler([&](QDialog *d) {
        auto *editor = qobject_cast<EventEditor *>(d);
        if (!editor)
            return 0;
        ran = true;
        // QCOMPARE and QVERIFY return from the enclosing function on failure, so they sit in a
        // void lambda; the handler itself must return an int.
        [&] {
            QCOMPARE(editor->objectName(), QStringLiteral("TfrmDDrecEdit"));
            QCOMPARE(editor->windowTitle(), QStringLiteral("员工调动 - 新增"));
            // Picking fills the name and the old department, duty and archive code from the
            // employee row.
            editor->cbeCodeButtonClick();
            QCOMPARE(child<QLineEdit>(editor, "edtName")->text(), QStringLiteral("李四"));
            QCOMPARE(child<QLineEdit>(editor, "edtOLDdept")->text(), Finance);
            QCOMPARE(child<QLineEdit>(editor, "edtOLDdacode")->text(), QStringLiteral("DA-1"));
            child<QLineEdit>(editor, "cbeNewDept")->setText(Personnel);
            child<QComboBox>(editor, "cbbNewDuty")->setEditText(QStringLiteral("经理"));
            child<QLineEdit>(editor, "edtDAcode")->setText(QStringLiteral("DA-7"));
            // CheckBox1 is the continuous-add box, ticked by default. Unticked, a successful save
            // ends the dialog, and result() becomes its modal result.
            child<QCheckBox>(editor, "CheckBox1")->setChecked(false);
            QVERIFY(editor->Button1Click());
        }();
        return editor->result();
    });
    w.tbNewClick();
    QVERIFY(ran);
    QCOMPARE(spy.texts(), QStringList());
    // Saving a transfer rewrites the employee's department, duty and archive code, while the
    // transfer record keeps the department he left.
    QCOMPARE(m_db->column(QStringLiteral("select F_dept from t_Employee where F_code = '1002'")), QStringList{Personnel});
    QCOMPARE(m_db->column(QStringLiteral("select F_duty from t_Employee where F_code = '1002'")),
             QStringList{QStringLiteral("经理")});
    QCOMPARE(m_db->column(QStringLiteral("select F_DAcode from t_Employee where F_code = '1002'")),
             QStringList{QStringLiteral("DA-7")});
    QCOMPARE(m_db->column(QStringLiteral("select F_OLDdept from t_DDrec where F_code = '1002'")), QStringList{Finance});
    // The list behind is read again and stands on the new record.
    QCOMPARE(w.QryTable()->rowCount(), 2);
    QCOMPARE(w.currentValue(QStringLiteral("F_code")).toString(), QStringLiteral("1002"));
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));
}

// The old values are the employee's: shown, not typed. A transfer dated
// before his newest one leaves him where he is, and the operator is told.
void TestEventWindows::backdatedTransferKeepsTheNewer()
{
    Seams seams;
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("DD"));
    // A newer transfer dated 2006-05-10, saved with id 0 as a new record. Saving it moves 1001 to
    // Personnel, 经理 and DA-5, which the later checks rely on.
    const QVariantMap newer{{QStringLiteral(":empID"), 1}, {QStringLiteral(":DDdate"), QStringLiteral("2006-05-10")},
                            {QStringLiteral(":code"), QStringLiteral("1001")}, {QStringLiteral(":name"), QStringLiteral("张三")},
                            {QStringLiteral(":NewDept"), Personnel}, {QStringLiteral(":NewDuty"), QStringLiteral("经理")},
                            {QStringLiteral(":DAcode"), QStringLiteral("DA-5")}, {QStringLiteral(":useFlag"), false}};
    QString why;
    // save returns the new record's id, which is greater than 0; on failure why holds the reason.
    QVERIFY2(EventStore::save(m_db->db(), m, 0, newer, &why) > 0, qPrintable(why));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    SetEmployeePicker([](QWidget *) { return QStringLiteral("1001"); });
    bool ran = false;
    SetModalHandler([&](QDialog *d) {
        auto *editor = qobject_cast<EventEditor *>(d);
        if (!editor)
            return 0;
        ran = true;
        [&] {
            editor->cbeCodeButtonClick();
            // The old values are read-only.
            for (const char *name : {"edtOLDdacode", "edtOLDdept", "edtOLDduty"})
                QVERIFY2(child<QLineEdit>(editor, name)->isReadOnly(), name);
            // The old department shown is the employee's current one, set by the newer transfer.
            QCOMPARE(child<QLineEdit>(editor, "edtOLDdept")->text(), Personnel);
            // Dated before the newer transfer.
            child<QDateEdit>(editor, "dtpDDdate")->setDate(QDate(2006, 1, 1));
            child<QLineEdit>(editor, "cbeNewDept")->setText(QStringLiteral("\\\\总公司\\销售部"));
            child<QCheckBox>(editor, "CheckBox1")->setChecked(false);
            QVERIFY(editor->Button1Click());
        }();
        return editor->result();
    });
    w.tbNewClick();
    QVERIFY(ran);
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("已保存。该员工最近的一次调动在2006-05-10，员工的部门、职务和档案号以那次调动为准。")});
    QCOMPARE(spy.lastStyle(), int(MessInfo));
    // The employee keeps the newer transfer's department, duty and archive code.
    QCOMPARE(m_db->column(QStringLiteral("select F_dept || '|' || F_duty || '|' || F_DAcode from t_Employee where F_code = '1001'")),
             QStringList{Personnel + QStringLiteral("|经理|DA-5")});
    // Where he was on that day: where the newer transfer says he came from.
    QCOMPARE(m_db->column(QStringLiteral("select F_OLDdept || '|' || F_OLDduty || '|' || F_OLDdacode from t_DDrec "
                                         "where F_DDdate < '2006-05-01'")),
             QStringList{Finance + QStringLiteral("|职员|DA-1")});
}

void TestEventWindows::continuousAdd()
{
    Seams seams;
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("TX"));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    SetEmployeePicker([](QWidget *) { return QStringLiteral("1001"); });
    // This handler does not use QVERIFY; it returns a distinct negative value at the first failed
    // check.
    SetModalHandler([&](QDialog *d) {
        auto *editor = qobject_cast<EventEditor *>(d);
        // Three saves in a single modal run, because continuous add stays ticked.
        for (int i = 0; i < 3; ++i) {
            editor->cbeCodeButtonClick();
            // Prices 3000, 3001 and 3002, one for each save.
            child<QDoubleSpinBox>(editor, "ceEndPrice")->setValue(3000 + i);
            if (!editor->Button1Click())
                return -1;
            // Stays open with the start values, for the next record.
            if (editor->result() != 0 || !child<QLineEdit>(editor, "edtName")->text().isEmpty()
                || child<QDoubleSpinBox>(editor, "ceEndPrice")->value() != 0 || editor->empId() != -1)
                return -2;
            // After each save the window's list is already re-read and positioned on the new
            // record.
            if (w.currentValue(QStringLiteral("F_endPrice")).toDouble() != 3000 + i)
                return -3;
        }
        return 0;
    });
    w.tbNewClick();
    QCOMPARE(spy.texts(), QStringList());
    // All three records belong to employee 1001, id 1.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_TXrec where F_empID = 1")).toInt(), 3);
    QCOMPARE(w.QryTable()->rowCount(), 3);
    // The current row is the last record saved.
    QCOMPARE(w.grid()->currentRow(), 2);
}

void TestEventWindows::editorRefusals()
{
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("HT"));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    // The editor is built directly, without the modal seam, so its handlers can be called one by
    // one.
    EventEditor editor(w.member(), w, m_dm.get(), &w);
    // Mode 0 adds a record; mode 1 edits the window's current record (titles 新增 and 修改).
    editor.SetEditMode(0);
    // LoadFields sets the start values: a month count of 0 and an unticked begin date.
    editor.LoadFields();
    QCOMPARE(child<QLineEdit>(&editor, "edtYFamount")->text(), QStringLiteral("0"));
    QVERIFY(!child<DateBox>(&editor, "dtpBeginDate")->isChecked());

    // With no employee name the save is refused with an info message.
    QVERIFY(!editor.Button1Click());
    QCOMPARE(spy.last(), QStringLiteral("当前员工名称不能为空！"));
    QCOMPARE(spy.lastStyle(), int(MessInfo));

    // An employee found neither by code nor by code and name is refused.
    child<QLineEdit>(&editor, "cbeCode")->setText(QStringLiteral("1001"));
    // Code 1001 with 1002's name matches no employee either way.
    child<QLineEdit>(&editor, "edtName")->setText(QStringLiteral("李四"));
    QVERIFY(!editor.Button1Click());
    // The warning names the code that was typed.
    QCOMPARE(spy.lastStyle(), int(MessWarning));
    QVERIFY(spy.last().contains(QStringLiteral("1001")));

    child<QLineEdit>(&editor, "edtName")->setText(QStringLiteral("张三"));
    auto *begin = child<DateBox>(&editor, "dtpBeginDate");
    auto *end = child<DateBox>(&editor, "dtpEndDate");
    begin->setChecked(true);
    begin->setDate(QDate(2006, 5, 10));
    end->setChecked(true);
    end->setDate(QDate(2006, 5, 9));
    // An end before the begin is refused, and nothing is stored.
    QVERIFY(!editor.Button1Click());
    QCOMPARE(spy.last(), QStringLiteral("合同截止日期不能早于合同开始日期！"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_HTrec")).toInt(), 0);

    // With the end unticked the contract is stored, its end as the no-date value.
    end->setChecked(false);
    // Continuous add off, so the editor closes after saving.
    child<QCheckBox>(&editor, "CheckBox1")->setChecked(false);
    QVERIFY(editor.Button1Click());
    // Only the date part is compared; an unticked end is stored as the no-date value.
    QCOMPARE(m_db->column(QStringLiteral("select F_endDate from t_HTrec")).value(0).left(10), NoDateText);
    // The employee id is resolved from code 1001 and name 张三, giving 1.
    QCOMPARE(m_db->scalar(QStringLiteral("select F_empID from t_HTrec")).toInt(), 1);
}

// The months follow the two dates as soon as both are ticked; a stored count
// is shown as stored.
void TestEventWindows::contractEditorCountsMonths()
{
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("HT"));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    EventEditor editor(w.member(), w, m_dm.get(), &w);
    editor.SetEditMode(0);
    editor.LoadFields();
    auto *begin = child<DateBox>(&editor, "dtpBeginDate");
    auto *end = child<DateBox>(&editor, "dtpEndDate");
    auto *months = child<QLineEdit>(&editor, "edtYFamount");
    begin->setDate(QDate(2025, 1, 1));
    // The date is set before ticking, so ticking alone must trigger the count.
    begin->setChecked(true);
    end->setDate(QDate(2027, 12, 31));
    QCOMPARE(months->text(), QStringLiteral("0"));   // the end not ticked yet
    end->setChecked(true);
    // Both boxes ticked: 2025-01-01 to 2027-12-31 counts as 36 whole months.
    QCOMPARE(months->text(), QStringLiteral("36"));
    end->setDate(QDate(2024, 12, 31));
    // An end before the begin gives an empty count, not a negative one.
    QCOMPARE(months->text(), QString());
    end->setDate(QDate(2025, 6, 30));
    // 2025-01-01 to 2025-06-30 counts 6.
    QCOMPARE(months->text(), QStringLiteral("6"));
    // Restored so that the record is saved with 36.
    end->setDate(QDate(2027, 12, 31));
    child<QLineEdit>(&editor, "cbeCode")->setText(QStringLiteral("1001"));
    child<QLineEdit>(&editor, "edtName")->setText(QStringLiteral("张三"));
    child<QCheckBox>(&editor, "CheckBox1")->setChecked(false);
    QVERIFY(editor.Button1Click());
    QCOMPARE(spy.texts(), QStringList());
    QCOMPARE(m_db->column(QStringLiteral("select F_YFamount from t_HTrec")), QStringList{QStringLiteral("36")});

    // Loading a record keeps its stored count, even one counted another way.
    QVERIFY(m_db->exec(QStringLiteral("update t_HTrec set F_YFamount = '35'")));
    // FormShow reads the list again, picking up the changed count.
    w.FormShow();
    QCOMPARE(w.QryTable()->rowCount(), 1);
    EventEditor change(w.member(), w, m_dm.get(), &w);
    // Mode 1 loads the window's current record.
    change.SetEditMode(1);
    change.LoadFields();
    // The stored 35 is shown as stored, not recounted from the dates.
    QCOMPARE(child<QLineEdit>(&change, "edtYFamount")->text(), QStringLiteral("35"));
    child<DateBox>(&change, "dtpEndDate")->setDate(QDate(2028, 1, 31));
    // Changing a date recounts: 2025-01-01 to 2028-01-31 is 37 months.
    QCOMPARE(child<QLineEdit>(&change, "edtYFamount")->text(), QStringLiteral("37"));
}

void TestEventWindows::enterLooksTheEmployeeUp()
{
    Seams seams;
    int picks = 0;
    // The picker counts its calls and answers empty, as a cancelled picker does.
    SetEmployeePicker([&](QWidget *) {
        ++picks;
        return QString();
    });
    {
        // Transfers: the first employee whose code begins with the text.
        EventManWindow w(*EventMembers::find(QStringLiteral("DD")), m_dm.get());
        EventEditor editor(w.member(), w, m_dm.get(), &w);
        editor.SetEditMode(0);
        editor.LoadFields();
        auto *code = child<QLineEdit>(&editor, "cbeCode");
        // For DD, 10 is taken as a code prefix; the first employee found is 1001.
        QTest::keyClicks(code, QStringLiteral("10"));
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("张三"));
        QCOMPARE(editor.empId(), qint64(1));
        // A match found by prefix does not open the picker.
        QCOMPARE(picks, 0);
    }
    {
        // Elsewhere the code must be equal; nobody found opens the picker.
        EventManWindow w(*EventMembers::find(QStringLiteral("KH")), m_dm.get());
        EventEditor editor(w.member(), w, m_dm.get(), &w);
        editor.SetEditMode(0);
        editor.LoadFields();
        auto *code = child<QLineEdit>(&editor, "cbeCode");
        QTest::keyClicks(code, QStringLiteral("10"));
        QTest::keyClick(code, Qt::Key_Return);
        // KH needs an exact code, so 10 finds nobody and opens the picker once; the empty answer
        // leaves the name empty.
        QCOMPARE(picks, 1);
        QVERIFY(child<QLineEdit>(&editor, "edtName")->text().isEmpty());
        // An exact code fills the name and department without the picker.
        code->setText(QStringLiteral("1002"));
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("李四"));
        QCOMPARE(child<QLineEdit>(&editor, "edtDept")->text(), Finance);
        // A cancelled picker re-reads the code typed.
        child<QLineEdit>(&editor, "edtName")->clear();
        // The button opens the picker; on an empty answer the editor looks up the code in the box
        // instead.
        editor.cbeCodeButtonClick();
        QCOMPARE(child<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("李四"));
        QCOMPARE(picks, 2);
    }
}

void TestEventWindows::changeModeAndNavigator()
{
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("QC"));
    const QDate today = QDate::currentDate();
    QVERIFY(insertEvent(*m_db, m, today));
    QVERIFY(insertEvent(*m_db, m, today, QStringLiteral("1002"), QStringLiteral("李四")));
    // F_empID = F_ID gives the two records employees 1 and 2; the test expects the stored F_CXdate
    // to load as an unticked box.
    QVERIFY(m_db->exec(QStringLiteral("update t_QCrec set F_CXdate = '1900-08-14', F_empID = F_ID")));
    EventManWindow w(m, m_dm.get());
    w.FormShow();
    // Mode 1 below edits this row, the first record.
    w.grid()->setCurrentRow(0);
    EventEditor editor(w.member(), w, m_dm.get(), &w);
    editor.SetEditMode(1);
    editor.LoadFields();
    QCOMPARE(editor.windowTitle(), QStringLiteral("员工奖惩记录 - 修改"));
    // The continuous-add box is hidden in mode 1.
    QVERIFY(editor.findChild<QWidget *>(QStringLiteral("CheckBox1"))->isHidden());
    QCOMPARE(child<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("张三"));
    QVERIFY(!child<DateBox>(&editor, "dtpCXdate")->isChecked());
    // Typed but not saved before moving on.
    child<QPlainTextEdit>(&editor, "Memo1")->setPlainText(QStringLiteral("dropped"));
    // Moving to the next record discards the unsaved memo and loads the next row's fields and
    // employee id.
    editor.DBNavigator1Click(EventEditor::NavNext);
    QCOMPARE(child<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("李四"));
    QVERIFY(child<QPlainTextEdit>(&editor, "Memo1")->toPlainText().isEmpty());
    QCOMPARE(editor.empId(), qint64(2));
    // Memo texts of rewards are stored exactly as typed.
    child<QPlainTextEdit>(&editor, "Memo1")->setPlainText(QStringLiteral("  表彰 \n"));
    auto *cx = child<DateBox>(&editor, "dtpCXdate");
    cx->setChecked(true);
    cx->setDate(QDate(2006, 7, 1));
    // A save in mode 1 ends the dialog as accepted.
    QVERIFY(editor.Button1Click());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // Leading and trailing spaces and the newline are stored as typed.
    QCOMPARE(m_db->column(QStringLiteral("select F_Memo1 from t_QCrec where F_ID = 2")), QStringList{QStringLiteral("  表彰 \n")});
    QCOMPARE(m_db->column(QStringLiteral("select F_CXdate from t_QCrec where F_ID = 2")).value(0).left(10),
             QStringLiteral("2006-07-01"));
    // The memo dropped by navigation never reached record 1.
    QCOMPARE(m_db->column(QStringLiteral("select F_Memo1 from t_QCrec where F_ID = 1")).value(0), QString());
    // The window's current row follows the editor to record 2.
    QCOMPARE(w.currentId(), qint64(2));
    QCOMPARE(spy.texts(), QStringList());
}

void TestEventWindows::reportCaptions()
{
    Seams seams;
    const EventMember &ht = *EventMembers::find(QStringLiteral("HT"));
    QVERIFY(insertEvent(*m_db, ht, QDate(2006, 5, 20)));
    EventManWindow w(ht, m_dm.get());
    w.FormShow();
    child<DateBox>(&w, "dtpFromDate")->setDate(QDate(2006, 5, 10));
    child<DateBox>(&w, "dtpToDate")->setDate(QDate(2006, 6, 10));
    const QString caption = QStringLiteral("签订日期：自 2006年05月10日 至 2006年06月10日");
    // The caption uses the range boxes' dates in year-month-day form with Chinese units.
    QCOMPARE(w.ReportGetValue(QStringLiteral("memoDate")).toString(), caption);
    {
        EventManWindow dd(*EventMembers::find(QStringLiteral("DD")), m_dm.get());
        dd.FormShow();
        // With no range, DD's caption uses words in place of dates.
        QCOMPARE(dd.ReportGetValue(QStringLiteral("memoDate")).toString(), QStringLiteral("调动日期：自 启用系统 至 记帐最后一天"));
        EventManWindow zjz(*EventMembers::find(QStringLiteral("ZJZ")), m_dm.get());
        zjz.FormShow();
        QVERIFY(zjz.ReportGetValue(QStringLiteral("memoDate")).toString().startsWith(QStringLiteral("统计日期：自 ")));
    }

    // The preview shows the template with the company and the caption.
    AppPaths::setProgramDir(QStringLiteral(QARVEL_SOURCE_RESOURCES));
    const QString company = CurrentCompany;
    // The company name is global state, so it is saved and restored around the print.
    CurrentCompany = QStringLiteral("青岛测试有限公司");
    QString html;
    // Keeps the rendered HTML of the preview that printing opens modally.
    SetModalHandler([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreview *>(d))
            html = preview->document()->report().html;
        return 0;
    });
    w.tbPrintClick();
    // Restored before the assertions, so a failed QVERIFY cannot leave the globals changed.
    CurrentCompany = company;
    AppPaths::setProgramDir(QString());
    QVERIFY(html.contains(QStringLiteral("青岛测试有限公司")));
    QVERIFY(html.contains(caption));
    QVERIFY(html.contains(QStringLiteral("张三")));
}

void TestEventWindows::layoutKeptUnderKey()
{
    MessageSpy spy;
    const EventMember &m = *EventMembers::find(QStringLiteral("TX"));
    {
        EventManWindow w(m, m_dm.get());
        w.FormShow();
        GridColumns columns = w.grid()->columns();
        // Column 0 gets width 140 and then swaps places, so the wider column ends up second.
        columns[0].width = 140;
        std::swap(columns[0], columns[1]);
        w.grid()->setColumns(columns);
        spy.answer(MessYes);
        // The save asks first; the spy answers yes.
        w.N2Click();
        QCOMPARE(spy.last(), QStringLiteral("真的要保存当前网格设置吗？"));
    }
    EventManWindow again(m, m_dm.get());
    again.FormShow();
    const GridColumns columns = again.grid()->columns();
    // The column moved to first place is F_name.
    QCOMPARE(columns.at(0).field, QStringLiteral("F_name"));
    QCOMPARE(columns.at(1).width, 140);
    // The layout is kept under key txinfoman, with one cfg_grid row per column of the member.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from cfg_grid where F_name = 'txinfoman'")).toInt(), m.columns.size());
}

void TestEventWindows::editOnEmptyList()
{
    Seams seams;
    MessageSpy spy;
    int editors = 0;
    // The runner replaces the editor; it only counts how often an editor would open.
    EventManWindow::SetEditorRunner([&](EventManWindow *, int) { ++editors; });
    EventManWindow w(*EventMembers::find(QStringLiteral("JSZ")), m_dm.get());
    w.FormShow();
    // Ctrl+E on an empty list shows a message and opens no editor.
    QTest::keyClick(child<QLineEdit>(&w, "Edit1"), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("此表为空，没有记录需要修改！")});
    QCOMPARE(editors, 0);
    // Ctrl+A opens the editor even on an empty list.
    QTest::keyClick(child<QLineEdit>(&w, "Edit1"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editors, 1);
    // Delete on an empty list does nothing.
    QTest::keyClick(child<QLineEdit>(&w, "Edit1"), Qt::Key_Delete);
    // Still only the one message from Ctrl+E.
    QCOMPARE(spy.messages().size(), 1);
}

// Ctrl+S saves, Esc closes without saving.
void TestEventWindows::editorKeys()
{
    MessageSpy spy;
    EventManWindow w(*EventMembers::find(QStringLiteral("PX")), m_dm.get());
    w.FormShow();
    EventEditor editor(w.member(), w, m_dm.get(), &w);
    editor.SetEditMode(0);
    editor.LoadFields();
    // PX names its code and name boxes differently from the other members.
    child<QLineEdit>(&editor, "cbeEmpCode")->setText(QStringLiteral("1001"));
    child<QLineEdit>(&editor, "edtEmpName")->setText(QStringLiteral("张三"));
    child<QPlainTextEdit>(&editor, "mem")->setPlainText(QStringLiteral(" 第一天\n第二天 "));
    // Ctrl+S from any field of the editor saves.
    QTest::keyClick(child<QLineEdit>(&editor, "edtname"), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(spy.texts(), QStringList());
    QCOMPARE(m_db->column(QStringLiteral("select F_mem from t_PXrec")), QStringList{QStringLiteral(" 第一天\n第二天 ")});
    // Typing only the code and name leaves the department empty; nothing fills it from the
    // employee.
    QCOMPARE(m_db->column(QStringLiteral("select F_EmpDept from t_PXrec")), QStringList{QString()});
    // 连续新增 is ticked: the editor is still open, cleared; Esc leaves without saving.
    QCOMPARE(editor.result(), 0);
    child<QLineEdit>(&editor, "edtEmpName")->setText(QStringLiteral("张三"));
    QTest::keyClick(child<QLineEdit>(&editor, "edtname"), Qt::Key_Escape);
    // Esc rejects the dialog, and the text typed after the save is not stored.
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from t_PXrec")).toInt(), 1);
}

void TestEventWindows::commandsOpenTheirWindows()
{
    Seams seams;
    CommandHub hub;
    // Registers one handler per event command on the hub.
    ConnectEventCommands(&hub, m_dm.get());
    // Each command paired with the object name of the window it must open.
    const QList<std::pair<const char *, const char *>> commands = {
        {"Action207", "TfrmHTinfoMan"}, {"Action208", "TfrmPXinfoMan"}, {"Action209", "TfrmKHinfoMan"},
        {"Action210", "TfrmDDrecGL"},   {"Action211", "TfrmQCinfoMan"}, {"Action212", "TfrmTXinfoMan"},
        {"Action215", "TfrmZJZrecGL"},  {"Action216", "TfrmJSZrecGL"}};
    // Exactly these eight handlers, since a duplicate name would replace the earlier one.
    QCOMPARE(hub.handlers.size(), commands.size());
    for (const auto &[command, window] : commands) {
        QString shown;
        QString count;
        // Each window is run modally through the seam; the cast assumes the only modal dialog here
        // is the event window.
        SetModalHandler([&](QDialog *d) {
            shown = d->objectName();
            count = static_cast<EventManWindow *>(d)->countText();
            return 0;
        });
        QVERIFY2(hub.handlers.contains(QString::fromLatin1(command)), command);
        // Calling the handler stands in for triggering the action.
        hub.handlers.value(QString::fromLatin1(command))();
        QCOMPARE(shown, QString::fromLatin1(window));
        QCOMPARE(count, QStringLiteral("记录数：0"));   // composed before it is shown
    }
}

// Creates the QApplication that the widgets need and runs every test slot.
QTEST_MAIN(TestEventWindows)
#include "tst_eventwindows.moc"
