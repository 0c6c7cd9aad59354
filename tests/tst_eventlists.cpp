// The statements of the eight event management windows and the saving of
// event records, run on both engines against a small fixture.
#include "base/nodate.h"
#include "db/databasecreator.h"
#include "db/writetransaction.h"
#include "events/eventlistquery.h"
#include "events/eventmember.h"
#include "events/eventstore.h"
#include "grid/sqlpagemodel.h"
#include "rowtexts.h"
#include "testdatabase.h"

#include <QSqlRecord>
#include <QTest>

using EventListQuery::Filter;

// Registers Filter with Qt's meta-type system so that QTest can carry it as a data column and
// fetch it again with QFETCH.
Q_DECLARE_METATYPE(EventListQuery::Filter)

namespace {

// Department paths begin with two backslashes and join levels with one, so Finance is one level
// below Root and every department test builds its paths from these two values.
const QString Root = QStringLiteral("\\\\总公司");
const QString Finance = Root + QStringLiteral("\\财务部");

QDate march(int day)
{
    // The fixture year is fixed, so march(20) can serve as "today" in the empty-period checks and
    // march1to20() as the month so far.
    return QDate(2006, 3, day);
}

QVariant null()
{
    // A null QVariant of string type, so the column is bound as SQL NULL rather than as an empty
    // string; contract 2 gets it as its name, and that is why "empty value drops unwritten" keeps
    // only 1 and 3.
    return QVariant(QMetaType(QMetaType::QString));
}

// Builds a named-parameter insert from the map: each key becomes a column and a ":key" placeholder
// in the same pass, so the column list and the parameter list stay in the same order. On failure
// it warns with the table and the engine's reason and returns false, so the && chains in the
// loaders stop at the first failed row.
bool insert(const TestDatabase &t, const QString &table, const QVariantMap &row)
{
    QStringList cols, params;
    QVariantMap values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << it.key();
        params << u':' + it.key();
        values.insert(u':' + it.key(), it.value());
    }
    QString why;
    if (!t.exec(QStringLiteral("insert into %1(%2) values(%3)").arg(table, cols.join(u','), params.join(u',')), values, &why)) {
        qWarning("%s: %s", qPrintable(table), qPrintable(why));
        return false;
    }
    return true;
}

// Employees 1001 张三 (财务部), 1002 李四 (财务部\会计组), 2001 王五 (财务部二组,
// a sibling whose name begins like 财务部), 3001 赵六 (resigned). Events are
// numbered by F_ID in the order inserted; 9999 has no employee record.
bool loadFixture(const TestDatabase &t)
{
    // The fixture stores resigned as F_useFlag; the event rows below pass F_empID 1 to 4, which
    // assumes these four employees receive ids 1 to 4 in this order.
    struct Emp { const char *code, *name; QString dept; bool resigned; };
    const Emp emps[] = {{"1001", "张三", Finance, false},
                        {"1002", "李四", Finance + QStringLiteral("\\会计组"), false},
                        {"2001", "王五", Root + QStringLiteral("\\财务部二组"), false},
                        {"3001", "赵六", Root + QStringLiteral("\\人事部"), true}};
    for (const Emp &e : emps) {
        if (!insert(t, QStringLiteral("t_Employee"),
                    {{"F_code", QString::fromUtf8(e.code)}, {"F_name", QString::fromUtf8(e.name)}, {"F_dept", e.dept},
                     {"F_useFlag", e.resigned}}))
            return false;
    }
    const auto ht = [&](int emp, const char *code, const char *name, const QString &dept, const char *htCode,
                        const QVariant &htName, QDate date, const char *type, const char *memo) {
        return insert(t, QStringLiteral("t_HTrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_name", QString::fromUtf8(name)},
                       {"F_dept", dept}, {"F_HTcode", QString::fromUtf8(htCode)}, {"F_HTname", htName},
                       {"F_HTdate", date}, {"F_HTtype", QString::fromUtf8(type)}, {"F_Memo1", QString::fromUtf8(memo)}});
    };
    // Contract 2 has a NULL name, contract 4 belongs to the resigned employee, and contract 5 is
    // dated 21 March, one day past march1to20(). Contracts 1 and 2 share 5 March, so the ordering
    // by contract number puts HT-01 (record 2) before HT-02 (record 1).
    bool ok = ht(1, "1001", "张三", Finance, "HT-02", QStringLiteral("劳动合同"), march(5), "试用", "50%提成")
              && ht(2, "1002", "李四", Finance + QStringLiteral("\\会计组"), "HT-01", null(), march(5), "正式", "")
              && ht(3, "2001", "王五", Root + QStringLiteral("\\财务部二组"), "HT-03", QStringLiteral("劳务协议"), march(20), "试用", "")
              && ht(4, "3001", "赵六", Root + QStringLiteral("\\人事部"), "HT-04", QStringLiteral("劳动合同"), march(10), "临时", "")
              && ht(1, "1001", "张三", Finance, "HT-05", QStringLiteral("劳动合同"), march(21), "试用", "");

    const auto px = [&](int emp, const char *code, const char *name, const QVariant &from, const QVariant &to,
                        const char *course) {
        return insert(t, QStringLiteral("t_PXrec"),
                      {{"F_empID", emp}, {"F_EmpCode", QString::fromUtf8(code)}, {"F_EmpName", QString::fromUtf8(name)},
                       {"F_fromDate", from}, {"F_toDate", to}, {"F_kecheng", QString::fromUtf8(course)}});
    };
    // NoDate is the stored placeholder for "no date", while noValue is a real NULL date; training
    // 2 holds the placeholder and training 3 holds NULLs, which lets the open-range row tell the
    // two apart.
    const QVariant noDate(NoDate);
    const QVariant noValue(QMetaType(QMetaType::QDate));
    ok = ok && px(1, "1001", "张三", march(2), march(10), "安全") && px(2, "1002", "李四", noDate, noDate, "消防")
         && px(3, "2001", "王五", noValue, noValue, "安全") && px(4, "3001", "赵六", march(2), march(10), "安全")
         && px(1, "1001", "张三", QDate(2006, 2, 25), march(5), "消防");

    const auto kh = [&](int emp, const char *code, QDate date, const char *assessor) {
        return insert(t, QStringLiteral("t_KHrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_KHdate", date},
                       {"F_PJemp", QString::fromUtf8(assessor)}});
    };
    // Appraisal 4 is dated 1 April, outside every March range, and only appraisal 1 names an
    // assessor.
    ok = ok && kh(1, "1001", march(5), "刘经理") && kh(3, "2001", march(6), "") && kh(4, "3001", march(7), "")
         && kh(2, "1002", QDate(2006, 4, 1), "");

    const auto qc = [&](int emp, const char *code, QDate date, const QString &pzDept) {
        return insert(t, QStringLiteral("t_QCrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_QCdate", date}, {"F_PZdept", pzDept}});
    };
    // The first approving department is Root itself with its leading backslashes, which the
    // backslash-prefix row must match literally.
    ok = ok && qc(1, "1001", march(5), Root) && qc(4, "3001", march(6), QStringLiteral("人事部"));

    const auto dd = [&](int emp, const char *code, QDate date, const QString &newDept) {
        return insert(t, QStringLiteral("t_DDrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_DDdate", date}, {"F_NewDept", newDept}});
    };
    // Transfer 3 has F_empID 0 and code 9999, which no employee holds, so only the "all" status
    // lists it; transfer 4 is dated May, outside March.
    ok = ok && dd(1, "1001", march(5), Finance) && dd(4, "3001", march(6), Finance) && dd(0, "9999", march(7), Finance)
         && dd(2, "1002", QDate(2006, 5, 1), Root + QStringLiteral("\\人事部"));

    const auto tx = [&](int emp, const char *code, QDate date, const char *reason, const char *approver) {
        return insert(t, QStringLiteral("t_TXrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_TXdate", date},
                       {"F_reason", QString::fromUtf8(reason)}, {"F_PZemp", QString::fromUtf8(approver)}});
    };
    // Only the first reason begins with 晋升; the second contains it in the middle, which separates
    // prefix matching from contains matching.
    ok = ok && tx(1, "1001", march(5), "晋升", "王总") && tx(4, "3001", march(6), "调岗晋升", "李总");

    const auto zjz = [&](int emp, const char *code, QDate date, const char *has, const char *company) {
        return insert(t, QStringLiteral("t_ZJZrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_editDate", date},
                       {"F_IFyou", QString::fromUtf8(has)}, {"F_GSname", QString::fromUtf8(company)}});
    };
    // Permit record 3 is another orphan with code 9999, and it holds 有证 like record 1.
    ok = ok && zjz(1, "1001", march(5), "有证", "甲公司") && zjz(4, "3001", march(6), "无", "乙公司")
         && zjz(0, "9999", march(7), "有证", "");

    const auto jsz = [&](int emp, const char *code, QDate date, const char *inProvince) {
        return insert(t, QStringLiteral("t_JSZrec"),
                      {{"F_empID", emp}, {"F_code", QString::fromUtf8(code)}, {"F_editDate", date},
                       {"F_IFnei", QString::fromUtf8(inProvince)}});
    };
    return ok && jsz(1, "1001", march(5), "省内") && jsz(4, "3001", march(6), "省外");
}

// Runs the composed query through the same page model the windows use and returns the F_ID column
// as text in display order. On failure it returns a single "<failed>" entry, so a broken statement
// cannot pass a row whose expected list is empty.
QStringList ids(const ListQuery &q)
{
    SqlPageModel m;
    if (!m.setQuery(q)) {
        qWarning("%s", qPrintable(m.lastError().text()));
        return {QStringLiteral("<failed>")};
    }
    return RowTexts(m, {QStringLiteral("F_ID")});
}

// Ticks both date pickers; every other Filter field keeps its default, which these tests treat as
// no condition and working employees only.
Filter range(QDate from, QDate to)
{
    Filter f;
    f.fromTicked = f.toTicked = true;
    f.from = from;
    f.to = to;
    return f;
}

Filter march1to20()
{
    return range(march(1), march(20));
}

// Takes the filter by value and returns a modified copy, so calls nest, e.g.
// with(status(march1to20(), 2), 7, "有证").
Filter with(Filter f, int queryType, const QString &value)
{
    f.queryType = queryType;
    f.value = value;
    return f;
}

// As the rows below use it, status 0 lists working employees, 1 resigned ones and 2 all, orphans
// included.
Filter status(Filter f, int s)
{
    f.status = s;
    return f;
}

} // namespace

// Each slot with a _data partner runs once per data row; most rows name a database engine, so the
// same checks run on SQLite and on PostgreSQL.
class TestEventLists : public QObject
{
    Q_OBJECT
private slots:
    void composition_data();
    void composition();
    // These _data functions add only the engine column and one row per engine, for tests that need
    // nothing else per row.
    void valueList_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void valueList();
    void saveEveryMember_data();
    void saveEveryMember();
    void transferMovesEmployee_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void transferMovesEmployee();
    void failedTransferChangesNothing_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void failedTransferChangesNothing();
    void salaryChangeFollowsNewest_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void salaryChangeFollowsNewest();
    void employeeOfAnEvent_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void employeeOfAnEvent();
    // Has no _data function and opens no database: refusal and doubt are checked on value maps
    // alone.
    void refusalsAndDoubts();
    void rowNotNameDecides_data();
    void rowNotNameDecides();
    void emptyPeriodText_data();
    void emptyPeriodText();
    void employeeByCode_data();
    void employeeByCode();
    void codeIndexServesTheMatch_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void codeIndexServesTheMatch();
};

void TestEventLists::composition_data()
{
    // The engine column comes first, as in the other data functions, followed by the member
    // letter, the filter and the expected F_IDs in display order.
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("member");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("expected");
    // The label is converted once per engine; QTest::addRow formats the row name while tag is
    // still valid, so the pointer is not used after labelText goes out of scope.
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *tag = labelText.constData();
        // Each row is named engine, member and case, e.g. a row named like "<engine> HT date
        // range".
        const auto row = [&](const char *member, const char *name, const Filter &f, const QStringList &expected) {
            QTest::addRow("%s %s %s", tag, member, name) << engine << QString::fromLatin1(member) << f << expected;
        };
        // Contracts: working employees only, by date then contract number.
        row("HT", "date range", march1to20(), {"2", "1", "3"});
        // Unticking the end brings in contract 5 of 21 March; contract 4 stays out because its
        // employee resigned.
        Filter open = march1to20();
        open.toTicked = false;
        row("HT", "open upper end", open, {"2", "1", "3", "5"});
        // An unticked start keeps the end, whether the end falls after every
        // record or before some.
        Filter openStart = march1to20();
        // No record in the fixture predates 1 March, so with the start open and the end at 20
        // March the list still holds 2, 1 and 3.
        openStart.fromTicked = false;
        row("HT", "open lower end", openStart, {"2", "1", "3"});
        // An end date of 9 March drops contract 3 of 20 March, leaving the two contracts of 5
        // March.
        openStart.to = march(9);
        row("HT", "open lower end, early end", openStart, {"2", "1"});
        // Within that early range only contract 1 has a name containing 劳动; contract 2's name is
        // NULL.
        row("HT", "open lower end, name contains", with(openStart, 5, QStringLiteral("劳动")), {"1"});
        // With both ends open every working employee's contract is listed; only contract 4 of the
        // resigned employee is dropped.
        openStart.toTicked = false;
        row("HT", "both ends open", openStart, {"2", "1", "3", "5"});
        // Contract 5 also contains 劳动 but falls on 21 March, and contract 3's name is 劳务协议, so
        // only 1 remains.
        row("HT", "name contains", with(march1to20(), 5, QStringLiteral("劳动")), {"1"});
        // An empty search text still excludes rows whose name is NULL: contracts 1 and 3 have
        // names, contract 2 does not.
        row("HT", "empty value drops unwritten", with(march1to20(), 5, QString()), {"1", "3"});
        // Contract 1 is in Finance and contract 2 one level below it; contract 3's department
        // 财务部二组 begins with the same characters but is not under Finance, so it is left out.
        row("HT", "department and below, not the sibling", with(march1to20(), 3, Finance), {"2", "1"});
        // The percent sign the user typed must match itself in the memo 50%提成 of contract 1.
        row("HT", "typed percent is text", with(march1to20(), 6, QStringLiteral("0%提")), {"1"});
        // A search text full of quotes must behave as plain text and match no row.
        row("HT", "typed quote is text", with(march1to20(), 2, QStringLiteral("' or '1'='1")), {});
        // List type 0 filters on the contract type: 试用 is held by contracts 1, 3 and 5, and 5 lies
        // outside the range.
        Filter type = march1to20();
        type.listType = 0;
        type.listValue = QStringLiteral("试用");
        row("HT", "value list", type, {"1", "3"});
        // An empty list value selects the 全部 entry and removes the type condition.
        type.listValue.clear();
        row("HT", "value list 全部", type, {"2", "1", "3"});

        // Training: both ends always restrict; unticked ends are open.
        row("PX", "within the range", march1to20(), {"1"});
        // With no date ticked, training 2 with the NoDate placeholder is kept but training 3 with
        // NULL dates is not; 5 is kept even though it begins in February.
        row("PX", "open range keeps placeholders, not empty dates", Filter{}, {"1", "2", "5"});
        // Searches the employee name: only 李四 contains 李.
        row("PX", "name contains", with(Filter{}, 2, QStringLiteral("李")), {"2"});
        // Course 安全 is held by trainings 1, 3 and 4; 3 has NULL dates and 4 belongs to the
        // resigned employee.
        Filter course;
        course.listValue = QStringLiteral("安全");
        row("PX", "value list", course, {"1"});

        // Appraisals: every record, resigned employees too.
        row("KH", "date range", march1to20(), {"1", "2", "3"});
        // Code 1002 also begins with 10, but its appraisal is dated April.
        row("KH", "code prefix", with(march1to20(), 1, QStringLiteral("10")), {"1"});
        // Every fixture code contains a 0 but none begins with one, so a prefix search for it
        // finds nothing.
        row("KH", "code prefix is not contains", with(march1to20(), 1, QStringLiteral("0")), {});
        row("KH", "assessor contains", with(march1to20(), 4, QStringLiteral("经理")), {"1"});

        // Approval record 2 belongs to the resigned employee and is still listed.
        row("QC", "date range", march1to20(), {"1", "2"});
        // The typed text begins with two backslashes and must match the stored department prefix
        // literally.
        row("QC", "approving department prefix with backslashes", with(march1to20(), 6, QStringLiteral("\\\\总")), {"1"});

        // Transfers: matched to the employee by code; pickers unticked at start.
        row("DD", "working", Filter{}, {"1", "4"});
        row("DD", "resigned", status(Filter{}, 1), {"2"});
        row("DD", "all, the orphan too", status(Filter{}, 2), {"1", "2", "3", "4"});
        // A March range drops transfer 4 of 1 May and keeps orphan 3.
        row("DD", "date range of all", status(range(march(1), march(31)), 2), {"1", "2", "3"});
        // The code prefix 100 covers both 1001 and 1002, so transfers 1 and 4 match.
        row("DD", "code prefix", with(Filter{}, 0, QStringLiteral("100")), {"1", "4"});
        // Only transfer 4 moves to a department whose path contains 人事.
        row("DD", "new department contains", with(Filter{}, 6, QStringLiteral("人事")), {"4"});

        // Salary change 2 belongs to the resigned employee and is still listed.
        row("TX", "date range", march1to20(), {"1", "2"});
        // Reason 调岗晋升 contains 晋升 but does not begin with it, so only change 1 matches.
        row("TX", "reason prefix", with(march1to20(), 3, QStringLiteral("晋升")), {"1"});
        row("TX", "approver contains", with(march1to20(), 5, QStringLiteral("王")), {"1"});

        // Permit 2 is the resigned employee's and permit 3 has no employee, so the default working
        // status keeps only 1.
        row("ZJZ", "working", march1to20(), {"1"});
        row("ZJZ", "all", status(march1to20(), 2), {"1", "2", "3"});
        // Both 1 and orphan 3 hold 有证 once status 2 includes every record.
        row("ZJZ", "holds a permit", with(status(march1to20(), 2), 7, QStringLiteral("有证")), {"1", "3"});
        row("ZJZ", "company name", with(status(march1to20(), 2), 4, QStringLiteral("甲")), {"1"});

        // Status 1 keeps only the record of the resigned employee 3001.
        row("JSZ", "resigned", status(march1to20(), 1), {"2"});
        row("JSZ", "in the province", with(status(march1to20(), 2), 6, QStringLiteral("省内")), {"1"});
    });
}

void TestEventLists::composition()
{
    // The engine column is not fetched here; the database is opened through OPEN_TEST_DATABASE.
    QFETCH(QString, member);
    QFETCH(Filter, filter);
    QFETCH(QStringList, expected);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // find returns a pointer that QVERIFY checks before it is dereferenced.
    const EventMember *m = EventMembers::find(member);
    QVERIFY(m);
    // compose takes the open database's dialect, so the same member and filter produce each
    // engine's own statement.
    QCOMPARE(ids(EventListQuery::compose(t.dialect(), *m, filter)), expected);
}

// HT types are 试用 (contracts 1, 3, 5), 正式 (2) and 临时 (4, resigned), so the list holds 正式 and 试用
// once each. PX courses 安全 and 消防 each appear on several trainings but are listed once.
void TestEventLists::valueList()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // The resigned employee's 临时 is left out; each value once.
    QCOMPARE(t.column(EventListQuery::valueListSql(*EventMembers::find(QStringLiteral("HT")), 0)),
             QStringList({QStringLiteral("正式"), QStringLiteral("试用")}));
    QCOMPARE(t.column(EventListQuery::valueListSql(*EventMembers::find(QStringLiteral("PX")), 0)),
             QStringList({QStringLiteral("安全"), QStringLiteral("消防")}));
}

namespace {

// A value of the field's kind; `second` gives another one, for the update.
QVariant sample(const FieldSpec &f, bool second)
{
    // First-pass and second-pass values always differ, so the update is seen to overwrite every
    // column.
    switch (f.kind) {
    case FieldKind::Date:
        return second ? QStringLiteral("2006-06-10") : QStringLiteral("2006-05-10");
    // On the first pass optional dates get the NoDate placeholder text and on the second a real
    // date, so both forms go through insert and update.
    case FieldKind::OptDate:
    case FieldKind::TextDate:
        return second ? QStringLiteral("2007-01-02") : NoDateText;
    case FieldKind::Integer:
        return second ? 90 : 75;
    case FieldKind::Money:
        return second ? 3500.5 : 3000.25;
    case FieldKind::CheckText:
        // A checkbox that stores text flips between its own on and off texts.
        return second ? f.offText : f.onText;
    case FieldKind::CheckBool:
        return second;
    default:
        // Free text is taken from the first six characters of the control name plus a pass marker,
        // which keeps values short and distinct per field.
        return QString(f.control.left(6) + (second ? QStringLiteral("二") : QStringLiteral("一")));
    }
}

// Brings a written value and the value read back to one text form, because drivers return dates,
// booleans and numbers in their own types. For example, 75 bound as an int and "75" read as text
// both become "75", and 3000.25 becomes "3000.25" either way.
QString stored(const QVariant &v, const FieldSpec &f)
{
    switch (f.kind) {
    case FieldKind::Date:
    case FieldKind::OptDate:
    case FieldKind::TextDate:
        // DateText turns both a QDate and an ISO date string into the same text, placeholders
        // included.
        return DateText(v);
    case FieldKind::CheckBool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldKind::Money:
    case FieldKind::Integer:
        return QString::number(v.toDouble());
    default:
        return v.toString();
    }
}

} // namespace

// Members with movesEmployee set are left out here; transferMovesEmployee and
// failedTransferChangesNothing save DD with a complete set of values instead.
void TestEventLists::saveEveryMember_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("member");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *tag = labelText.constData();
        for (const EventMember &m : EventMembers::all()) {
            if (!m.movesEmployee)
                QTest::addRow("%s %s", tag, qPrintable(m.letter)) << engine << m.letter;
        }
    });
}

// Every stored field of every member is written by the insert and by the
// update and reads back as written.
void TestEventLists::saveEveryMember()
{
    QFETCH(QString, member);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    const EventMember &m = *EventMembers::find(member);
    // Counted before the two passes so the end of the test can check that the update added no row.
    const int before = t.scalar(QStringLiteral("select count(*) from ") + m.table).toInt();

    // Pass false inserts a record and pass true updates that same record.
    for (const bool second : {false, true}) {
        // The employee id changes from 1 to 2 between the passes, so the update is seen to rewrite
        // it too.
        QVariantMap values{{QStringLiteral(":empID"), second ? 2 : 1}};
        for (const FieldSpec &f : m.fields) {
            // Fields without a column are not stored, so they get no parameter and are not read
            // back.
            if (!f.column.isEmpty())
                values.insert(f.param, sample(f, second));
        }
        // Static so the inserted id survives into the update pass; it also outlives the data row,
        // but each first pass assigns it before the second pass reads it.
        static qint64 id = 0;
        if (second)
            values.insert(WriteTransaction::LoadedVersionKey, 1);   // the record as the first save stored it
        QString why;
        // An id of 0 makes save insert; a positive id makes it update that record and return the
        // same id.
        const qint64 saved = EventStore::save(t.db(), m, second ? id : 0, values, &why);
        QVERIFY2(saved > 0, qPrintable(why));
        if (second)
            QCOMPARE(saved, id);
        id = saved;

        QSqlQuery q(t.db());
        // The record is fetched by the returned id with select *, so every column can be read by
        // name.
        QVERIFY(q.exec(QStringLiteral("select * from %1 where F_ID = %2").arg(m.table).arg(saved)));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("F_empID")).toInt(), second ? 2 : 1);
        for (const FieldSpec &f : m.fields) {
            if (f.column.isEmpty())
                continue;
            // Every stored field reads back as written once both sides go through stored().
            QCOMPARE(stored(q.value(f.column), f), stored(values.value(f.param), f));
        }
    }
    // One insert and one update must leave exactly one new row.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from ") + m.table).toInt(), before + 1);
    // Updating a record that is gone writes nothing and says so.
    QVariantMap values{{QStringLiteral(":empID"), 1}};
    for (const FieldSpec &f : m.fields) {
        if (!f.column.isEmpty())
            values.insert(f.param, sample(f, false));
    }
    values.insert(WriteTransaction::LoadedVersionKey, 1);
    QCOMPARE(EventStore::save(t.db(), m, 99999, values), qint64(0));
}

namespace {

// Every parameter the transfer record takes: 张三 (employee 1) moves from Finance to 人事部 as 经理 under
// file code DA-9, and the old department is recorded on the transfer.
QVariantMap transferValues(qint64 empId)
{
    return {{QStringLiteral(":empID"), empId}, {QStringLiteral(":DDdate"), QStringLiteral("2006-05-10")},
            {QStringLiteral(":code"), QStringLiteral("1001")}, {QStringLiteral(":name"), QStringLiteral("张三")},
            {QStringLiteral(":OLDdacode"), QString()}, {QStringLiteral(":OLDdept"), Finance},
            {QStringLiteral(":OLDduty"), QString()}, {QStringLiteral(":NewDept"), Root + QStringLiteral("\\人事部")},
            {QStringLiteral(":NewDuty"), QStringLiteral("经理")}, {QStringLiteral(":DAcode"), QStringLiteral("DA-9")},
            {QStringLiteral(":Memo1"), QStringLiteral("调整")}, {QStringLiteral(":PZemp"), QStringLiteral("王总")},
            {QStringLiteral(":Memo2"), QString()}, {QStringLiteral(":useFlag"), false}};
}

} // namespace

void TestEventLists::transferMovesEmployee()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    const EventMember &dd = *EventMembers::find(QStringLiteral("DD"));
    QString why;
    // The save must also update the employee's row; the three checks below read it directly from
    // t_Employee.
    const qint64 id = EventStore::save(t.db(), dd, 0, transferValues(1), &why);
    QVERIFY2(id > 0, qPrintable(why));
    QCOMPARE(t.column(QStringLiteral("select F_dept from t_Employee where F_ID = 1")),
             QStringList{Root + QStringLiteral("\\人事部")});
    QCOMPARE(t.column(QStringLiteral("select F_duty from t_Employee where F_ID = 1")), QStringList{QStringLiteral("经理")});
    QCOMPARE(t.column(QStringLiteral("select F_DAcode from t_Employee where F_ID = 1")), QStringList{QStringLiteral("DA-9")});
    // The record keeps where he came from.
    QCOMPARE(t.column(QStringLiteral("select F_OLDdept from t_DDrec where F_ID = %1").arg(id)), QStringList{Finance});
}

void TestEventLists::failedTransferChangesNothing()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // The employee update fails after the record was written.
    if (engine == DbEngine::Sqlite) {
        QVERIFY_SQL(t, QStringLiteral("create trigger no_moves before update on t_Employee begin select raise(abort, 'injected'); end"));
    } else {
        QVERIFY_SQL(t, QStringLiteral("create function no_moves() returns trigger as $$ begin raise exception 'injected'; end $$ "
                                      "language plpgsql"));
        QVERIFY_SQL(t, QStringLiteral("create trigger no_moves before update on t_Employee for each row execute function no_moves()"));
    }
    // Counted before the save so the check afterwards shows that the transfer row inserted before
    // the failure was not kept.
    const int transfers = t.scalar(QStringLiteral("select count(*) from t_DDrec")).toInt();
    QString why;
    // The failed save returns 0 and passes on the engine's message through why.
    QCOMPARE(EventStore::save(t.db(), *EventMembers::find(QStringLiteral("DD")), 0, transferValues(1), &why), qint64(0));
    QVERIFY(why.contains(QStringLiteral("injected")));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_DDrec")).toInt(), transfers);
    // Employee 1 is still in Finance, so neither half of the save took effect.
    QCOMPARE(t.column(QStringLiteral("select F_dept from t_Employee where F_ID = 1")), QStringList{Finance});
}

// The newest salary change of an employee sets his basic salary in the same
// transaction; an older one is history only, and the notice says which
// change decides.
void TestEventLists::salaryChangeFollowsNewest()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // Every employee starts at 3000, so any change to the salary column stands out.
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_gongZI = 3000"));
    const EventMember &tx = *EventMembers::find(QStringLiteral("TX"));
    // Every change is for employee 2 (李四, code 1002); only the date and the salary after the
    // change vary between calls.
    const auto values = [](const char *date, double after) {
        return QVariantMap{{QStringLiteral(":empID"), 2}, {QStringLiteral(":TXdate"), QString::fromLatin1(date)},
                           {QStringLiteral(":reason"), QStringLiteral("晋升")}, {QStringLiteral(":code"), QStringLiteral("1002")},
                           {QStringLiteral(":name"), QStringLiteral("李四")}, {QStringLiteral(":dept"), Finance},
                           {QStringLiteral(":beginPrice"), 3000.0}, {QStringLiteral(":endPrice"), after},
                           {QStringLiteral(":PZemp"), QString()}, {QStringLiteral(":Memo1"), QString()},
                           // each record is changed once, from the version its insert gave it
                           {WriteTransaction::LoadedVersionKey, 1}};
    };
    // Salaries come back in F_ID order, so index 1 is employee 2, the only one these changes
    // touch.
    const auto salaries = [&] { return t.column(QStringLiteral("select F_gongZI from t_Employee order by F_ID")); };
    // The expected notice names the date of the change that decides the salary.
    const auto kept = [](const char *date) {
        return QStringLiteral("已保存。该员工最近的一次调薪在%1，员工的基本工资以那次调薪为准。").arg(QLatin1String(date));
    };
    QString why, notice;

    // The first change is the newest, so it sets the salary to 3500.5 and no notice is given.
    const qint64 may = EventStore::save(t.db(), tx, 0, values("2006-05-10", 3500.5), &why, &notice);
    QVERIFY2(may > 0, qPrintable(why));
    QCOMPARE(notice, QString());
    QCOMPARE(salaries(), (QStringList{"3000", "3500.5", "3000", "3000"}));

    // A change dated January is older than the May one: it is saved, the notice names 10 May, and
    // the salary stays 3500.5.
    const qint64 january = EventStore::save(t.db(), tx, 0, values("2006-01-01", 3200), &why, &notice);
    QVERIFY2(january > 0, qPrintable(why));
    QCOMPARE(notice, kept("2006-05-10"));
    QCOMPARE(salaries().at(1), QStringLiteral("3500.5"));
    // Updating the January change to 3300 keeps it older than May, so the salary still follows
    // May.
    QVERIFY2(EventStore::save(t.db(), tx, january, values("2006-01-01", 3300), &why, &notice) == january, qPrintable(why));
    QCOMPARE(notice, kept("2006-05-10"));
    QCOMPARE(salaries().at(1), QStringLiteral("3500.5"));

    // The newest moved before the other: the other decides now.
    QVERIFY2(EventStore::save(t.db(), tx, may, values("2005-12-01", 3500.5), &why, &notice) == may, qPrintable(why));
    QCOMPARE(notice, kept("2006-01-01"));
    QCOMPARE(salaries().at(1), QStringLiteral("3300"));

    // The salary's update fails: the change is not kept either.
    if (engine == DbEngine::Sqlite) {
        QVERIFY_SQL(t, QStringLiteral("create trigger no_pay before update on t_Employee begin select raise(abort, 'injected'); end"));
    } else {
        QVERIFY_SQL(t, QStringLiteral("create function no_pay() returns trigger as $$ begin raise exception 'injected'; end $$ "
                                      "language plpgsql"));
        QVERIFY_SQL(t, QStringLiteral("create trigger no_pay before update on t_Employee for each row execute function no_pay()"));
    }
    // A June change would be the newest and so would update the salary; the trigger aborts that
    // update, so save returns 0.
    QCOMPARE(EventStore::save(t.db(), tx, 0, values("2006-06-01", 4000), &why, &notice), qint64(0));
    QVERIFY(why.contains(QStringLiteral("injected")));
    // Employee 2 still has two salary changes, January and the moved one; the June record was not
    // kept.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_TXrec where F_empID = 2")).toInt(), 2);
    QCOMPARE(salaries().at(1), QStringLiteral("3300"));
}

void TestEventLists::employeeOfAnEvent()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    const EventMember &ht = *EventMembers::find(QStringLiteral("HT"));
    const EventMember &zjz = *EventMembers::find(QStringLiteral("ZJZ"));
    const EventMember &jsz = *EventMembers::find(QStringLiteral("JSZ"));
    const QSqlDatabase db = t.db();
    // A positive id passed for a contract is returned as is, even though code 1001 belongs to
    // employee 1.
    QCOMPARE(EventStore::resolveEmployee(db, ht, 3, QStringLiteral("1001"), QStringLiteral("张三")), qint64(3));
    // With id -1 the code is trimmed of blanks and looked up, and the name must agree: 1002 with
    // 李四 gives 2.
    QCOMPARE(EventStore::resolveEmployee(db, ht, -1, QStringLiteral(" 1002 "), QStringLiteral("李四")), qint64(2));
    // Code 1002 with the wrong name gives 0 for a contract.
    QCOMPARE(EventStore::resolveEmployee(db, ht, -1, QStringLiteral("1002"), QStringLiteral("张三")), qint64(0));
    // An id of 0 with an unknown code also gives 0.
    QCOMPARE(EventStore::resolveEmployee(db, ht, 0, QStringLiteral("8888"), QStringLiteral("无名")), qint64(0));
    // For ZJZ the name does not have to agree: code 2001 alone gives employee 3.
    QCOMPARE(EventStore::resolveEmployee(db, zjz, -1, QStringLiteral("2001"), QStringLiteral("别名")), qint64(3));
    // The certificate editor always takes the employee of the code.
    QCOMPARE(EventStore::resolveEmployee(db, jsz, 1, QStringLiteral("2001"), QString()), qint64(3));
    QCOMPARE(EventStore::resolveEmployee(db, jsz, 1, QStringLiteral("8888"), QString()), qint64(0));

    // Lookups by code: equal, or the first code that begins with the text.
    QCOMPARE(EventStore::findEmployee(db, QStringLiteral("10"), false).has_value(), false);
    // With the flag the first code that begins with 10 is 1001.
    QCOMPARE(EventStore::findEmployee(db, QStringLiteral("10"), true)->value(QStringLiteral("f_code")).toString(),
             QStringLiteral("1001"));
    // An empty prefix matches every code, so the first, 1001, is returned.
    QCOMPARE(EventStore::findEmployee(db, QString(), true)->value(QStringLiteral("f_code")).toString(), QStringLiteral("1001"));
    // A percent sign is matched literally as a prefix, and no code begins with it.
    QCOMPARE(EventStore::findEmployee(db, QStringLiteral("%"), true).has_value(), false);
    QCOMPARE(EventStore::findEmployee(db, QStringLiteral("2001"), false)->value(QStringLiteral("f_dept")).toString(),
             Root + QStringLiteral("\\财务部二组"));
}

void TestEventLists::refusalsAndDoubts()
{
    const EventMember &ht = *EventMembers::find(QStringLiteral("HT"));
    const EventMember &tx = *EventMembers::find(QStringLiteral("TX"));
    const auto contract = [](const QString &begin, const QString &end) {
        return QVariantMap{{QStringLiteral(":beginDate"), begin}, {QStringLiteral(":endDate"), end}};
    };
    // A contract that ends the day before it begins is refused with a message.
    QVERIFY(!EventStore::refusal(ht, contract(QStringLiteral("2006-05-10"), QStringLiteral("2006-05-09"))).isEmpty());
    // An end on the start day is accepted, and the NoDate placeholder at either end turns off the
    // order check.
    QVERIFY(EventStore::refusal(ht, contract(QStringLiteral("2006-05-10"), QStringLiteral("2006-05-10"))).isEmpty());
    QVERIFY(EventStore::refusal(ht, contract(QStringLiteral("2006-05-10"), NoDateText)).isEmpty());
    QVERIFY(EventStore::refusal(ht, contract(NoDateText, QStringLiteral("2006-05-10"))).isEmpty());
    const auto salary = [](double before, double after) {
        return QVariantMap{{QStringLiteral(":beginPrice"), before}, {QStringLiteral(":endPrice"), after}};
    };
    // A negative salary before or after the change raises a doubt.
    QVERIFY(!EventStore::doubt(tx, salary(3000, -10)).isEmpty());
    QVERIFY(!EventStore::doubt(tx, salary(-1, 10)).isEmpty());
    // A lower salary after the change is not in doubt.
    QVERIFY(EventStore::doubt(tx, salary(3000, 2500)).isEmpty());
}

void TestEventLists::rowNotNameDecides_data()
{
    // This data has no engine column; the test only compares composed text and runs no SQL.
    QTest::addColumn<QString>("member");
    for (const EventMember &m : EventMembers::all())
        QTest::newRow(qPrintable(m.letter)) << m.letter;
}

// A member is its row of the table: the same row under other names composes
// the same statements and keeps the same save rules, so that a new kind of
// event is a new row and no shared code tells the members apart by name.
void TestEventLists::rowNotNameDecides()
{
    QFETCH(QString, member);
    const EventMember &m = *EventMembers::find(member);
    // Only the naming fields change; the copied table, fields and list types stay as they are.
    EventMember renamed = m;
    renamed.letter = QStringLiteral("NEW");
    renamed.command = QStringLiteral("Action299");
    renamed.windowClass = QStringLiteral("TfrmNEWinfoMan");
    renamed.editorClass = QStringLiteral("TfrmNEWinfoEdit");

    Filter listed = march1to20();
    listed.listValue = QStringLiteral("x");
    // The filters cover no condition, a date range, a code search, a department search, the
    // resigned status and a value list, so each clause compose can add is compared.
    const Filter filters[] = {Filter{}, march1to20(), with(march1to20(), 1, QStringLiteral("10")),
                              with(Filter{}, 3, QStringLiteral("\\总公司")), status(Filter{}, 1), listed};
    // The SQLite dialect is enough here because the statements are only built and compared, never
    // executed.
    const SqlDialect &dialect = SqlDialect::forEngine(DbEngine::Sqlite);
    for (const Filter &f : filters) {
        const ListQuery a = EventListQuery::compose(dialect, m, f);
        const ListQuery b = EventListQuery::compose(dialect, renamed, f);
        QCOMPARE(b.selectText(), a.selectText());
        QCOMPARE(b.values, a.values);
        QCOMPARE(b.baseOrder, a.baseOrder);
        QCOMPARE(b.key, a.key);
        QCOMPARE(EventListQuery::emptyPeriodText(renamed, f, march(20)), EventListQuery::emptyPeriodText(m, f, march(20)));
    }
    for (int type = 0; type < m.listTypes.size(); ++type)
        QCOMPARE(EventListQuery::valueListSql(renamed, type), EventListQuery::valueListSql(m, type));

    // Every parameter a member has, with dates out of order and negative amounts.
    QVariantMap values;
    // Money fields get -5 and every other field a date text, so any amount or date rule of the
    // member has something to react to.
    for (const FieldSpec &f : m.fields)
        values.insert(f.param, f.kind == FieldKind::Money ? QVariant(-5.0) : QVariant(QStringLiteral("2006-05-10")));
    // Begin after end is added even for members without these parameters; both names must judge
    // them the same way.
    values.insert(QStringLiteral(":beginDate"), QStringLiteral("2006-05-10"));
    values.insert(QStringLiteral(":endDate"), QStringLiteral("2006-05-09"));
    QCOMPARE(EventStore::refusal(renamed, values), EventStore::refusal(m, values));
    QCOMPARE(EventStore::doubt(renamed, values), EventStore::doubt(m, values));
    QCOMPARE(EventStore::insertSql(renamed), EventStore::insertSql(m));
    QCOMPARE(EventStore::updateSql(renamed), EventStore::updateSql(m));
}

void TestEventLists::emptyPeriodText_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("expected");
    // "Today" is 20 March 2006: the month so far is 1 to 20 March.
    const QString month = QStringLiteral("本月没有记录，取消日期的勾选可查看全部");
    const QString monthSearched = QStringLiteral("本月没有符合条件的记录，取消日期的勾选可查看全部");
    const QString chosen = QStringLiteral("所选日期内没有记录，取消日期的勾选可查看全部");
    // Both ends ticked at 1 and 20 March, with today 20 March, count as the month so far.
    QTest::newRow("month so far") << "HT" << march1to20() << month;
    // With no date ticked nothing is blamed on dates, so the text is empty even when a search is
    // set.
    QTest::newRow("no date ticked") << "DD" << Filter{} << QString();
    QTest::newRow("no date ticked, searched") << "HT" << with(Filter{}, 2, QStringLiteral("张")) << QString();
    // A range starting on 2 March is not the month so far, so the chosen-dates text is shown.
    QTest::newRow("another range") << "QC" << range(march(2), march(20)) << chosen;
    Filter from = march1to20();
    from.toTicked = false;
    // Unticking the end turns the range into a chosen one too.
    QTest::newRow("from only") << "TX" << from << chosen;
    // Choosing a query type counts as searching even with an empty value.
    QTest::newRow("query type chosen, even empty") << "HT" << with(march1to20(), 2, QString()) << monthSearched;
    // Query type 0 is the 未选择 entry and adds no condition.
    QTest::newRow("--未选择-- is no condition") << "KH" << with(march1to20(), 0, QString()) << month;
    Filter listed = march1to20();
    listed.listValue = QStringLiteral("试用");
    QTest::newRow("value list") << "HT" << listed << monthSearched;
    // Listing resigned employees counts as a condition, but listing all of them does not.
    QTest::newRow("resigned employees") << "ZJZ" << status(march1to20(), 1) << monthSearched;
    QTest::newRow("all employees") << "JSZ" << status(march1to20(), 2) << month;
}

// An empty list says that its dates found nothing, and how to see the rest.
void TestEventLists::emptyPeriodText()
{
    QFETCH(QString, member);
    QFETCH(Filter, filter);
    QFETCH(QString, expected);
    const EventMember *m = EventMembers::find(member);
    QVERIFY(m);
    // Today is passed in as 20 March, which fixes which range counts as the month so far.
    QCOMPARE(EventListQuery::emptyPeriodText(*m, filter, march(20)), expected);
}

namespace {

// Records whose employee is found by code in every way a site's data can
// hold it; each contract and its transfer twin carry the same employee id
// and code. Employees: 1 E100, 2 e200, 4 E400, 6 and 7 both E600, 8 E800
// (once E799), 9 ÄB9 working; 3 E300 and 5 E400 resigned.
bool loadCodeFixture(const TestDatabase &t)
{
    // Ids are given explicitly so the record comments below can refer to employees by id.
    struct Emp { int id; const char *code; bool resigned; };
    const Emp emps[] = {{1, "E100", false}, {2, "e200", false}, {3, "E300", true}, {4, "E400", false},
                        {5, "E400", true},  {6, "E600", false}, {7, "E600", false}, {8, "E800", false},
                        {9, "ÄB9", false}};
    for (const Emp &e : emps) {
        if (!insert(t, QStringLiteral("t_Employee"),
                    {{"F_ID", e.id}, {"F_code", QString::fromUtf8(e.code)}, {"F_name", QStringLiteral("某人")},
                     {"F_useFlag", e.resigned}}))
            return false;
    }
    // A typed NULL integer, bound as SQL NULL for records with no employee id.
    const QVariant noId(QMetaType(QMetaType::Int));
    struct Rec { QVariant emp; const char *code; };
    const Rec recs[] = {
        {1, "E100"},      // 1: id and code agree
        {2, "E200"},      // 2: the code in other letter case
        {3, "E300"},      // 3: a resigned employee
        {noId, "E100"},   // 4: no employee id
        {999, "e100"},    // 5: an id of no employee
        {3, "E100"},      // 6: the id of a resigned employee, the code of a working one
        {1, "E300"},      // 7: a working employee's id, a resigned one's code
        {5, "E400"},      // 8: a code held by a resigned and a working employee
        {6, "E600"},      // 9: a code held by two working employees
        {8, "E799"},      // 10: the code before the employee was renamed
        {9, "äb9"},       // 11: a letter outside ASCII in other case
        {noId, nullptr},  // 12: no code at all
        {1, "E100 "},     // 13: a trailing blank
    };
    int n = 0;
    for (const Rec &r : recs) {
        ++n;
        // Record 12 gets a NULL code of string type rather than an empty string.
        const QVariant code = r.code ? QVariant(QString::fromUtf8(r.code)) : QVariant(QMetaType(QMetaType::QString));
        if (!insert(t, QStringLiteral("t_HTrec"),
                    {{"F_empID", r.emp}, {"F_code", code}, {"F_HTdate", march(5)},
                     {"F_HTtype", QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0'))}})
            || !insert(t, QStringLiteral("t_DDrec"), {{"F_empID", r.emp}, {"F_code", code}, {"F_DDdate", march(5)}}))
            return false;
    }
    return true;
}

// The records as matching by code has always shown them: the engine's own
// case-insensitive equality of the stored codes, probed record by record.
QString referenceIds(const QString &table, const char *flag)
{
    // The flag is an SQL literal: "true" keeps employees whose F_useFlag is not true, i.e. working
    // ones, and "false" keeps resigned ones.
    return QStringLiteral("select r.F_ID from %1 r where exists (select 1 from t_Employee E where E.F_code = r.F_code "
                          "and E.F_useFlag <> %2) order by r.F_ID")
        .arg(table, QLatin1String(flag));
}

} // namespace

void TestEventLists::employeeByCode_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("status");
    // Record 11 depends on how the engine folds 'Ä' and is removed before this list is compared.
    QTest::addColumn<QStringList>("ascii");   // the rows both engines agree on: record 11 aside
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray tag = label.toLatin1();
        // Working: 1, 2 (other case), 4 (no id), 5 (stale id), 6 (code of working E100), 8 (E400
        // also held by working employee 4) and 9 (E600). Records 3 and 7 carry the resigned E300,
        // 10 the retired E799, 12 no code and 13 a trailing blank.
        const QStringList working = {"1", "2", "4", "5", "6", "8", "9"};
        QTest::addRow("%s contracts", tag.constData()) << engine << QStringLiteral("HT") << 0 << working;
        QTest::addRow("%s transfers of working", tag.constData()) << engine << QStringLiteral("DD") << 0 << working;
        // Resigned: 3 and 7 carry E300, and 8 carries E400, which the resigned employee 5 also
        // holds.
        QTest::addRow("%s transfers of resigned", tag.constData())
            << engine << QStringLiteral("DD") << 1 << QStringList{"3", "7", "8"};
    });
}

// Matching a record's employee by code gives the rows it always gave, on
// both engines, whatever the record's employee id says: renamed codes, ids
// missing, stale or of another employee, codes in other letter case, codes
// held twice or by a resigned employee too.
void TestEventLists::employeeByCode()
{
    QFETCH(QString, member);
    QFETCH(int, status);
    QFETCH(QStringList, ascii);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadCodeFixture(t));
    const EventMember &m = *EventMembers::find(member);
    // Only the end is ticked, at 31 March, so every record of 5 March passes the date condition
    // and only the employee match decides.
    Filter f;
    f.toTicked = true;
    f.to = march(31);
    f.status = status;
    // status 1 asks for resigned employees, so the reference takes "false"; every other status
    // takes "true".
    const QStringList reference = t.column(referenceIds(m.table, status == 1 ? "false" : "true"));
    // The composed list must equal the engine's own equality probe, record 11 included.
    const QStringList listed = ids(EventListQuery::compose(t.dialect(), m, f));
    QCOMPARE(listed, reference);
    // Record 11 is found where the engine folds the case of 'Ä' (citext does,
    // SQLite's NOCASE does not); the reference says which.
    QStringList withoutEleven = listed;
    withoutEleven.removeAll(QStringLiteral("11"));
    QCOMPARE(withoutEleven, ascii);

    // Only members with value lists go on to check them.
    if (m.listTypes.isEmpty())
        return;
    // The value list beside the contracts names the types of exactly those records.
    QStringList types;
    // Each reference id maps back to its type, e.g. id 5 gives T05; sorted, these are what the
    // value list must name.
    for (const QString &id : reference)
        types << QStringLiteral("T%1").arg(id.toInt(), 2, 10, QLatin1Char('0'));
    types.sort();
    // The value list with and without a dialect must give the same types.
    QCOMPARE(t.column(EventListQuery::valueListSql(t.dialect(), m, 0)), types);
    QCOMPARE(t.column(EventListQuery::valueListSql(m, 0)), types);
}

// On PostgreSQL the match by code must read the lower-case code index: an
// expression that drifts from the index's leaves every record to a citext
// probe again. A version 9 database gains the indexes through the upgrade.
void TestEventLists::codeIndexServesTheMatch()
{
    OPEN_TEST_DATABASE(t);
    // The lower-case code index and three date-and-employee indexes on event tables.
    const QStringList names = {"ix_employee_code_lower", "ix_htrec_date_emp", "ix_ddrec_date_emp", "ix_qcrec_date_emp"};
    const QString listed = QStringLiteral("'") + names.join(QStringLiteral("','")) + u'\'';
    // Each engine has its own catalog of indexes; the names are quoted into an in-list.
    const QString count = engine == DbEngine::Sqlite
                              ? QStringLiteral("select count(*) from sqlite_master where type = 'index' and name in (%1)")
                                    .arg(listed)
                              : QStringLiteral("select count(*) from pg_indexes where indexname in (%1)").arg(listed);
    // SQLite has none of these indexes and PostgreSQL has all four.
    const int expected = engine == DbEngine::PostgreSql ? int(names.size()) : 0;
    QCOMPARE(t.scalar(count).toInt(), expected);
    if (engine == DbEngine::Sqlite)
        return;

    // Dropping the indexes and setting the schema version to 9 lets the upgrade from 9 show that
    // it creates them again.
    for (const QString &name : names)
        QVERIFY_SQL(t, QStringLiteral("drop index %1").arg(name));
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 9"));
    QString why;
    QVERIFY2(DatabaseCreator::upgrade(t.db(), 9, &why), qPrintable(why));
    QCOMPARE(t.scalar(count).toInt(), expected);

    // The code fixture is loaded only after the upgrade, so the planner sees these rows.
    QVERIFY(loadCodeFixture(t));
    Filter f;
    f.toTicked = true;
    f.to = march(31);
    const ListQuery q = EventListQuery::compose(t.dialect(), *EventMembers::find(QStringLiteral("HT")), f);
    // A few rows would be hashed: ask for the probe a million employees get.
    QVERIFY_SQL(t, QStringLiteral("analyze t_Employee"));
    // Turning off sequential scans, bitmap scans, materialising, hash joins and merge joins leaves
    // the index probe as the plan the planner should pick.
    for (const char *path : {"seqscan", "bitmapscan", "material", "hashjoin", "mergejoin"})
        QVERIFY_SQL(t, QStringLiteral("set enable_%1 = off").arg(QLatin1String(path)));
    // EXPLAIN cannot be prepared: the one bound value, a date, goes in as a literal.
    QString sql = QStringLiteral("explain ") + q.countStatement();
    // The count statement binds exactly one value, the date, which is replaced by its quoted ISO
    // text.
    QCOMPARE(q.values.size(), 1);
    sql.replace(q.values.firstKey(), u'\'' + q.values.first().toDate().toString(Qt::ISODate) + u'\'');
    QSqlQuery plan(t.db());
    QVERIFY2(plan.exec(sql), qPrintable(plan.lastError().text()));
    QStringList lines;
    while (plan.next())
        lines << plan.value(0).toString();
    // The plan query is finished before reset all, which brings back the planner settings changed
    // above.
    plan.finish();
    QVERIFY_SQL(t, QStringLiteral("reset all"));
    // The plan text must name the lower-case code index; on failure the whole plan is printed.
    QVERIFY2(lines.join(u'\n').contains(QStringLiteral("ix_employee_code_lower")), qPrintable(lines.join(u'\n')));
}

// Runs the tests with a QCoreApplication, since none of them needs a GUI.
QTEST_GUILESS_MAIN(TestEventLists)
#include "tst_eventlists.moc"
