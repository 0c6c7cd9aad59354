// The employee's history: the pages below the main list, the editor frame of
// the seven history editors and the saves behind them, driven through the
// handlers and controls with messages and dialogs answered by the test.
#include "base/contractmonths.h"
#include "base/nodate.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridservices.h"
#include "grid/sqlpagemodel.h"
#include "grid/tfrmrowarrangegl.h"
#include "messagespy.h"
#include "personnel/employeebrowser.h"
#include "personnel/history/historyarea.h"
#include "personnel/history/historycommands.h"
#include "personnel/history/historymembers.h"
#include "personnel/history/historystore.h"
#include "personnel/history/tfrmhistoryedit.h"
#include "personnel/tfrmmain.h"
#include "personnel/transferstore.h"
#include "testdatabase.h"
#include "widgets/datebox.h"
#include "widgets/desktop.h"
#include "widgets/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Three working employees E01 .. E03 in 财务部, with file numbers and posts.
bool loadEmployees(const TestDatabase &t)
{
    const QList<std::tuple<const char *, const char *>> emps = {{"E01", "王明"}, {"E02", "李四"}, {"E03", "王五"}};
    for (const auto &[code, name] : emps) {
        if (!t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_duty,F_DAcode,F_sex,F_useFlag,"
                                   "F_birthDay,F_beginDate) values(:c,:n,:d,'会计',:da,'男',false,'1900-08-14','2020-03-01')"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)},
                     {QStringLiteral(":n"), S(name)},
                     {QStringLiteral(":d"), S("\\\\总公司\\财务部")},
                     {QStringLiteral(":da"), QStringLiteral("DA-") + QString::fromLatin1(code)}}))
            return false;
    }
    return true;
}

qint64 employeeId(const TestDatabase &t, const char *code)
{
    return t.scalar(QStringLiteral("select F_ID from t_employee where F_code = :c"), {{QStringLiteral(":c"), QString::fromLatin1(code)}})
        .toLongLong();
}

int count(const TestDatabase &t, const QString &table, const QString &where = QString())
{
    return t.scalar(QStringLiteral("select count(*) from ") + table + where).toInt();
}

// A trigger that refuses every change of an employee: the second statement of a transfer fails.
bool blockEmployeeUpdates(const TestDatabase &t)
{
    if (t.settings().engine == DbEngine::Sqlite)
        return t.exec(QStringLiteral("create trigger tr_block before update on t_Employee "
                                     "begin select raise(abort, 'blocked'); end"));
    return t.exec(QStringLiteral("create function f_block() returns trigger as $$ begin raise exception 'blocked'; end $$ "
                                 "language plpgsql"))
        && t.exec(QStringLiteral("create trigger tr_block before update on t_employee for each row execute function f_block()"));
}

struct Fixture {
    TestDatabase t;
    TdmData dm;
    std::unique_ptr<TFrmMain> main;
    HistoryArea *area = nullptr;
    explicit Fixture(DbEngine engine = DbEngine::Sqlite, const QString &before = QString()) : t(engine)
    {
        if (!t.ok() || !loadEmployees(t) || (!before.isEmpty() && !t.exec(before)))
            return;
        main = std::make_unique<TFrmMain>(&dm);
        ConnectHistoryCommands(main.get(), &dm);
        main->FormShow();
        area = main->findChild<HistoryArea *>();
    }
    bool ok() const { return area != nullptr; }
    void select(const char *code)
    {
        main->browser()->grid()->locate(QStringLiteral("F_code"), QString::fromLatin1(code));
        area->followNow();
    }
    void trigger(const char *action) { main->action(QString::fromLatin1(action))->trigger(); }
};

// Runs every modal window through `body` while the guard lives.
class ModalGuard
{
public:
    explicit ModalGuard(std::function<int(TfrmHistoryEdit *)> body)
        : m_previous(SetModalHandler([this, body = std::move(body)](QDialog *d) {
            ++opened;
            auto *editor = qobject_cast<TfrmHistoryEdit *>(d);
            return editor ? body(editor) : 0;
        }))
    {
    }
    ~ModalGuard() { SetModalHandler(m_previous); }
    int opened = 0;

private:
    ModalHandler m_previous;
};

template <typename T>
T *field(TfrmHistoryEdit *e, const char *name)
{
    return qobject_cast<T *>(e->control(QString::fromLatin1(name)));
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void contractMonths_data();
    void contractMonths();
    void transferSave_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void transferSave();
    void transferFailureRollsBackBoth_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void transferFailureRollsBackBoth();
    void backdatedTransfer_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void backdatedTransfer();
    void pagesFollowTheEmployee();
    void fastMovesGatherIntoOneRead();
    void commandsOnEmptyLists();
    void deleteTouchesOnlyItsTable();
    void workHistoryCheckAndContinuousAdd_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void workHistoryCheckAndContinuousAdd();
    void navigatorChangesTheRecordShown();
    void contractEditor_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void contractEditor();
    void contractEditorAsksUnderTheLaw();
    void transferEditorMovesTheEmployee();
    void salaryEditorMovesTheSalary();
    void rewardRevocationDate();
    void reportListsComeFromTheArea();
    void layoutsLoadAtFirstShowing();
    void sortAndExportThePageShown();
};

void TestHistory::contractMonths_data()
{
    // -1: refused (no count).
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("months");
    QTest::newRow("three years to the day before") << QDate(2025, 1, 1) << QDate(2027, 12, 31) << 36;
    QTest::newRow("a year to the day before") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 12;
    QTest::newRow("a year and a day") << QDate(2024, 1, 1) << QDate(2025, 1, 1) << 12;
    QTest::newRow("two days short of a month") << QDate(2025, 3, 15) << QDate(2025, 4, 13) << 0;
    QTest::newRow("mid-month to the day before") << QDate(2025, 3, 15) << QDate(2025, 4, 14) << 1;
    QTest::newRow("three years over a leap day") << QDate(2023, 3, 1) << QDate(2026, 3, 1) << 36;
    QTest::newRow("end of January to end of February, leap") << QDate(2024, 1, 31) << QDate(2024, 2, 29) << 1;
    QTest::newRow("end of January to 28 February, leap") << QDate(2024, 1, 31) << QDate(2024, 2, 28) << 0;
    QTest::newRow("end of January to end of February") << QDate(2023, 1, 31) << QDate(2023, 2, 28) << 1;
    QTest::newRow("end of January to 27 February") << QDate(2023, 1, 31) << QDate(2023, 2, 27) << 0;
    QTest::newRow("31 days") << QDate(2023, 1, 31) << QDate(2023, 3, 3) << 1;
    QTest::newRow("30 January into a leap February") << QDate(2024, 1, 30) << QDate(2024, 2, 29) << 1;
    QTest::newRow("end of March to end of April") << QDate(2025, 3, 31) << QDate(2025, 4, 30) << 1;
    QTest::newRow("end of March to end of June") << QDate(2025, 3, 31) << QDate(2025, 6, 30) << 3;
    QTest::newRow("29 February for a year") << QDate(2024, 2, 29) << QDate(2025, 2, 28) << 12;
    QTest::newRow("29 February, a day short of a year") << QDate(2024, 2, 29) << QDate(2025, 2, 27) << 11;
    QTest::newRow("29 February to 28 March") << QDate(2024, 2, 29) << QDate(2024, 3, 28) << 1;
    QTest::newRow("29 February for four years") << QDate(2024, 2, 29) << QDate(2028, 2, 28) << 48;
    QTest::newRow("into 29 February") << QDate(2023, 3, 1) << QDate(2024, 2, 29) << 12;
    QTest::newRow("one day") << QDate(2024, 5, 5) << QDate(2024, 5, 5) << 0;
    QTest::newRow("the first day of a month to its last") << QDate(2025, 2, 1) << QDate(2025, 2, 28) << 1;
    QTest::newRow("over the year's end") << QDate(2025, 12, 1) << QDate(2026, 1, 31) << 2;
    QTest::newRow("end before start") << QDate(2025, 1, 1) << QDate(2024, 12, 31) << -1;
    QTest::newRow("reversed years") << QDate(2025, 1, 1) << QDate(2024, 1, 1) << -1;
    QTest::newRow("no start") << QDate() << QDate(2024, 1, 1) << -1;
    QTest::newRow("no end") << QDate(2024, 1, 1) << QDate() << -1;
}

void TestHistory::contractMonths()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, months);
    QCOMPARE(ContractMonths(from, to).value_or(-1), months);
}

void TestHistory::transferSave()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadEmployees(t));
    const qint64 emp = employeeId(t, "E01");
    const auto employeeRow = [&] {
        return t.column(QStringLiteral("select F_dept from t_employee where F_ID = :id union all "
                                       "select F_duty from t_employee where F_ID = :id union all "
                                       "select F_DAcode from t_employee where F_ID = :id"),
                        {{QStringLiteral(":id"), emp}});
    };

    TransferRecord r;
    r.empId = emp;
    r.code = QStringLiteral("E01");
    r.name = S("王明");
    r.date = QDate(2024, 3, 1);
    r.newDept = S("\\\\总公司\\销售部");
    r.newDuty = S("经理");
    r.daCode = QStringLiteral("DA-9");
    QString why;
    const qint64 first = TransferStore::save(t.db(), r, &why);
    QVERIFY2(first > 0, qPrintable(why));
    QCOMPARE(employeeRow(), QStringList({r.newDept, S("经理"), QStringLiteral("DA-9")}));
    const QVariantMap firstId{{QStringLiteral(":id"), first}};
    QCOMPARE(t.column(QStringLiteral("select F_OLDdept from t_DDrec where F_ID = :id union all "
                                     "select F_OLDduty from t_DDrec where F_ID = :id union all "
                                     "select F_OLDdaCode from t_DDrec where F_ID = :id"), firstId),
             QStringList({S("\\\\总公司\\财务部"), S("会计"), QStringLiteral("DA-E01")}));

    // Changing it keeps the old values it was saved with (the employee already
    // carries its new ones) and moves the employee again.
    // Each change is of the record as last read (its row version).
    const auto versionOf = [&](qint64 id) {
        return t.scalar(QStringLiteral("select F_version from t_DDrec where F_ID = :id"), {{QStringLiteral(":id"), id}}).toLongLong();
    };
    r.id = first;
    r.version = versionOf(first);
    r.newDuty = S("主管");
    QVERIFY2(TransferStore::save(t.db(), r, &why) == first, qPrintable(why));
    QCOMPARE(t.scalar(QStringLiteral("select F_OLDdept from t_DDrec where F_ID = :id"), firstId).toString(),
             S("\\\\总公司\\财务部"));
    QCOMPARE(employeeRow().at(1), S("主管"));

    // A later transfer decides; changing the earlier one never sets him back.
    TransferRecord later = r;
    later.id = 0;
    later.date = QDate(2024, 9, 1);
    later.newDept = S("\\\\总公司\\生产部");
    later.newDuty = S("工人");
    later.daCode = QStringLiteral("DA-10");
    QVERIFY2(TransferStore::save(t.db(), later, &why) > 0, qPrintable(why));
    r.newDept = S("\\\\总公司\\人事部");
    r.version = versionOf(first);
    QVERIFY2(TransferStore::save(t.db(), r, &why) == first, qPrintable(why));
    QCOMPARE(employeeRow(), QStringList({later.newDept, S("工人"), QStringLiteral("DA-10")}));

    // Moving the newest one back in time makes the other the newest: the
    // employee takes that one's values. Moved forward again, it decides again.
    TransferRecord laterBack = later;
    laterBack.id = t.scalar(QStringLiteral("select max(F_ID) from t_DDrec")).toLongLong();
    laterBack.date = QDate(2023, 1, 1);
    laterBack.version = versionOf(laterBack.id);
    QVERIFY2(TransferStore::save(t.db(), laterBack, &why) == laterBack.id, qPrintable(why));
    QCOMPARE(employeeRow(), QStringList({S("\\\\总公司\\人事部"), S("主管"), QStringLiteral("DA-9")}));
    laterBack.date = QDate(2024, 9, 1);
    laterBack.version = versionOf(laterBack.id);
    QVERIFY2(TransferStore::save(t.db(), laterBack, &why) == laterBack.id, qPrintable(why));
    QCOMPARE(employeeRow(), QStringList({later.newDept, S("工人"), QStringLiteral("DA-10")}));

    // A record deleted meanwhile is not "saved", and the employee stays.
    QVERIFY(t.exec(QStringLiteral("delete from t_DDrec where F_ID = :id"), firstId));
    r.date = QDate(2030, 1, 1);
    QCOMPARE(TransferStore::save(t.db(), r, &why), 0);
    QCOMPARE(employeeRow().first(), later.newDept);
}

void TestHistory::transferFailureRollsBackBoth()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadEmployees(t));
    const qint64 emp = employeeId(t, "E02");
    TransferRecord r;
    r.empId = emp;
    r.code = QStringLiteral("E02");
    r.date = QDate(2024, 3, 1);
    r.newDept = S("\\\\总公司\\销售部");
    QString why;
    const qint64 id = TransferStore::save(t.db(), r, &why);
    QVERIFY2(id > 0, qPrintable(why));
    QVERIFY2(blockEmployeeUpdates(t), "trigger");

    // A new record and a change of the existing one: the record's statement
    // succeeds, the employee's fails, and neither table keeps anything.
    r.newDept = S("\\\\总公司\\生产部");
    for (const qint64 recordId : {qint64(0), id}) {
        r.id = recordId;
        r.version = 1;   // as stored
        QCOMPARE(TransferStore::save(t.db(), r, &why), 0);
        QVERIFY2(why.contains(QStringLiteral("blocked")), qPrintable(why));
        QCOMPARE(count(t, QStringLiteral("t_DDrec")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select F_NewDept from t_DDrec")).toString(), S("\\\\总公司\\销售部"));
        QCOMPARE(t.scalar(QStringLiteral("select F_dept from t_employee where F_ID = :id"), {{QStringLiteral(":id"), emp}}).toString(),
                 S("\\\\总公司\\销售部"));
    }
}

// A transfer dated before the employee's newest one is kept as history: the
// employee stays where the newest put him, the operator is told, and the
// record's old values are where he was at its date.
void TestHistory::backdatedTransfer()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadEmployees(t));
    const qint64 emp = employeeId(t, "E01");
    const auto employeeRow = [&] {
        return t.column(QStringLiteral("select F_dept || '|' || F_duty || '|' || F_DAcode from t_employee where F_ID = :id"),
                        {{QStringLiteral(":id"), emp}});
    };
    TransferRecord newest;
    newest.empId = emp;
    newest.code = QStringLiteral("E01");
    newest.date = QDate(2024, 9, 1);
    newest.newDept = S("\\\\总公司\\生产部");
    newest.newDuty = S("工人");
    newest.daCode = QStringLiteral("DA-10");
    QString why, notice;
    QVERIFY2(TransferStore::save(t.db(), newest, &why, &notice) > 0, qPrintable(why));
    QCOMPARE(notice, QString());

    TransferRecord older = newest;
    older.date = QDate(2024, 3, 1);
    older.newDept = S("\\\\总公司\\销售部");
    older.newDuty = S("经理");
    older.daCode = QStringLiteral("DA-9");
    const qint64 id = TransferStore::save(t.db(), older, &why, &notice);
    QVERIFY2(id > 0, qPrintable(why));
    QCOMPARE(notice, S("已保存。该员工最近的一次调动在2024-09-01，员工的部门、职务和档案号以那次调动为准。"));
    QCOMPARE(employeeRow(), QStringList{S("\\\\总公司\\生产部|工人|DA-10")});
    QCOMPARE(t.column(QStringLiteral("select F_OLDdept || '|' || F_OLDduty || '|' || F_OLDdacode from t_DDrec where F_ID = :id"),
                      {{QStringLiteral(":id"), id}}),
             QStringList{S("\\\\总公司\\财务部|会计|DA-E01")});

    // Changing the older one again says so too; a transfer on the newest's
    // own day, entered after it, is the newest and moves him.
    older.id = id;
    older.version = 1;   // as stored
    older.newDuty = S("主管");
    QVERIFY2(TransferStore::save(t.db(), older, &why, &notice) == id, qPrintable(why));
    QVERIFY(!notice.isEmpty());
    QCOMPARE(employeeRow(), QStringList{S("\\\\总公司\\生产部|工人|DA-10")});
    TransferRecord sameDay = newest;
    sameDay.newDuty = S("组长");
    QVERIFY2(TransferStore::save(t.db(), sameDay, &why, &notice) > 0, qPrintable(why));
    QCOMPARE(notice, QString());
    QCOMPARE(employeeRow(), QStringList{S("\\\\总公司\\生产部|组长|DA-10")});
}

void TestHistory::pagesFollowTheEmployee()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    const qint64 e1 = employeeId(f.t, "E01");
    const qint64 e2 = employeeId(f.t, "E02");
    for (const auto &[emp, code] : {std::pair{e1, "HT-1"}, std::pair{e1, "HT-2"}, std::pair{e2, "HT-3"}})
        QVERIFY(f.t.exec(QStringLiteral("insert into t_HTrec(F_empID,F_HTcode) values(:e,:c)"),
                         {{QStringLiteral(":e"), emp}, {QStringLiteral(":c"), QString::fromLatin1(code)}}));
    f.select("E01");

    QVERIFY(f.area->findChild<QListWidget *>(QStringLiteral("ListView1")));
    QVERIFY(!f.area->rpcList->tabBar()->isVisibleTo(f.area));
    QCOMPARE(f.area->grid(4)->objectName(), QStringLiteral("DBGridEh6"));

    // Choosing 合同档案 shows the contracts at once; the other pages are not read.
    f.area->ListView1->setCurrentRow(4);
    QCOMPARE(f.area->currentPage(), 4);
    const auto codes = [&] {
        QStringList out;
        for (int r = 0; r < f.area->list(4)->rowCount(); ++r)
            out << f.area->list(4)->value(r, QStringLiteral("F_HTcode")).toString();
        return out;
    };
    QCOMPARE(codes(), QStringList({QStringLiteral("HT-1"), QStringLiteral("HT-2")}));

    // Another employee: the page shown follows, the others are not read.
    f.select("E02");
    QCOMPARE(codes(), QStringList({QStringLiteral("HT-3")}));
    QVERIFY(!f.area->isOpen(0));
    f.select("E03");
    QVERIFY(codes().isEmpty());
}

void TestHistory::fastMovesGatherIntoOneRead()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    const qint64 e3 = employeeId(f.t, "E03");
    QVERIFY(f.t.exec(QStringLiteral("insert into t_PXrec(F_empID,F_name) values(:e,'培训中心')"), {{QStringLiteral(":e"), e3}}));
    f.area->showPage(1);
    f.area->followNow();
    QSignalSpy reads(f.area->list(1), &QAbstractItemModel::modelReset);

    // Arrow keys held down: every move closes the list, none reads it.
    DataGrid *grid = f.main->browser()->grid();
    grid->setFocus();
    grid->first();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(grid, i % 2 ? Qt::Key_Up : Qt::Key_Down);
    grid->last();
    QCOMPARE(reads.count(), 0);
    QVERIFY(f.area->followPending());
    QVERIFY(!f.area->isOpen(1));

    // Once the cursor rests, one read for the employee it rests on.
    QTRY_VERIFY(!f.area->followPending());
    QCOMPARE(reads.count(), 1);
    QCOMPARE(f.area->list(1)->rowCount(), 1);
    QCOMPARE(f.area->list(1)->value(0, QStringLiteral("F_empID")).toLongLong(), e3);
}

void TestHistory::commandsOnEmptyLists()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    MessageSpy spy;
    ModalGuard modal([](TfrmHistoryEdit *) { return 0; });

    // "修改" on an empty page says so and opens nothing; "删除" does nothing.
    f.area->showPage(0);
    f.trigger("Action22");
    QCOMPARE(spy.last(), S("此表为空，没有工作经历记录需要修改！"));
    QCOMPARE(spy.lastStyle(), int(MessError));
    spy.clear();
    f.trigger("Action23");
    QVERIFY(spy.messages().isEmpty());

    // "新增" with nobody in the main list.
    QVERIFY(f.t.exec(QStringLiteral("delete from t_employee")));
    f.main->RefreshEmployees();
    f.area->showPage(4);
    f.trigger("Action21");
    QCOMPARE(spy.texts(), QStringList({S("请先选择要增加“合同记录”的员工！")}));
    QCOMPARE(spy.lastStyle(), int(MessInfo));
    QCOMPARE(modal.opened, 0);

    // A hidden command (no permission) does nothing, also by double-click.
    spy.clear();
    f.main->action(QStringLiteral("Action22"))->setVisible(false);
    emit f.area->grid(4)->doubleClicked(QModelIndex());
    QVERIFY(spy.messages().isEmpty());
}

void TestHistory::deleteTouchesOnlyItsTable()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    const qint64 e1 = employeeId(f.t, "E01");
    const QStringList tables = {QStringLiteral("t_gongzuoJL"), QStringLiteral("t_PXrec"), QStringLiteral("t_DDrec"),
                                QStringLiteral("t_KHrec"), QStringLiteral("t_HTrec"), QStringLiteral("t_TXrec"),
                                QStringLiteral("t_QCrec")};
    for (const QString &table : tables) {
        for (int i = 0; i < 2; ++i)
            QVERIFY(f.t.exec(QStringLiteral("insert into %1(F_empID) values(:e)").arg(table), {{QStringLiteral(":e"), e1}}));
    }
    f.select("E01");
    f.area->showPage(1);
    QCOMPARE(f.area->list(1)->rowCount(), 2);
    const qint64 second = f.area->list(1)->value(1, QStringLiteral("F_ID")).toLongLong();
    f.area->grid(1)->selectAll();   // several rows marked: only the current one goes
    f.area->grid(1)->setCurrentRow(1);

    MessageSpy spy;
    spy.answer(MessNo);
    f.trigger("Action23");
    QCOMPARE(spy.last(), S("真的要删除当前的培训经历吗？"));
    QCOMPARE(count(f.t, QStringLiteral("t_PXrec")), 2);

    spy.answer(MessYes);
    f.trigger("Action23");
    QCOMPARE(f.t.column(QStringLiteral("select F_ID from t_PXrec where F_ID = :id"), {{QStringLiteral(":id"), second}}),
             QStringList());
    QCOMPARE(f.area->list(1)->rowCount(), 1);
    for (const QString &table : tables)
        QCOMPARE(count(f.t, table), table == QStringLiteral("t_PXrec") ? 1 : 2);

    // The salary page asks in the form of the others.
    f.area->showPage(5);
    spy.answer(MessNo);
    f.trigger("Action23");
    QCOMPARE(spy.last(), S("真的要删除当前的调薪记录吗？"));
}

void TestHistory::workHistoryCheckAndContinuousAdd()
{
    QFETCH(DbEngine, engine);
    Fixture f(engine);
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    f.select("E02");
    f.area->showPage(0);
    MessageSpy spy;
    int closedWith = -1;
    QString summary;
    ModalGuard modal([&](TfrmHistoryEdit *e) {
        summary = e->memList->toPlainText();
        if (e->objectName() != QStringLiteral("TfrmGongzuoEdit") || e->windowTitle() != S("工作经历 - 新增")
            || !e->CheckBox1->isChecked() || e->DBNavigator1->isVisibleTo(e))
            return -1;
        // The company is required.
        field<QLineEdit>(e, "edtname")->setText(QStringLiteral("   "));
        if (e->Button1Click())
            return -2;
        for (int i = 1; i <= 3; ++i) {
            field<DateBox>(e, "dtpfromdate")->setChecked(true);
            field<DateBox>(e, "dtpfromdate")->setDate(QDate(2010 + i, 1, 1));
            field<QLineEdit>(e, "edtname")->setText(QStringLiteral(" 公司%1 ").arg(i));
            field<QComboBox>(e, "cbbduty")->setEditText(S("出纳"));
            field<QPlainTextEdit>(e, "mem")->setPlainText(QStringLiteral("  as typed  "));
            if (!e->Button1Click() || e->result() == QDialog::Accepted)
                return -3;
            // Cleared for the next one.
            if (!field<QLineEdit>(e, "edtname")->text().isEmpty() || field<DateBox>(e, "dtpfromdate")->isChecked())
                return -4;
        }
        e->Button2Click();
        return e->result();
    });
    f.trigger("Action21");
    closedWith = modal.opened;
    QCOMPARE(closedWith, 1);
    QCOMPARE(spy.texts(), QStringList({S("公司名称不能为空！")}));
    QCOMPARE(spy.lastStyle(), int(MessInfo));
    QVERIFY(summary.contains(S("  员工编号:E02")));
    QVERIFY(summary.contains(S("  录用日期:2020-03-01")));
    QVERIFY(!summary.contains(S("生    日")));   // no birthday: no line

    const QVariantMap e2{{QStringLiteral(":e"), employeeId(f.t, "E02")}};
    QCOMPARE(f.t.column(QStringLiteral("select F_name from t_gongzuoJL where F_empID = :e order by F_ID"), e2),
             QStringList({S("公司1"), S("公司2"), S("公司3")}));
    QCOMPARE(f.t.column(QStringLiteral("select F_mem from t_gongzuoJL where F_empID = :e"), e2).first(),
             QStringLiteral("  as typed  "));
    QCOMPARE(f.t.column(QStringLiteral("select F_toDate from t_gongzuoJL where F_empID = :e"), e2).first().left(10),
             QStringLiteral("1900-08-14"));
    // The page shows the three, positioned on the last one saved.
    QCOMPARE(f.area->list(0)->rowCount(), 3);
    QCOMPARE(f.area->list(0)->value(f.area->grid(0)->currentRow(), QStringLiteral("F_name")).toString(), S("公司3"));
}

void TestHistory::navigatorChangesTheRecordShown()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    const qint64 e1 = employeeId(f.t, "E01");
    for (const char *item : {"嘉奖", "记功", "警告"})
        QVERIFY(f.t.exec(QStringLiteral("insert into t_QCrec(F_empID,F_QCitem,F_QCdate,F_CXdate) values(:e,:i,'2024-01-02','1900-08-14')"),
                         {{QStringLiteral(":e"), e1}, {QStringLiteral(":i"), S(item)}}));
    f.select("E01");
    f.area->showPage(6);
    f.area->grid(6)->setCurrentRow(0);

    ModalGuard modal([&](TfrmHistoryEdit *e) {
        if (e->windowTitle() != S("员工奖惩记录 - 修改") || !e->DBNavigator1->isVisibleTo(e) || e->CheckBox1->isVisibleTo(e))
            return -1;
        if (field<QComboBox>(e, "cbbQCitem")->currentText() != S("嘉奖"))
            return -2;
        field<QComboBox>(e, "cbbQCitem")->setEditText(S("未保存"));
        e->findChild<QToolButton *>(QStringLiteral("nbNext"))->click();
        if (field<QComboBox>(e, "cbbQCitem")->currentText() != S("记功"))
            return -3;
        field<QComboBox>(e, "cbbQCitem")->setEditText(S("大功"));
        return e->Button1Click() && e->result() == QDialog::Accepted ? 1 : -4;
    });
    f.trigger("Action22");
    QCOMPARE(modal.opened, 1);
    QCOMPARE(f.t.column(QStringLiteral("select F_QCitem from t_QCrec order by F_ID")),
             QStringList({S("嘉奖"), S("大功"), S("警告")}));
    QCOMPARE(f.area->grid(6)->currentRow(), 1);
}

// A third fixed-term contract in the history editor is asked about first:
// "no" keeps the editor open with nothing saved, "yes" saves.
void TestHistory::contractEditorAsksUnderTheLaw()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    for (const char *range : {"'2019-01-01','2021-12-31'", "'2022-01-01','2024-12-31'"}) {
        QVERIFY(f.t.exec(QStringLiteral("insert into t_HTrec(F_empID,F_code,F_HTtype,F_beginDate,F_endDate) "
                                        "select F_ID,F_code,'固定期限劳动合同',%1 from t_Employee where F_code = 'E03'")
                             .arg(QLatin1String(range))));
    }
    f.select("E03");
    f.area->showPage(4);
    MessageSpy spy;
    QList<bool> saves;
    ModalGuard modal([&](TfrmHistoryEdit *e) {
        field<QComboBox>(e, "cbbHTtype")->setCurrentText(S("固定期限劳动合同"));
        auto *begin = field<DateBox>(e, "dtpBeginDate");
        auto *end = field<DateBox>(e, "dtpEndDate");
        begin->setChecked(true);
        begin->setDate(QDate(2025, 1, 1));
        end->setChecked(true);
        end->setDate(QDate(2027, 12, 31));
        e->CheckBox1->setChecked(false);
        spy.answer(MessNo);
        saves << e->Button1Click();
        spy.answer(MessYes);
        saves << e->Button1Click();
        return 1;
    });
    f.trigger("Action21");
    QCOMPARE(modal.opened, 1);
    QCOMPARE(saves, QList<bool>({false, true}));
    QCOMPARE(spy.texts().size(), 2);
    QVERIFY(spy.texts().first().contains(S("《劳动合同法》第十四条")));
    QCOMPARE(spy.lastStyle(), int(MessQuestion));
    QCOMPARE(f.t.scalar(QStringLiteral("select count(*) from t_HTrec")).toInt(), 3);
}

void TestHistory::contractEditor()
{
    QFETCH(DbEngine, engine);
    Fixture f(engine);
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    f.select("E03");
    f.area->showPage(4);

    ModalGuard modal([&](TfrmHistoryEdit *e) {
        auto *begin = field<DateBox>(e, "dtpBeginDate");
        auto *end = field<DateBox>(e, "dtpEndDate");
        auto *months = field<QLineEdit>(e, "edtYFamount");
        if (months->text() != QStringLiteral("0") || begin->isChecked() || end->isChecked())
            return -1;
        begin->setChecked(true);
        begin->setDate(QDate(2024, 1, 1));
        end->setChecked(true);
        end->setDate(QDate(2024, 12, 31));
        if (months->text() != QStringLiteral("12"))
            return -2;
        end->setDate(QDate(2025, 1, 1));
        if (months->text() != QStringLiteral("12"))
            return -3;
        // An end before the start: no count, and the save is refused.
        end->setDate(QDate(2023, 12, 31));
        if (!months->text().isEmpty())
            return -6;
        MessageSpy spy;
        if (e->Button1Click() || spy.last() != QStringLiteral("合同截止日期不能早于合同开始日期！")
            || spy.lastStyle() != int(MessWarning))
            return -7;
        end->setDate(QDate(2025, 1, 1));
        // Unticking one date keeps the count last computed.
        begin->setChecked(false);
        end->setDate(QDate(2026, 1, 1));
        if (months->text() != QStringLiteral("12"))
            return -4;
        end->setChecked(false);
        field<QLineEdit>(e, "edtHTcode")->setText(QStringLiteral("HT-9"));
        field<QCheckBox>(e, "cbUseFlag")->setChecked(true);
        e->CheckBox1->setChecked(false);
        return e->Button1Click() ? 1 : -5;
    });
    f.trigger("Action21");
    QCOMPARE(modal.opened, 1);
    QCOMPARE(f.t.column(QStringLiteral("select F_beginDate from t_HTrec")).first().left(10), QStringLiteral("1900-08-14"));
    QCOMPARE(f.t.column(QStringLiteral("select F_endDate from t_HTrec")).first().left(10), QStringLiteral("1900-08-14"));
    QCOMPARE(f.t.column(QStringLiteral("select F_YFamount from t_HTrec")), QStringList({QStringLiteral("12")}));
    QCOMPARE(f.t.column(QStringLiteral("select F_code from t_HTrec")), QStringList({QStringLiteral("E03")}));
    QVERIFY(f.t.scalar(QStringLiteral("select F_useFlag from t_HTrec")).toBool());

    // Opened again: both dates unticked, the stored count kept, the box shown.
    bool checked = true;
    QString shownMonths;
    bool useFlag = false;
    ModalGuard again([&](TfrmHistoryEdit *e) {
        checked = field<DateBox>(e, "dtpBeginDate")->isChecked() || field<DateBox>(e, "dtpEndDate")->isChecked();
        shownMonths = field<QLineEdit>(e, "edtYFamount")->text();
        useFlag = field<QCheckBox>(e, "cbUseFlag")->isChecked();
        return 0;
    });
    f.trigger("Action22");
    QVERIFY(!checked);
    QCOMPARE(shownMonths, QStringLiteral("12"));
    QVERIFY(useFlag);
}

void TestHistory::transferEditorMovesTheEmployee()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    f.select("E01");
    f.area->showPage(2);
    const QVariantMap e1{{QStringLiteral(":e"), employeeId(f.t, "E01")}};
    MessageSpy spy;
    bool stayedOpen = false;
    ModalGuard modal([&](TfrmHistoryEdit *e) {
        e->CheckBox1->setChecked(false);
        field<QLineEdit>(e, "cbeNewDept")->setText(S("\\\\总公司\\销售部"));
        field<QComboBox>(e, "cbbNewDuty")->setEditText(S("经理"));
        field<QLineEdit>(e, "edtDAcode")->setText(QStringLiteral("DA-NEW"));
        if (!e->Button1Click())
            return -1;
        return 1;
    });
    f.trigger("Action21");
    QVERIFY2(spy.messages().isEmpty(), qPrintable(spy.texts().join(u'|')));
    QCOMPARE(f.t.column(QStringLiteral("select F_dept from t_employee where F_ID = :e union all "
                                       "select F_duty from t_employee where F_ID = :e union all "
                                       "select F_DAcode from t_employee where F_ID = :e"), e1),
             QStringList({S("\\\\总公司\\销售部"), S("经理"), QStringLiteral("DA-NEW")}));
    QCOMPARE(f.area->list(2)->rowCount(), 1);
    QCOMPARE(f.area->list(2)->value(0, QStringLiteral("F_OLDdaCode")).toString(), QStringLiteral("DA-E01"));

    // A failing employee update: the message, the window stays open, nothing kept.
    QVERIFY(blockEmployeeUpdates(f.t));
    ModalGuard failing([&](TfrmHistoryEdit *e) {
        e->CheckBox1->setChecked(false);
        field<QLineEdit>(e, "cbeNewDept")->setText(S("\\\\总公司\\生产部"));
        stayedOpen = !e->Button1Click() && e->result() != QDialog::Accepted
                     && field<QLineEdit>(e, "cbeNewDept")->text() == S("\\\\总公司\\生产部");
        return 0;
    });
    f.trigger("Action21");
    QVERIFY(stayedOpen);
    QCOMPARE(spy.texts(), QStringList({S("保存失败，请检测数据库连接！")}));
    QCOMPARE(spy.lastStyle(), int(MessError));
    QCOMPARE(count(f.t, QStringLiteral("t_DDrec")), 1);
    QCOMPARE(f.t.scalar(QStringLiteral("select F_dept from t_employee where F_ID = :e"), e1).toString(), S("\\\\总公司\\销售部"));
}

// The salary page's editor: the newest salary change sets the employee's
// basic salary in the same save; an older one is kept as history and the
// operator is told which change decides.
void TestHistory::salaryEditorMovesTheSalary()
{
    Fixture f(DbEngine::Sqlite, QStringLiteral("update t_employee set F_gongZI = 3000"));
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    f.select("E01");
    f.area->showPage(5);
    const QVariantMap e1{{QStringLiteral(":e"), employeeId(f.t, "E01")}};
    const auto salary = [&] { return f.t.scalar(QStringLiteral("select F_gongZI from t_employee where F_ID = :e"), e1).toDouble(); };
    MessageSpy spy;
    const auto add = [&](const QDate &date, double after) {
        ModalGuard modal([&](TfrmHistoryEdit *e) {
            e->CheckBox1->setChecked(false);
            field<DateBox>(e, "dtpTXdate")->setDate(date);
            field<QDoubleSpinBox>(e, "ceEndPrice")->setValue(after);
            return e->Button1Click() ? 1 : -1;
        });
        f.trigger("Action21");
    };
    add(QDate(2024, 5, 1), 3500);
    QCOMPARE(spy.texts(), QStringList());
    QCOMPARE(salary(), 3500.0);
    add(QDate(2024, 1, 1), 3200);
    QCOMPARE(spy.texts(), QStringList{S("已保存。该员工最近的一次调薪在2024-05-01，员工的基本工资以那次调薪为准。")});
    QCOMPARE(spy.lastStyle(), int(MessInfo));
    QCOMPARE(salary(), 3500.0);
    QCOMPARE(f.area->list(5)->rowCount(), 2);
    // The other employees keep theirs.
    QCOMPARE(f.t.column(QStringLiteral("select F_gongZI from t_employee where F_ID <> :e"), e1), (QStringList{"3000", "3000"}));
}

void TestHistory::rewardRevocationDate()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    f.select("E02");
    f.area->showPage(6);
    ModalGuard modal([&](TfrmHistoryEdit *e) {
        e->CheckBox1->setChecked(true);
        field<QComboBox>(e, "cbbQCitem")->setEditText(S("嘉奖"));
        if (!e->Button1Click())
            return -1;
        field<QComboBox>(e, "cbbQCitem")->setEditText(S("撤消的"));
        field<DateBox>(e, "dtpCXdate")->setChecked(true);
        field<DateBox>(e, "dtpCXdate")->setDate(QDate(2024, 6, 1));
        e->CheckBox1->setChecked(false);
        // Ctrl+S saves, as "确定" does.
        QTest::keyClick(field<QComboBox>(e, "cbbQCitem"), Qt::Key_S, Qt::ControlModifier);
        return e->result() == QDialog::Accepted ? 1 : -2;
    });
    f.trigger("Action21");
    QCOMPARE(modal.opened, 1);
    QStringList dates = f.t.column(QStringLiteral("select F_CXdate from t_QCrec order by F_ID"));
    for (QString &d : dates)
        d = d.left(10);
    QCOMPARE(dates, QStringList({QStringLiteral("1900-08-14"), QStringLiteral("2024-06-01")}));
    QCOMPARE(f.t.column(QStringLiteral("select F_code from t_QCrec")), QStringList({QStringLiteral("E02"), QStringLiteral("E02")}));
}

void TestHistory::reportListsComeFromTheArea()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    const qint64 e1 = employeeId(f.t, "E01");
    QVERIFY(f.t.exec(QStringLiteral("insert into t_TXrec(F_empID,F_reason) values(:e,'晋升')"), {{QStringLiteral(":e"), e1}}));
    f.select("E01");
    const QVector<const SqlPageModel *> lists = f.area->allLists();
    QCOMPARE(lists.size(), History::PageCount);
    for (int p = 0; p < History::PageCount; ++p) {
        QCOMPARE(lists.at(p), f.area->list(p));
        QVERIFY(f.area->isOpen(p));
    }
    QCOMPARE(lists.at(5)->rowCount(), 1);
}

void TestHistory::layoutsLoadAtFirstShowing()
{
    // A saved layout of the contract page replaces its built-in columns.
    Fixture f(DbEngine::Sqlite,
              QStringLiteral("insert into cfg_grid(F_name,F_caption,F_fieldname,F_width,F_readOnly,F_Visible,F_Order,"
                             "F_AlignMent,F_DisplayFormat,F_FooterValue,F_FooterType) "
                             "values('detail5','编号','F_HTcode',120,true,true,0,0,'','',0)"));
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    QCOMPARE(f.area->grid(4)->columns().size(), 1);
    QCOMPARE(f.area->grid(4)->columns().first().caption, S("编号"));
    QCOMPARE(f.area->grid(3)->columns().size(), 9);   // no layout: the built-in columns

    // "保存当前网格" writes the page's grid under its own key.
    f.area->showPage(4);
    f.area->grid(4)->setColumnVisible(0, false);
    MessageSpy spy;
    spy.answer(MessYes);
    f.trigger("Action26");
    QCOMPARE(spy.last(), S("真的要保存当前网格设置吗？"));
    QVERIFY(!f.t.scalar(QStringLiteral("select F_Visible from cfg_grid where F_name = 'detail5'")).toBool());
}

void TestHistory::sortAndExportThePageShown()
{
    Fixture f;
    QVERIFY2(f.ok(), qPrintable(f.t.error()));
    const qint64 e1 = employeeId(f.t, "E01");
    for (const char *date : {"2021-05-01", "2023-05-01", "2022-05-01"})
        QVERIFY(f.t.exec(QStringLiteral("insert into t_KHrec(F_empID,F_KHdate) values(:e,:d)"),
                         {{QStringLiteral(":e"), e1}, {QStringLiteral(":d"), QString::fromLatin1(date)}}));
    f.select("E01");
    f.area->showPage(3);
    const auto dates = [&] {
        QStringList out;
        for (int r = 0; r < f.area->list(3)->rowCount(); ++r)
            out << DateText(f.area->list(3)->value(r, QStringLiteral("F_KHdate")));
        return out;
    };

    // "排序" over the page's own columns: the appraisal date, newest first.
    bool ownColumns = false;
    const ModalHandler previous = SetModalHandler([&](QDialog *d) {
        auto *sort = qobject_cast<TfrmRowArrangeGl *>(d);
        if (!sort)
            return 0;
        ownColumns = sort->rows().size() == 9 && sort->rows().first().title == S("考评日期");
        sort->setDirection(0, TfrmRowArrangeGl::DescText);
        sort->btnOkClick();
        return int(QDialog::Accepted);
    });
    f.trigger("Action24");
    QVERIFY(ownColumns);
    QCOMPARE(dates(), QStringList({QStringLiteral("2023-05-01"), QStringLiteral("2022-05-01"), QStringLiteral("2021-05-01")}));
    // Cancelled: the list's own order again.
    SetModalHandler([](QDialog *) { return int(QDialog::Rejected); });
    f.trigger("Action24");
    QCOMPARE(dates(), QStringList({QStringLiteral("2021-05-01"), QStringLiteral("2023-05-01"), QStringLiteral("2022-05-01")}));
    SetModalHandler(previous);

    // "导出" writes the page shown under its kind.
    QTemporaryDir folder;
    SetExportFolder(folder.path());
    QStringList opened;
    const Desktop::OpenHandler previousOpen = Desktop::setOpenHandler([&](const QString &path) {
        opened << path;
        return true;
    });
    f.trigger("Action31");
    Desktop::setOpenHandler(previousOpen);
    SetExportFolder(QString());
    QCOMPARE(opened.size(), 1);
    QVERIFY2(QFileInfo(opened.first()).fileName().startsWith(S("考评记录_")), qPrintable(opened.first()));
    QVERIFY(QFileInfo::exists(opened.first()));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
