// Who changed what, and who is connected: the trail of changes to employees
// and their records, written with the change itself; the events logged beside
// it; the operation log window's filters; the register of running
// workstations and the question before a job that replaces the data.
#include "access/loginattempt.h"
#include "admin/dataclearing.h"
#include "admin/depttreestore.h"
#include "admin/operlogquery.h"
#include "admin/tfrmdataback.h"
#include "admin/tfrmoperlog.h"
#include "base/globals.h"
#include "base/passwordhash.h"
#include "db/audittrail.h"
#include "db/autobackup.h"
#include "db/database.h"
#include "db/exclusivejob.h"
#include "db/tdmdata.h"
#include "db/workstations.h"
#include "db/writetransaction.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/employeecommands.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "personnel/newestrecord.h"
#include "rowtexts.h"
#include "testdatabase.h"
#include "widgets/filedialogs.h"
#include "widgets/modal.h"

#include <QDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(OperLogQuery::Filter)

namespace {

const QString TrailColumns = QStringLiteral("select F_action, F_table, F_column, coalesce(F_old, ''), coalesce(F_new, ''), "
                                            "F_empCode, F_empName, F_operator, F_workstation from t_AuditLog ");

qint64 newEmployee(const TestDatabase &t, const QString &code, const QString &name, const QString &phone)
{
    EmployeeRecord r;
    r.setText(QStringLiteral("F_code"), code);
    r.setText(QStringLiteral("F_name"), name);
    r.setText(QStringLiteral("F_movePhone"), phone);
    const EmployeeSave::Result saved = EmployeeSave::save(t.db(), r);
    return saved.outcome == EmployeeSave::Saved ? saved.id : 0;
}

const QString SalaryInsert = QStringLiteral(
    "insert into t_TXrec(F_empID,F_code,F_name,F_TXdate,F_beginPrice,F_endPrice,F_reason) "
    "values(:empID,:code,:name,:date,:begin,:end,:reason)");
const QString SalaryUpdate = QStringLiteral("update t_TXrec set F_endPrice = :end, F_reason = :reason where F_ID = :ID");

qint64 newSalaryChange(const TestDatabase &t, qint64 empId, double end, QString *error)
{
    return NewestRecord::saveRecord(t.db(), QStringLiteral("t_TXrec"), SalaryInsert, 0,
                                    {{QStringLiteral(":empID"), empId},
                                     {QStringLiteral(":code"), QStringLiteral("E1")},
                                     {QStringLiteral(":name"), QStringLiteral("张三")},
                                     {QStringLiteral(":date"), QStringLiteral("2026-03-01")},
                                     {QStringLiteral(":begin"), 4000.0},
                                     {QStringLiteral(":end"), end},
                                     {QStringLiteral(":reason"), QString()}},
                                    empId, error);
}

QStringList hosts(const QList<Workstations::Entry> &entries)
{
    QStringList out;
    for (const Workstations::Entry &e : entries)
        out << e.host;
    return out;
}

} // namespace

class TestAudit : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void employeeSaveLogsEachChangedColumn_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void employeeSaveLogsEachChangedColumn();
    void historySaveLogsEachChangedColumn_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void historySaveLogsEachChangedColumn();
    void deletionsLogTheirValues_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void deletionsLogTheirValues();
    void trailRollsBackWithTheChange_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void trailRollsBackWithTheChange();
    void trailIsAppendOnly_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void trailIsAppendOnly();
    void loginsAreLogged_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void loginsAreLogged();
    void moveAndClearingLeaveTheirTrail_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void moveAndClearingLeaveTheirTrail();

    void logWindowFilters_data();
    void logWindowFilters();
    void employeeHistoryWindow_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void employeeHistoryWindow();

    void staleWorkstationForgotten_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void staleWorkstationForgotten();
    void closedSessionNotListed_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void closedSessionNotListed();
    void jobAsksOtherWorkstations_data();
    void jobAsksOtherWorkstations();
    void restoreAsksFirst_data();
    void restoreAsksFirst();
};

void TestAudit::init()
{
    CurrentOperator = QStringLiteral("clerk");
    CurrentWorkstation = QStringLiteral("ws-1");
}

void TestAudit::employeeSaveLogsEachChangedColumn()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    const qint64 id = newEmployee(t, QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("13800000001"));
    QVERIFY(id > 0);
    // A new employee: every value he holds, the new ones only.
    const QStringList added = t.rows(TrailColumns + QStringLiteral("where F_action = '新增' order by F_ID"));
    QVERIFY2(added.contains(QStringLiteral("新增|t_Employee|F_code||E1|E1|张三|clerk|ws-1")), qPrintable(added.join(u'\n')));
    QVERIFY(added.contains(QStringLiteral("新增|t_Employee|F_movePhone||13800000001|E1|张三|clerk|ws-1")));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_AuditLog where F_action = '新增' and F_rowID = :id"),
                      {{QStringLiteral(":id"), id}})
                 .toInt(),
             added.size());

    // A change by another clerk elsewhere: exactly the two columns changed, old and new.
    CurrentOperator = QStringLiteral("li");
    CurrentWorkstation = QStringLiteral("ws-2");
    std::optional<EmployeeRecord> r = EmployeeRecord::read(t.db(), id);
    QVERIFY(r);
    r->setText(QStringLiteral("F_movePhone"), QStringLiteral("13900000002"));
    r->setText(QStringLiteral("F_duty"), QStringLiteral("经理"));
    QCOMPARE(int(EmployeeSave::save(t.db(), *r).outcome), int(EmployeeSave::Saved));
    QCOMPARE(t.rows(TrailColumns + QStringLiteral("where F_action = '修改' order by F_ID")),
             (QStringList{QStringLiteral("修改|t_Employee|F_duty||经理|E1|张三|li|ws-2"),
                          QStringLiteral("修改|t_Employee|F_movePhone|13800000001|13900000002|E1|张三|li|ws-2")}));
    QCOMPARE(t.scalar(QStringLiteral("select F_caption from t_AuditLog where F_column = 'F_movePhone' and F_action = '修改'")).toString(),
             QStringLiteral("手机"));

    // Saved again unchanged: nothing to tell.
    r = EmployeeRecord::read(t.db(), id);
    QCOMPARE(int(EmployeeSave::save(t.db(), *r).outcome), int(EmployeeSave::Saved));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_AuditLog where F_action = '修改'")).toInt(), 2);
}

void TestAudit::historySaveLogsEachChangedColumn()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    const qint64 empId = newEmployee(t, QStringLiteral("E1"), QStringLiteral("张三"), QString());
    QVERIFY(empId > 0);
    QString why;
    const qint64 id = newSalaryChange(t, empId, 5000, &why);
    QVERIFY2(id > 0, qPrintable(why));
    const QStringList added = t.rows(TrailColumns + QStringLiteral("where F_table = 't_TXrec' order by F_ID"));
    QVERIFY2(added.contains(QStringLiteral("新增|t_TXrec|F_endPrice||5000|E1|张三|clerk|ws-1")), qPrintable(added.join(u'\n')));
    QVERIFY(added.contains(QStringLiteral("新增|t_TXrec|F_TXdate||2026-03-01|E1|张三|clerk|ws-1")));
    // The salary change moved the employee's salary: that change is in the trail too.
    QCOMPARE(t.rows(TrailColumns + QStringLiteral("where F_table = 't_Employee' and F_action = '修改'")),
             QStringList{QStringLiteral("修改|t_Employee|F_gongZI||5000|E1|张三|clerk|ws-1")});

    const qint64 before = t.scalar(QStringLiteral("select max(F_ID) from t_AuditLog")).toLongLong();
    QVERIFY2(NewestRecord::saveRecord(t.db(), QStringLiteral("t_TXrec"), SalaryUpdate, id,
                                      {{QStringLiteral(":end"), 5500.5},
                                       {QStringLiteral(":reason"), QStringLiteral("年度调整")},
                                       {WriteTransaction::LoadedVersionKey, 1}},
                                      empId, &why)
                 == id,
             qPrintable(why));
    QCOMPARE(t.rows(TrailColumns + QStringLiteral("where F_ID > :last order by F_table, F_column"),
                    {{QStringLiteral(":last"), before}}),
             (QStringList{QStringLiteral("修改|t_Employee|F_gongZI|5000|5500.5|E1|张三|clerk|ws-1"),
                          QStringLiteral("修改|t_TXrec|F_endPrice|5000|5500.5|E1|张三|clerk|ws-1"),
                          QStringLiteral("修改|t_TXrec|F_reason||年度调整|E1|张三|clerk|ws-1")}));
}

void TestAudit::deletionsLogTheirValues()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    TdmData dm;
    const qint64 empId = newEmployee(t, QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("13800000001"));
    QString why;
    const qint64 first = newSalaryChange(t, empId, 5000, &why);
    const qint64 second = newSalaryChange(t, empId, 6000, &why);
    QVERIFY2(first > 0 && second > 0, qPrintable(why));

    // One record from its list.
    QVERIFY(dm.DeleteById(QStringLiteral("t_TXrec"), first));
    QCOMPARE(t.rows(TrailColumns + QStringLiteral("where F_action = '删除' and F_column in ('F_endPrice', 'F_code')"
                                                  " order by F_column")),
             (QStringList{QStringLiteral("删除|t_TXrec|F_code|E1||E1|张三|clerk|ws-1"),
                          QStringLiteral("删除|t_TXrec|F_endPrice|5000||E1|张三|clerk|ws-1")}));

    // The employee with what is left of his history, in one go.
    QVERIFY2(EmployeeCommands::DeleteEmployee(t.db(), empId, &why), qPrintable(why));
    QCOMPARE(t.column(QStringLiteral("select distinct F_table from t_AuditLog where F_action = '删除' and F_rowID = :id "
                                     "and F_table = 't_TXrec'"),
                      {{QStringLiteral(":id"), second}}),
             QStringList{QStringLiteral("t_TXrec")});
    const QStringList employee = t.rows(TrailColumns + QStringLiteral("where F_action = '删除' and F_table = 't_Employee'"));
    QVERIFY2(employee.contains(QStringLiteral("删除|t_Employee|F_movePhone|13800000001||E1|张三|clerk|ws-1")),
             qPrintable(employee.join(u'\n')));
    QVERIFY(employee.contains(QStringLiteral("删除|t_Employee|F_gongZI|6000||E1|张三|clerk|ws-1")));
    QCOMPARE(spy.texts(), QStringList());
}

void TestAudit::trailRollsBackWithTheChange()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    const qint64 empId = newEmployee(t, QStringLiteral("E1"), QStringLiteral("张三"), QString());
    const int logged = t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt();
    // The write and its trail succeed, then the save fails later on: neither stays.
    const bool ok = WriteTransaction::run(t.db(), [&](WriteTransaction &tx) {
        const qint64 id = tx.saveRow(QStringLiteral("insert into t_PXrec(F_empID,F_name) values(:emp,:name)"), 0,
                                     {{QStringLiteral(":emp"), empId}, {QStringLiteral(":name"), QStringLiteral("安全培训")}});
        return id > 0 && false;
    });
    QVERIFY(!ok);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_PXrec")).toInt(), 0);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt(), logged);

    // A change refused for a row deleted meanwhile leaves no trail either.
    QString why;
    const qint64 id = newSalaryChange(t, empId, 5000, &why);
    QVERIFY(t.exec(QStringLiteral("delete from t_TXrec")));
    const int before = t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt();
    QCOMPARE(NewestRecord::saveRecord(t.db(), QStringLiteral("t_TXrec"), SalaryUpdate, id,
                                      {{QStringLiteral(":end"), 1.0}, {QStringLiteral(":reason"), QString()},
                                       {WriteTransaction::LoadedVersionKey, 1}},
                                      empId, &why),
             qint64(0));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt(), before);
}

void TestAudit::trailIsAppendOnly()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(AuditTrail::event(t.db(), AuditTrail::Backup, QStringLiteral("dp20260101.back")));
    QString why;
    QVERIFY(!t.exec(QStringLiteral("update t_AuditLog set F_new = 'x'"), {}, &why));
    QVERIFY2(why.contains(QStringLiteral("操作日志只能追加")), qPrintable(why));
    QVERIFY(!t.exec(QStringLiteral("delete from t_AuditLog"), {}, &why));
    QCOMPARE(t.rows(QStringLiteral("select F_action, F_new, F_operator from t_AuditLog")),
             QStringList{QStringLiteral("备份|dp20260101.back|clerk")});
}

void TestAudit::loginsAreLogged()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    TdmData dm;
    QVERIFY(t.exec(QStringLiteral("insert into OperList(F_Name,F_PassWord,F_Mem,F_Flag,F_xtFlag) values('li',:pass,'',false,false)"),
                   {{QStringLiteral(":pass"), PasswordHash::hash(QStringLiteral("secret"))}}));
    CurrentOperator.clear();
    LoginAttempt attempt(&dm, false);
    QCOMPARE(int(attempt.submit(QStringLiteral("nobody"), QString())), int(LoginAttempt::Outcome::NoSuchOperator));
    QCOMPARE(int(attempt.submit(QStringLiteral("li"), QStringLiteral("wrong"))), int(LoginAttempt::Outcome::WrongPassword));
    QCOMPARE(int(attempt.submit(QStringLiteral("li"), QStringLiteral("secret"))), int(LoginAttempt::Outcome::Accepted));
    attempt.accept(QStringLiteral("li"));
    QCOMPARE(t.rows(QStringLiteral("select F_action, F_new, coalesce(F_operator, ''), F_workstation from t_AuditLog order by F_ID")),
             (QStringList{QStringLiteral("登录失败|nobody：无此操作员或已禁用||ws-1"),
                          QStringLiteral("登录失败|li：密码不正确（第1次）||ws-1"), QStringLiteral("登录|登录|li|ws-1")}));
}

void TestAudit::moveAndClearingLeaveTheirTrail()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    const qint64 id = newEmployee(t, QStringLiteral("E1"), QStringLiteral("张三"), QString());
    QString why;
    QVERIFY2(EmployeeCommands::ChangeDepartment(t.db(), {id}, QStringLiteral("\\总公司\\财务部"), &why), qPrintable(why));
    QCOMPARE(t.rows(TrailColumns + QStringLiteral("where F_action = '修改'")),
             QStringList{QStringLiteral("修改|t_Employee|F_dept||\\总公司\\财务部|E1|张三|clerk|ws-1")});

    // Renaming his department moves him along, and the trail says so.
    DeptTreeStore tree(t.db());
    QVERIFY(tree.insert(QStringLiteral("001"), QStringLiteral("总公司"), QStringLiteral(R"(\\总公司)")));
    QVERIFY(tree.insert(QStringLiteral("001001"), QStringLiteral("财务部"), QStringLiteral(R"(\\总公司\财务部)")));
    QVERIFY(t.exec(QStringLiteral("update t_Employee set F_dept = :d"), {{QStringLiteral(":d"), QStringLiteral(R"(\\总公司\财务部)")}}));
    QCOMPARE(int(tree.rename(QStringLiteral("001001"), QStringLiteral(R"(\\总公司\财务部)"), QStringLiteral(R"(\\总公司\会计部)"),
                             QStringLiteral("会计部"))),
             int(DeptTreeStore::RenameResult::Renamed));
    QCOMPARE(t.rows(TrailColumns + QStringLiteral("where F_action = '修改' and F_old <> ''")),
             QStringList{QStringLiteral(R"(修改|t_Employee|F_dept|\\总公司\财务部|\\总公司\会计部|E1|张三|clerk|ws-1)")});

    // The clearing empties the tables chosen, never the trail, and records itself in it.
    const int before = t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt();
    QVERIFY2(DataClearing::run(t.db(), {QStringLiteral("CheckBox1"), QStringLiteral("CheckBox7")}, &why), qPrintable(why));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 0);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt(), before + 1);
    QCOMPARE(t.rows(QStringLiteral("select F_action, F_new, F_operator from t_AuditLog where F_action = '数据清理'")),
             QStringList{QStringLiteral("数据清理|员工档案资料、员工合同记录|clerk")});
}

void TestAudit::logWindowFilters_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<OperLogQuery::Filter>("filter");
    QTest::addColumn<QStringList>("ids");   // F_rowID of the rows listed, in list order

    TestDatabase::forEachEngine([](const QString &label, DbEngine engine) {
        const auto row = [&](const char *name, const OperLogQuery::Filter &f, const QStringList &ids) {
            QTest::newRow(qPrintable(label + u' ' + QLatin1String(name))) << engine << f << ids;
        };
        OperLogQuery::Filter f;
        row("everything, newest first", f, {"5", "4", "3", "2", "1", "6"});
        f.fromTicked = f.toTicked = true;
        f.from = f.to = QDate(2026, 1, 10);
        row("one whole day", f, {"3", "2"});
        f = {};
        f.operatorName = QStringLiteral("li");
        row("an operator in any letter case", f, {"5", "3", "1"});
        f = {};
        f.employee = QStringLiteral("E1");
        row("an employee code exactly", f, {"3", "1"});
        f.employee = QStringLiteral("张三");
        row("part of a name", f, {"5", "3", "1"});
        f.employee = QStringLiteral("张_");
        row("an underscore is text", f, {});
        f.employee = QStringLiteral("100%");
        row("a percent sign is text", f, {"6"});
        f = {};
        f.table = QStringLiteral("t_Employee");
        row("a table", f, {"5", "1"});
        f.table = OperLogQuery::EventsTable;
        row("the events", f, {"4"});
        f = {};
        f.empId = 1;
        row("one employee's own history", f, {"3", "1"});
        f = {};
        f.operatorName = QStringLiteral("li");
        f.table = QStringLiteral("t_HTrec");
        row("operator and table together", f, {"3"});
    });
}

void TestAudit::logWindowFilters()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(OperLogQuery::Filter, filter);
    QFETCH(QStringList, ids);
    struct Entry {
        const char *time, *oper, *action, *table;
        int rowId, empId;
        const char *code, *name;
    };
    const Entry entries[] = {
        {"2026-01-05 10:00:00", "li", "修改", "t_Employee", 1, 1, "E1", "张三"},
        {"2026-01-10 09:00:00", "wang", "新增", "t_PXrec", 2, 2, "E2", "李四"},
        {"2026-01-10 23:59:59", "li", "删除", "t_HTrec", 3, 1, "E1", "张三"},
        {"2026-01-11 00:00:00", "admin", "登录", "", 4, 0, "", ""},
        {"2026-02-01 08:00:00", "LI", "修改", "t_Employee", 5, 3, "E10", "张三丰"},
        {"2025-12-31 08:00:00", "wang", "修改", "t_KHrec", 6, 4, "E4", "100%达标"},
    };
    for (const Entry &e : entries) {
        QString why;
        QVERIFY2(t.exec(QStringLiteral("insert into t_AuditLog(F_time,F_operator,F_workstation,F_action,F_table,F_rowID,"
                                       "F_empID,F_empCode,F_empName) values(:time,:oper,'ws',:action,:table,:row,:emp,:code,:name)"),
                        {{QStringLiteral(":time"), QString::fromUtf8(e.time)},
                         {QStringLiteral(":oper"), QString::fromUtf8(e.oper)},
                         {QStringLiteral(":action"), QString::fromUtf8(e.action)},
                         {QStringLiteral(":table"), QString::fromUtf8(e.table)},
                         {QStringLiteral(":row"), e.rowId},
                         {QStringLiteral(":emp"), e.empId},
                         {QStringLiteral(":code"), QString::fromUtf8(e.code)},
                         {QStringLiteral(":name"), QString::fromUtf8(e.name)}},
                        &why),
                 qPrintable(why));
    }
    SqlPageModel model;
    model.setDatabase(t.db());
    QVERIFY2(model.setQuery(OperLogQuery::compose(filter)), qPrintable(model.lastError().text()));
    QCOMPARE(RowTexts(model, {QStringLiteral("F_rowID")}), ids);
}

void TestAudit::employeeHistoryWindow()
{
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    TdmData dm;
    const qint64 first = newEmployee(t, QStringLiteral("E1"), QStringLiteral("张三"), QStringLiteral("1"));
    const qint64 other = newEmployee(t, QStringLiteral("E2"), QStringLiteral("李四"), QStringLiteral("2"));
    QVERIFY(first > 0 && other > 0);
    QVERIFY(AuditTrail::event(t.db(), AuditTrail::Export, QStringLiteral("员工列表")));

    TfrmOperLog window(&dm);
    window.setEmployee(first, QStringLiteral("E1"), QStringLiteral("张三"));
    window.btnQueryClick();
    const QStringList rows = RowTexts(*window.model(), {QStringLiteral("F_empCode"), QStringLiteral("F_tableName")});
    QVERIFY(!rows.isEmpty());
    QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()), QSet<QString>{QStringLiteral("E1|员工档案")});
    QCOMPARE(window.windowTitle(), QStringLiteral("操作日志 - E1 张三"));

    // The whole log, events included, from the menu; the export is logged too.
    TfrmOperLog all(&dm);
    all.btnQueryClick();
    QCOMPARE(all.model()->rowCount(), t.scalar(QStringLiteral("select count(*) from t_AuditLog")).toInt());
    QCOMPARE(spy.texts(), QStringList());
}

void TestAudit::staleWorkstationForgotten()
{
    OPEN_TEST_DATABASE(t);
    Workstations a(Database::ConnectionName);
    Workstations b(Database::ConnectionName);
    const qint64 t0 = Workstations::nowSeconds();
    QVERIFY(a.enter(QStringLiteral("host-a"), QStringLiteral("li"), t0));
    QVERIFY(b.enter(QStringLiteral("host-b"), QStringLiteral("wang"), t0));
    QCOMPARE(hosts(b.others(t0 + 60)), QStringList{QStringLiteral("host-a")});
    QCOMPARE(hosts(a.others(t0 + 60)), QStringList{QStringLiteral("host-b")});
    QCOMPARE(a.connectedCount(t0 + 60), 2);

    // a refreshes, b stops: three refreshes missed and b is forgotten, a is not.
    QVERIFY(a.refresh(QStringLiteral("zhao"), t0 + 200));
    QCOMPARE(hosts(a.others(t0 + 200)), QStringList{QStringLiteral("host-b")});
    QCOMPARE(hosts(a.others(t0 + 3 * 60 + 31)), QStringList());
    QCOMPARE(t.column(QStringLiteral("select F_host from t_Workstation")), QStringList{QStringLiteral("host-a")});
    QCOMPARE(a.connectedCount(t0 + 3 * 60 + 31), 1);

    // b wakes up: its row is gone, so it enters again.
    QVERIFY(b.refresh(QStringLiteral("wang"), t0 + 240));
    const QList<Workstations::Entry> back = a.others(t0 + 240);
    QCOMPARE(hosts(back), QStringList{QStringLiteral("host-b")});
    QCOMPARE(back.first().operatorName, QStringLiteral("wang"));

    // Leaving takes the row away at once.
    b.leave();
    QCOMPARE(hosts(a.others(t0 + 240)), QStringList());
}

void TestAudit::closedSessionNotListed()
{
    OPEN_TEST_DATABASE(t);
    Workstations self(Database::ConnectionName);
    const qint64 now = Workstations::nowSeconds();
    QVERIFY(self.enter(QStringLiteral("here"), QStringLiteral("li"), now));
    // Refreshed a moment ago, but its server session (pid 1 is never one) has ended.
    QVERIFY(t.exec(QStringLiteral("insert into t_Workstation(F_host,F_operator,F_started,F_seen,F_pid,F_serverPid) "
                                  "values('crashed','wang','2026-01-01 08:00:00',:seen,99,1)"),
                   {{QStringLiteral(":seen"), double(now)}}));
    const QStringList listed = hosts(self.others(now));
    if (engine == DbEngine::PostgreSql)
        QCOMPARE(listed, QStringList());
    else
        QCOMPARE(listed, QStringList{QStringLiteral("crashed")});
}

void TestAudit::jobAsksOtherWorkstations_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<bool>("otherConnected");
    QTest::addColumn<bool>("othersMustQuit");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("leavesAfterFirst");   // the other copy quits while the first question is open
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QList<int>>("styles");       // of the messages shown

    TestDatabase::forEachEngine([](const QString &label, DbEngine engine) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(label + u' ' + QLatin1String(name))) << engine;
        };
        const int q = MessQuestion;
        row("alone: no question") << false << false << QList<int>{} << false << true << QList<int>{};
        row("others: not quit yet") << true << false << QList<int>{MessNo} << false << false << QList<int>{q};
        row("others quit meanwhile") << true << false << QList<int>{MessYes} << true << true << QList<int>{q};
        row("still there: go on regardless") << true << false << QList<int>{MessYes, MessYes} << false << true
                                             << QList<int>{q, q};
        row("still there: better not") << true << false << QList<int>{MessYes, MessNo} << false << false
                                        << QList<int>{q, q};
        row("compaction of a shared file: no going on") << true << true << QList<int>{MessYes} << false << false
                                                          << QList<int>{q, int(MessError)};
    });
}

void TestAudit::jobAsksOtherWorkstations()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(bool, otherConnected);
    QFETCH(bool, othersMustQuit);
    QFETCH(QList<int>, answers);
    QFETCH(bool, leavesAfterFirst);
    QFETCH(bool, starts);
    QFETCH(QList<int>, styles);

    Workstations self(Database::ConnectionName);
    Workstations other(Database::ConnectionName);
    QVERIFY(self.enter(QStringLiteral("here"), QStringLiteral("admin")));
    if (otherConnected)
        QVERIFY(other.enter(QStringLiteral("finance-pc"), QStringLiteral("wang")));

    MessageSpy spy;
    for (int a : answers)
        spy.answer(a);
    // The spy answers at once; the other copy quitting "meanwhile" is simulated by a handler in front.
    int asked = 0;
    const MessageHandler spyHandler = SetMessageHandler(nullptr);
    SetMessageHandler([&](const QString &text, int style) {
        const int reply = spyHandler(text, style);
        if (++asked == 1 && leavesAfterFirst)
            other.leave();
        return reply;
    });
    QCOMPARE(self.clearForJob(QStringLiteral("数据恢复"), othersMustQuit), starts);
    SetMessageHandler(spyHandler);

    QList<int> shown;
    for (const MessageSpy::Message &m : spy.messages())
        shown << m.style;
    QCOMPARE(shown, styles);
    for (const MessageSpy::Message &m : spy.messages()) {
        QVERIFY2(m.text.contains(QStringLiteral("finance-pc（操作员 wang，")), qPrintable(m.text));
        if (m.style == MessQuestion)
            QVERIFY(m.defaultNo);
    }
    // The restore and the clearing ask through the register of this run.
    if (otherConnected && !leavesAfterFirst) {
        Workstations::setCurrent(&self);
        spy.clear();
        spy.answer(MessNo);
        QVERIFY(!MayStartExclusiveJob(t.settings(), QStringLiteral("数据恢复")));
        Workstations::setCurrent(nullptr);
        QCOMPARE(spy.messages().size(), 1);
        QVERIFY(spy.last().contains(QStringLiteral("数据恢复")));
    }
}

void TestAudit::restoreAsksFirst_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QList<int>>("answers");   // after "此操作将使…": the workstation questions, then the restart
    QTest::addColumn<bool>("restored");
    TestDatabase::forEachEngine([](const QString &label, DbEngine engine) {
        QTest::newRow(qPrintable(label + QStringLiteral(" they have not quit: nothing happens"))) << engine << QList<int>{MessNo} << false;
        QTest::newRow(qPrintable(label + QStringLiteral(" go on regardless"))) << engine << QList<int>{MessYes, MessYes, MessNo}
                                                                               << true;
    });
}

void TestAudit::restoreAsksFirst()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QList<int>, answers);
    QFETCH(bool, restored);
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString backup = t.folder() + QStringLiteral("earlier.back");
    QVERIFY(AutoBackup(dm.ADOcnn()).copyTo(backup));
    QVERIFY(t.exec(QStringLiteral("insert into t_code(F_type,F_name) values('duty','after the backup')")));

    Workstations self(Database::ConnectionName);
    Workstations other(Database::ConnectionName);
    QVERIFY(self.enter(QStringLiteral("here"), QStringLiteral("admin")));
    QVERIFY(other.enter(QStringLiteral("finance-pc"), QStringLiteral("wang")));
    Workstations::setCurrent(&self);
    const auto unregister = qScopeGuard([] { Workstations::setCurrent(nullptr); });

    const OpenFileHandler previousFile =
        SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) { return backup; });
    const auto restoreFile = qScopeGuard([&] { SetOpenFileHandler(previousFile); });
    const ModalHandler previousModal = SetModalHandler([](QDialog *d) {
        if (auto *code = d->findChild<QLineEdit *>(QStringLiteral("edtInput")))
            code->setText(TFrmDataBack::RestoreCode);
        return int(QDialog::Accepted);
    });
    const auto restoreModal = qScopeGuard([&] { SetModalHandler(previousModal); });

    MessageSpy spy;
    spy.answer(MessYes);   // "此操作将使上次备份以来的所有数据丢失，是否继续？"
    for (int a : answers)
        spy.answer(a);
    TFrmDataBack window(&dm);
    window.RecoverDataClick();

    QVERIFY(spy.messages().size() >= 2);
    QVERIFY2(spy.messages().at(1).text.contains(QStringLiteral("finance-pc（操作员 wang，")), qPrintable(spy.texts().join(u'\n')));
    QCOMPARE(window.restored(), restored);
    QVERIFY(dm.DbReady);
    const QStringList after = QStringList{QStringLiteral("after the backup")};
    QCOMPARE(t.column(QStringLiteral("select F_name from t_code where F_name = 'after the backup'")),
             restored ? QStringList() : after);
    // The restored data's trail goes on with the restore itself.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_AuditLog where F_action = '恢复'")).toInt(), restored ? 1 : 0);
}

QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
