// Two workstations on one database: a save writes only the row version it
// read, so the second of two saves over one loaded row is refused instead of
// silently undoing the first.

#include "access/operatorstore.h"
#include "admin/codelistmodel.h"
#include "admin/companyinfo.h"
#include "base/nodate.h"
#include "db/database.h"
#include "db/fieldcaptions.h"
#include "db/rowmerge.h"
#include "db/rowversion.h"
#include "db/tdmdata.h"
#include "db/writetransaction.h"
#include "events/employeedetailsstore.h"
#include "events/eventmember.h"
#include "events/eventstore.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "personnel/history/historymembers.h"
#include "personnel/history/historystore.h"
#include "personnel/history/tfrmhistoryedit.h"
#include "personnel/tfrmempedit.h"
#include "widgets/datebox.h"
#include "widgets/recordcursor.h"

#include "messagespy.h"
#include "testdatabase.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QSqlRecord>
#include <QtTest>

namespace {

// What a store's save came to, in one word per kind, so that one table of
// cases covers every store.
const QString Saved = QStringLiteral("saved");
const QString Changed = QStringLiteral("changed");
const QString Gone = QStringLiteral("gone");

QString word(bool ok, const QString &why)
{
    if (ok)
        return Saved;
    if (why == WriteTransaction::RowChangedText)
        return Changed;
    if (why == WriteTransaction::RowGoneText)
        return Gone;
    return why;
}

// A clerk's save of the row he loaded: `value` into `column`, every other
// column as it was stored.
using Saver = std::function<QString(const QString &column, const QString &value)>;
using SaveFn = std::function<QString(const QSqlDatabase &, qint64 id, qint64 version, const QString &column, const QString &value)>;

// One store as a clerk uses it: makes its row, loads it as an editor would.
struct StoreCase {
    QString table;
    std::function<qint64(const TestDatabase &)> create;
    std::function<Saver(const QSqlDatabase &, qint64 id)> load;
    QString firstColumn;    // the first clerk's change
    QString secondColumn;   // the second clerk's, on the same loaded row
};

qint64 versionIn(const QSqlDatabase &db, const QString &table, qint64 id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select F_version from %1 where F_ID = :id").arg(table));
    q.bindValue(QStringLiteral(":id"), id);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

// A store whose editor carries the version it read to the save.
std::function<Saver(const QSqlDatabase &, qint64)> byVersion(const QString &table, const SaveFn &save)
{
    return [table, save](const QSqlDatabase &db, qint64 id) -> Saver {
        const qint64 version = versionIn(db, table, id);
        return [db, id, version, save](const QString &column, const QString &value) {
            return save(db, id, version, column, value);
        };
    };
}

qint64 insertRow(const TestDatabase &t, const QString &sql, const QString &table)
{
    if (!t.exec(sql))
        return 0;
    return t.scalar(QStringLiteral("select max(F_ID) from %1").arg(table)).toLongLong();
}

qint64 addEmployee(const TestDatabase &t)
{
    return insertRow(t,
                     QStringLiteral("insert into t_employee(F_code,F_name,F_sex,F_dept,F_duty,F_homePhone,F_useFlag) "
                                    "values('E01','张三','男','\\\\总公司','职员','111',false)"),
                     QStringLiteral("t_employee"));
}

// Every stored column of a row, by lower-case name.
QVariantMap storedRow(const QSqlDatabase &db, const QString &table, qint64 id)
{
    return RowVersion::readRow(db, table, id).value_or(QVariantMap());
}

QString saveEmployee(const QSqlDatabase &db, qint64 id, qint64 version, const QString &column, const QString &value)
{
    std::optional<EmployeeRecord> r = EmployeeRecord::read(db, id);
    if (!r)
        return Gone;
    r->version = version;
    r->setText(column, value);
    MessageSpy quiet;
    const EmployeeSave::Result result = EmployeeSave::save(db, *r);
    return result.outcome == EmployeeSave::Saved ? Saved : result.outcome == EmployeeSave::Changed ? Changed : result.error;
}

QString saveHistory(const QSqlDatabase &db, qint64 id, qint64 version, const QString &column, const QString &value)
{
    const HistoryMember *member = nullptr;
    for (int page = 0; page < History::PageCount; ++page) {
        if (History::member(page).table == QLatin1String("t_gongzuoJL"))
            member = &History::member(page);
    }
    const QVariantMap row = storedRow(db, QStringLiteral("t_gongzuoJL"), id);
    QVariantMap values;
    for (const FieldSpec &f : member->fields)
        values.insert(f.column, row.value(f.column.toLower()));
    values.insert(column, value);
    values.insert(WriteTransaction::LoadedVersionKey, version);
    const QVariantMap employee{{QStringLiteral("F_ID"), row.value(QStringLiteral("f_empid"))}};
    QString why;
    return word(HistoryStore::save(db, *member, id, values, employee, &why) != 0, why);
}

QString saveEvent(const QString &kind, const QString &table, const QSqlDatabase &db, qint64 id, qint64 version,
                  const QString &column, const QString &value)
{
    const EventMember &m = *EventMembers::find(kind);
    const QVariantMap row = storedRow(db, table, id);
    QVariantMap values;
    for (const FieldSpec &f : m.fields) {
        if (!f.column.isEmpty())
            values.insert(f.param, f.column == column ? QVariant(value) : row.value(f.column.toLower()));
    }
    values.insert(QStringLiteral(":empID"), row.value(QStringLiteral("f_empid")));
    values.insert(QStringLiteral(":code"), row.value(QStringLiteral("f_code")));
    values.insert(QStringLiteral(":name"), row.value(QStringLiteral("f_name")));
    values.insert(WriteTransaction::LoadedVersionKey, version);
    QString why;
    return word(EventStore::save(db, m, id, values, &why) != 0, why);
}

QString saveOperator(const QSqlDatabase &db, qint64 id, qint64 version, const QString &column, const QString &value)
{
    OperatorStore store(db);
    QStringList grants;
    std::optional<OperatorRecord> op = store.read(id, &grants);
    if (!op)
        return Gone;
    op->version = version;
    if (column == QLatin1String("F_Name"))
        op->name = value;
    else
        op->memo = value;
    switch (store.save(*op, std::nullopt, grants)) {
    case OperatorStore::SaveResult::Saved:
        return Saved;
    case OperatorStore::SaveResult::Changed:
        return Changed;
    default:
        return word(false, store.lastError());
    }
}

QString saveCompany(const QSqlDatabase &db, qint64, qint64 version, const QString &column, const QString &value)
{
    CompanyInfo info;
    if (!CompanyInfo::load(db, &info))
        return QStringLiteral("unreadable");
    info.version = version;
    QVariantMap fields = info.fields();
    fields.insert(column, value);
    info.setFields(fields);
    QString why;
    return word(info.save(db, &why), why);
}

QString saveResignation(const QSqlDatabase &db, qint64 id, qint64 version, const QString &column, const QString &value)
{
    const QVariantMap row = storedRow(db, QStringLiteral("t_employee"), id);
    EmployeeDetailsStore::Resignation r{row.value(QStringLiteral("f_lztype")).toString(), NoDate,
                                        row.value(QStringLiteral("f_lzmem")).toString(),
                                        row.value(QStringLiteral("f_dacode")).toString()};
    (column == QLatin1String("F_LZtype") ? r.type : r.memo) = value;
    QString why;
    switch (EmployeeDetailsStore::save(db, id, version, r, &why)) {
    case EmployeeDetailsStore::Outcome::Written:
        return Saved;
    case EmployeeDetailsStore::Outcome::Changed:
        return Changed;
    case EmployeeDetailsStore::Outcome::Gone:
        return Gone;
    default:
        return why;
    }
}

// An option list is loaded and saved whole; the clerk renames its one entry.
Saver loadOption(const QSqlDatabase &db, qint64)
{
    auto list = std::make_shared<CodeListModel>();
    list->setDatabase(db);
    list->load(QStringLiteral("cc"));
    list->setEditable(true);
    return [list](const QString &, const QString &value) {
        list->setData(list->index(0, CodeListModel::NameColumn), value);
        const bool ok = list->submitAll();   // before lastError(): arguments have no order
        return word(ok, list->lastError());
    };
}

QVector<StoreCase> storeCases()
{
    const auto event = [](const QString &kind, const QString &table) {
        return byVersion(table, [kind, table](const QSqlDatabase &db, qint64 id, qint64 version, const QString &column,
                                              const QString &value) {
            return saveEvent(kind, table, db, id, version, column, value);
        });
    };
    const auto employeeThen = [](const QString &insert, const QString &table) {
        return [insert, table](const TestDatabase &t) {
            const qint64 emp = addEmployee(t);
            return insertRow(t, insert.arg(emp), table);
        };
    };
    return {
        {QStringLiteral("t_Employee"), addEmployee, byVersion(QStringLiteral("t_Employee"), saveEmployee),
         QStringLiteral("F_homePhone"), QStringLiteral("F_duty")},
        {QStringLiteral("t_gongzuoJL"),
         employeeThen(QStringLiteral("insert into t_gongzuoJL(F_empID,F_fromDate,F_toDate,F_name,F_duty) "
                                     "values(%1,'2001-01-01','2002-01-01','甲公司','会计')"),
                      QStringLiteral("t_gongzuoJL")),
         byVersion(QStringLiteral("t_gongzuoJL"), saveHistory), QStringLiteral("F_name"), QStringLiteral("F_duty")},
        {QStringLiteral("t_HTrec"),
         employeeThen(QStringLiteral("insert into t_HTrec(F_empID,F_code,F_name,F_HTdate,F_HTcode,F_HTname,F_beginDate,F_endDate) "
                                     "values(%1,'E01','张三','2020-01-01','HT-1','劳动合同','2020-01-01','2023-01-01')"),
                      QStringLiteral("t_HTrec")),
         event(QStringLiteral("HT"), QStringLiteral("t_HTrec")), QStringLiteral("F_HTcode"), QStringLiteral("F_HTname")},
        {QStringLiteral("t_DDrec"),
         employeeThen(QStringLiteral("insert into t_DDrec(F_empID,F_code,F_name,F_DDdate,F_NewDept,F_NewDuty,F_Memo1) "
                                     "values(%1,'E01','张三','2020-01-01','\\\\总公司','经理','升职')"),
                      QStringLiteral("t_DDrec")),
         event(QStringLiteral("DD"), QStringLiteral("t_DDrec")), QStringLiteral("F_Memo1"), QStringLiteral("F_NewDuty")},
        {QStringLiteral("OperList"),
         [](const TestDatabase &t) {
             return insertRow(t, QStringLiteral("insert into OperList(F_Name,F_PassWord,F_Mem) values('王五','','旧')"),
                              QStringLiteral("OperList"));
         },
         byVersion(QStringLiteral("OperList"), saveOperator), QStringLiteral("F_Mem"), QStringLiteral("F_Name")},
        {QStringLiteral("SysInfo"),
         [](const TestDatabase &t) { return t.scalar(QStringLiteral("select min(F_ID) from SysInfo")).toLongLong(); },
         byVersion(QStringLiteral("SysInfo"), saveCompany), QStringLiteral("F_Phone"), QStringLiteral("F_Manager")},
        {QStringLiteral("t_Employee"), addEmployee, byVersion(QStringLiteral("t_Employee"), saveResignation),
         QStringLiteral("F_LZtype"), QStringLiteral("F_LZmem")},
        {QStringLiteral("t_code"),
         [](const TestDatabase &t) {
             return insertRow(t, QStringLiteral("insert into t_code(F_type,F_name) values('cc','旧项')"), QStringLiteral("t_code"));
         },
         loadOption, QStringLiteral("F_name"), QStringLiteral("F_name")},
    };
}

qint64 versionOf(const TestDatabase &t, const QString &table, qint64 id)
{
    return t.scalar(QStringLiteral("select F_version from %1 where F_ID = :id").arg(table), {{QStringLiteral(":id"), id}})
        .toLongLong();
}

// The second workstation: its own connection to the same database.
struct SecondConnection {
    QSqlDatabase db;
    explicit SecondConnection(const TestDatabase &t)
    {
        if (Database::open(t.settings(), false, QStringLiteral("clerk2")).ok())
            db = QSqlDatabase::database(QStringLiteral("clerk2"));
    }
    ~SecondConnection()
    {
        db = QSqlDatabase();
        Database::close(QStringLiteral("clerk2"));
    }
};

// A history page's list of one record, as read when the editor opened.
class OneRecord : public RecordCursor
{
public:
    OneRecord(const QSqlDatabase &db, const QString &table, qint64 id) : m_id(id), m_row(storedRow(db, table, id)) {}
    qint64 currentId() const override { return m_id; }
    QVariant currentValue(const QString &column) const override { return m_row.value(column.toLower()); }
    void moveTo(Move) override {}
    void reopenAndLocate(qint64) override {}

private:
    qint64 m_id;
    QVariantMap m_row;
};

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void mergeKeepsOnlyUncontestedChanges_data();
    void mergeKeepsOnlyUncontestedChanges();
    void saveRowWritesOnlyTheLoadedVersion_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void saveRowWritesOnlyTheLoadedVersion();
    void secondSaveIsRefused_data();
    void secondSaveIsRefused();
    void transferRaisesTheEmployeesVersion_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void transferRaisesTheEmployeesVersion();
    void upgradeGivesStoredRowsAVersion_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void upgradeGivesStoredRowsAVersion();
    void employeeEditorReloadsAndKeepsTypedChanges_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void employeeEditorReloadsAndKeepsTypedChanges();
    void historyEditorReloadsAndKeepsTypedChanges_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void historyEditorReloadsAndKeepsTypedChanges();
};

void TestConcurrency::mergeKeepsOnlyUncontestedChanges_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("collided");
    QTest::newRow("nobody changed it") << "a" << "a" << "a" << "a" << false;
    QTest::newRow("only the other clerk") << "a" << "a" << "b" << "b" << false;
    QTest::newRow("only this clerk") << "a" << "c" << "a" << "c" << false;
    QTest::newRow("both, to one value") << "a" << "c" << "c" << "c" << false;
    QTest::newRow("both, differently") << "a" << "c" << "b" << "b" << true;
    QTest::newRow("this clerk emptied it") << "a" << "" << "a" << "" << false;
    QTest::newRow("the other emptied it") << "a" << "a" << "" << "" << false;
}

void TestConcurrency::mergeKeepsOnlyUncontestedChanges()
{
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, collided);
    // A second field the other clerk changed rides along untouched.
    const RowMerge merge({{"f", loaded}, {"g", 1}}, {{"f", typed}, {"g", 1}}, {{"f", stored}, {"g", 2}});
    QCOMPARE(merge.values().value("f").toString(), shown);
    QCOMPARE(merge.values().value("g").toInt(), 2);
    QCOMPARE(merge.collided(), collided ? QStringList{"f"} : QStringList());
}

void TestConcurrency::saveRowWritesOnlyTheLoadedVersion()
{
    OPEN_TEST_DATABASE(t);
    const QString insert = QStringLiteral("insert into t_code(F_type,F_name) values('sv',:n)");
    const QString update = QStringLiteral("update t_code set F_name = :n where F_ID = :ID");
    const auto save = [&](const QString &sql, qint64 id, const QVariantMap &values, qint64 *version = nullptr) {
        qint64 saved = 0;
        QString why;
        const bool ok = WriteTransaction::run(t.db(), [&](WriteTransaction &tx) {
            saved = tx.saveRow(sql, id, values);
            if (version)
                *version = tx.savedVersion();
            return saved != 0;
        }, &why);
        return ok ? QString::number(saved) : why;
    };
    const auto name = [&](qint64 id) {
        return t.scalar(QStringLiteral("select F_name || '@' || F_version from t_code where F_ID = :id"), {{QStringLiteral(":id"), id}})
            .toString();
    };

    qint64 version = 0;
    const qint64 id = save(insert, 0, {{QStringLiteral(":n"), QStringLiteral("a")}}, &version).toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(version, qint64(1));
    QCOMPARE(name(id), QStringLiteral("a@1"));

    // Saved at the version read: written, one version up.
    QCOMPARE(save(update, id, {{QStringLiteral(":n"), QStringLiteral("b")}, {WriteTransaction::LoadedVersionKey, 1}}, &version),
             QString::number(id));
    QCOMPARE(version, qint64(2));
    QCOMPARE(name(id), QStringLiteral("b@2"));

    // Saved over a version another save has passed: refused, nothing written.
    QCOMPARE(save(update, id, {{QStringLiteral(":n"), QStringLiteral("c")}, {WriteTransaction::LoadedVersionKey, 1}}),
             WriteTransaction::RowChangedText);
    QCOMPARE(name(id), QStringLiteral("b@2"));

    // An update that names no version cannot overwrite blindly.
    QVERIFY(save(update, id, {{QStringLiteral(":n"), QStringLiteral("d")}}) != QString::number(id));
    QCOMPARE(name(id), QStringLiteral("b@2"));

    // Deleted meanwhile: told apart from changed.
    QVERIFY(t.exec(QStringLiteral("delete from t_code where F_ID = :id"), {{QStringLiteral(":id"), id}}));
    QCOMPARE(save(update, id, {{QStringLiteral(":n"), QStringLiteral("e")}, {WriteTransaction::LoadedVersionKey, 2}}),
             WriteTransaction::RowGoneText);

    // A table without a row version is written as before.
    const qint64 limit = t.scalar(QStringLiteral("select min(F_ID) from Limits")).toLongLong();
    QCOMPARE(save(QStringLiteral("update Limits set F_name = F_name where F_ID = :ID"), limit, {}), QString::number(limit));
}

void TestConcurrency::secondSaveIsRefused_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<int>("store");
    const QVector<StoreCase> cases = storeCases();
    const QStringList names{"employee", "work history", "contract event", "transfer event", "operator", "company",
                            "resignation", "option list"};
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(names.at(i) + u' ' + label)) << engine << i;
    });
}

void TestConcurrency::secondSaveIsRefused()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(int, store);
    const StoreCase c = storeCases().at(store);
    SecondConnection other(t);
    QVERIFY(other.db.isOpen());
    const qint64 id = c.create(t);
    QVERIFY(id > 0);

    // Both clerks load the row; the first saves, then the second.
    const qint64 loaded = versionOf(t, c.table, id);
    const Saver first = c.load(t.db(), id);
    const Saver second = c.load(other.db, id);
    QCOMPARE(first(c.firstColumn, QStringLiteral("第一")), Saved);
    QCOMPARE(second(c.secondColumn, QStringLiteral("第二")), Changed);

    // The first clerk's value stands, the second clerk's never reached the row.
    const QVariantMap row = storedRow(t.db(), c.table, id);
    QCOMPARE(row.value(c.firstColumn.toLower()).toString(), QStringLiteral("第一"));
    if (c.secondColumn != c.firstColumn)
        QVERIFY(row.value(c.secondColumn.toLower()).toString() != QStringLiteral("第二"));
    QCOMPARE(versionOf(t, c.table, id), loaded + 1);

    // Loaded again, the second clerk's save goes through.
    QCOMPARE(c.load(other.db, id)(c.secondColumn, QStringLiteral("第二")), Saved);
    QCOMPARE(storedRow(t.db(), c.table, id).value(c.secondColumn.toLower()).toString(), QStringLiteral("第二"));
}

void TestConcurrency::transferRaisesTheEmployeesVersion()
{
    // A transfer moves its employee: an editor holding him from before must
    // not put his old department back.
    OPEN_TEST_DATABASE(t);
    const qint64 emp = addEmployee(t);
    const qint64 before = versionOf(t, QStringLiteral("t_employee"), emp);
    const EventMember &dd = *EventMembers::find(QStringLiteral("DD"));
    QVariantMap values;
    for (const FieldSpec &f : dd.fields) {
        if (!f.column.isEmpty())
            values.insert(f.param, QString());
    }
    values.insert(QStringLiteral(":DDdate"), QStringLiteral("2021-03-01"));
    values.insert(QStringLiteral(":NewDept"), QStringLiteral("\\\\总公司\\财务部"));
    values.insert(QStringLiteral(":empID"), emp);
    values.insert(QStringLiteral(":code"), QStringLiteral("E01"));
    values.insert(QStringLiteral(":name"), QStringLiteral("张三"));
    QString why;
    QVERIFY2(EventStore::save(t.db(), dd, 0, values, &why) > 0, qPrintable(why));
    QCOMPARE(versionOf(t, QStringLiteral("t_employee"), emp), before + 1);
    QCOMPARE(saveEmployee(t.db(), emp, before, QStringLiteral("F_homePhone"), QStringLiteral("222")), Changed);
    QCOMPARE(t.scalar(QStringLiteral("select F_dept from t_employee")).toString(), QStringLiteral("\\\\总公司\\财务部"));
}

void TestConcurrency::upgradeGivesStoredRowsAVersion()
{
    // A database from before row versions: its rows start at version 1 and
    // are saved like new ones.
    OPEN_TEST_DATABASE(t);
    const qint64 emp = addEmployee(t);
    for (const char *table : {"t_Employee", "t_gongzuoJL", "t_jiaoyuJL", "t_PXrec", "t_DDrec", "t_KHrec", "t_HTrec",
                              "t_TXrec", "t_QCrec", "t_ZJZrec", "t_JSZrec", "t_code", "OperList", "SysInfo"}) {
        QVERIFY_SQL(t, QStringLiteral("alter table %1 drop column F_version").arg(QLatin1String(table)));
    }
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 8"));
    const DbSettings settings = t.settings();
    Database::close();
    const Database::Result r = Database::open(settings, false);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(versionOf(t, QStringLiteral("t_employee"), emp), qint64(1));
    QCOMPARE(saveEmployee(t.db(), emp, 1, QStringLiteral("F_homePhone"), QStringLiteral("333")), Saved);
    QCOMPARE(saveEmployee(t.db(), emp, 1, QStringLiteral("F_homePhone"), QStringLiteral("444")), Changed);
    // New rows get their version from the column, whoever inserts them.
    QVERIFY_SQL(t, QStringLiteral("insert into t_code(F_type,F_name) values('x','y')"));
    QCOMPARE(t.scalar(QStringLiteral("select F_version from t_code where F_type = 'x'")).toInt(), 1);
}

void TestConcurrency::employeeEditorReloadsAndKeepsTypedChanges()
{
    OPEN_TEST_DATABASE(t);
    const qint64 emp = addEmployee(t);
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_mem1 = '备注' where F_ID = ") + QString::number(emp));
    TdmData dm;
    SecondConnection other(t);
    QVERIFY(other.db.isOpen());

    TfrmEmpEdit editor(&dm);
    editor.setSource({[emp] { return emp; }, {}, {}});
    editor.prepare(1);
    // This clerk types a new phone number and a new post ...
    editor.findChild<QLineEdit *>(QStringLiteral("edthomephone"))->setText(QStringLiteral("555"));
    editor.findChild<QComboBox *>(QStringLiteral("cbbduty"))->setCurrentText(QStringLiteral("主管"));
    // ... while another saves a new address and another post.
    std::optional<EmployeeRecord> theirs = EmployeeRecord::read(other.db, emp);
    QVERIFY(theirs);
    theirs->setText(QStringLiteral("F_address"), QStringLiteral("北京路1号"));
    theirs->setText(QStringLiteral("F_duty"), QStringLiteral("经理"));
    {
        MessageSpy quiet;
        QCOMPARE(int(EmployeeSave::save(other.db, *theirs).outcome), int(EmployeeSave::Saved));
    }

    MessageSpy spy;
    spy.answer(MessNo);   // 取消: nothing saved, the typed values stay
    editor.Button1Click();
    QCOMPARE(spy.messages().size(), 1);
    QVERIFY(spy.messages().first().text.startsWith(WriteTransaction::RowChangedText));
    QCOMPARE(spy.messages().first().style, int(MessQuestion));
    QCOMPARE(t.scalar(QStringLiteral("select F_homePhone || '|' || F_duty || '|' || F_address from t_employee")).toString(),
             QStringLiteral("111|经理|北京路1号"));
    QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("edthomephone"))->text(), QStringLiteral("555"));

    spy.clear();
    spy.answer(MessYes);   // 重新读取
    editor.Button1Click();
    // The other clerk's address shows, this clerk's phone stays; the post both
    // changed takes the stored one and is named.
    QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("edthomephone"))->text(), QStringLiteral("555"));
    QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("edtAddress"))->text(), QStringLiteral("北京路1号"));
    QCOMPARE(editor.findChild<QComboBox *>(QStringLiteral("cbbduty"))->currentText(), QStringLiteral("经理"));
    QCOMPARE(spy.messages().size(), 2);
    QVERIFY(spy.last().contains(FieldCaption(QStringLiteral("t_Employee"), QStringLiteral("F_duty"))));

    // Saved again, nothing of either clerk is lost.
    spy.clear();
    editor.Button1Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join(u'\n')));
    QCOMPARE(t.scalar(QStringLiteral("select F_homePhone || '|' || F_duty || '|' || F_address || '|' || F_mem1 from t_employee"))
                 .toString(),
             QStringLiteral("555|经理|北京路1号|备注"));
}

void TestConcurrency::historyEditorReloadsAndKeepsTypedChanges()
{
    OPEN_TEST_DATABASE(t);
    const qint64 emp = addEmployee(t);
    const qint64 id = insertRow(t,
                                QStringLiteral("insert into t_gongzuoJL(F_empID,F_fromDate,F_toDate,F_name,F_duty,F_mem) "
                                               "values(%1,'2001-01-01','2002-01-01','甲公司','会计','')")
                                    .arg(emp),
                                QStringLiteral("t_gongzuoJL"));
    SecondConnection other(t);
    QVERIFY(other.db.isOpen());

    const HistoryMember *member = nullptr;
    for (int page = 0; page < History::PageCount; ++page) {
        if (History::member(page).table == QLatin1String("t_gongzuoJL"))
            member = &History::member(page);
    }
    QVERIFY(member);
    OneRecord list(t.db(), QStringLiteral("t_gongzuoJL"), id);
    TfrmHistoryEdit editor(*member, &list, [emp](const QString &field) {
        return field == QLatin1String("F_ID") ? QVariant(emp) : QVariant(QString());
    });
    editor.setDatabase(t.db());
    editor.SetEditMode(true);
    editor.LoadFields(true);
    // This clerk renames the company and changes the post ...
    qobject_cast<QLineEdit *>(editor.control(QStringLiteral("edtname")))->setText(QStringLiteral("乙公司"));
    qobject_cast<QComboBox *>(editor.control(QStringLiteral("cbbduty")))->setEditText(QStringLiteral("主管"));
    // ... another clerk changes the post too, and the description.
    QCOMPARE(saveHistory(other.db, id, 1, QStringLiteral("F_duty"), QStringLiteral("经理")), Saved);
    QCOMPARE(saveHistory(other.db, id, 2, QStringLiteral("F_mem"), QStringLiteral("补充")), Saved);

    MessageSpy spy;
    spy.answer(MessYes);   // 重新读取
    QVERIFY(!editor.Button1Click());
    QVERIFY(spy.messages().first().text.startsWith(WriteTransaction::RowChangedText));
    QCOMPARE(qobject_cast<QLineEdit *>(editor.control(QStringLiteral("edtname")))->text(), QStringLiteral("乙公司"));
    QCOMPARE(qobject_cast<QComboBox *>(editor.control(QStringLiteral("cbbduty")))->currentText(), QStringLiteral("经理"));
    QCOMPARE(qobject_cast<QPlainTextEdit *>(editor.control(QStringLiteral("mem")))->toPlainText(), QStringLiteral("补充"));
    QVERIFY(spy.last().contains(QStringLiteral("职位")));

    spy.clear();
    QVERIFY(editor.Button1Click());
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join(u'\n')));
    QCOMPARE(t.scalar(QStringLiteral("select F_name || '|' || F_duty || '|' || F_mem from t_gongzuoJL")).toString(),
             QStringLiteral("乙公司|经理|补充"));
}

QTEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
