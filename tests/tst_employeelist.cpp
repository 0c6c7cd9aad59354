// The statements of the employee list and of the advanced search, run on
// both engines against a small fixture of employees.
#include "base/nodate.h"
#include "db/deptfilter.h"
#include "db/likepattern.h"
#include "db/pinyininitials.h"
#include "grid/sqlpagemodel.h"
#include "personnel/employeelistquery.h"
#include "rowtexts.h"
#include "testdatabase.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace EmployeeListQuery;

// Registers both types with Qt's meta-type system, which QTest::addColumn and QFETCH need before a
// data column can hold a Filter or a Conditions value.
Q_DECLARE_METATYPE(EmployeeListQuery::Filter)
Q_DECLARE_METATYPE(EmployeeListQuery::Conditions)

namespace {

// One fixture employee; each field is bound to one column of the insert in loadFixture, and the
// strings are UTF-8 literals turned into QString there.
struct Emp {
    const char *code, *name, *dept, *sex, *duty;
    // Bound to F_useFlag: the tests read false as working and true as resigned, so the default
    // lists leave out 0202.
    bool resigned;
    QDate hired;
    const char *jiguan;   // nullptr: never written
};

// Department paths as stored in F_dept: the root begins with two backslashes and each level below
// adds one backslash and its name, so Finance sits one level under Root.
const QString Root = QStringLiteral("\\\\总公司");
const QString Finance = Root + QStringLiteral("\\财务部");

// Inserts the five fixture rows in array order and returns false, after a warning with the
// engine's reason, at the first insert that fails; the expected lists in the tests follow this
// same order.
bool loadFixture(const TestDatabase &t)
{
    // Each row feeds a case: 0201 sits in a sibling whose path starts with Finance's text, 0202
    // has resigned, 0301 has a quote, a percent and an underscore in its name, and 0201 has no 籍贯.
    const Emp emps[] = {
        {"0101", "王明", "\\\\总公司\\财务部", "男", "会计", false, QDate(2020, 3, 1), "山东"},
        {"0102", "李明华", "\\\\总公司\\财务部\\会计组", "女", "出纳", false, QDate(2021, 6, 15), "河北"},
        {"0201", "王五", "\\\\总公司\\财务部二组", "男", "会计", false, QDate(2019, 1, 10), nullptr},
        {"0202", "赵六", "\\\\总公司\\人事部", "女", "经理", true, QDate(2015, 5, 5), "山东"},
        {"0301", "O'Neil 50%_x", "\\\\总公司\\人事部", "男", "职员", false, NoDate, "江苏"},
    };
    for (const Emp &e : emps) {
        QString why;
        // A null jiguan binds a null QVariant of string type, so the column holds null rather than
        // an empty string, which is what the emptied-box rows count on.
        const bool ok = t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_sex,F_duty,F_useFlag,F_beginDate,F_jiguan) "
                                              "values(:c,:n,:d,:s,:u,:r,:h,:j)"),
                               {{QStringLiteral(":c"), QString::fromUtf8(e.code)}, {QStringLiteral(":n"), QString::fromUtf8(e.name)},
                                {QStringLiteral(":d"), QString::fromUtf8(e.dept)}, {QStringLiteral(":s"), QString::fromUtf8(e.sex)},
                                {QStringLiteral(":u"), QString::fromUtf8(e.duty)}, {QStringLiteral(":r"), e.resigned},
                                {QStringLiteral(":h"), e.hired},
                                {QStringLiteral(":j"), e.jiguan ? QVariant(QString::fromUtf8(e.jiguan)) : QVariant(QMetaType(QMetaType::QString))}},
                               &why);
        if (!ok) {
            qWarning("%s", qPrintable(why));
            return false;
        }
    }
    return true;
}

// Runs the composed query through the same page model as the list and returns its F_code texts in
// model order.
QStringList codes(const ListQuery &q)
{
    SqlPageModel m;
    // On failure a single "<failed>" entry comes back instead of an empty list, so a statement the
    // engine refuses can never pass a row whose expected result is empty.
    if (!m.setQuery(q)) {
        qWarning("%s", qPrintable(m.lastError().text()));
        return {QStringLiteral("<failed>")};
    }
    return RowTexts(m, {QStringLiteral("F_code")});
}

// Builds a Filter with only the typed box set and every other field left at its default; the tests
// pass 2 for the name, 1 for the code and 6 for the field never written for 0201.
Filter search(int column, const QString &text)
{
    Filter f;
    f.searchColumn = column;
    f.searchText = text;
    return f;
}

} // namespace

// Slots with a _data companion run once per row, and each row carries an engine, so the same cases
// run on every engine that TestDatabase::forEachEngine yields.
class TestEmployeeList : public QObject
{
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void advancedSearch_data();
    void advancedSearch();
    void statementText();
    // Only the engine column and one row per engine; the test body has no other data to fetch.
    void itemValuesOfWorkingEmployees_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void itemValuesOfWorkingEmployees();
    void tallyFollowsEveryWrite_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void tallyFollowsEveryWrite();
    void listNeverReadsThePhoto();
    void commonFiltersWalkInKeyOrder();
    void nameInDepartment_data();
    void nameInDepartment();
};

// Rows name the filter and the codes the list should show, in list order; the fixture is reloaded
// for each row.
void TestEmployeeList::filters_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("expected");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        // The label is held in a local QByteArray because tag points into its buffer; the row
        // lambda captures both by reference and is only called inside this callback.
        const QByteArray labelText = label.toLatin1();
        const char *tag = labelText.constData();
        const auto row = [&](const char *name, const Filter &f, const QStringList &expected) {
            QTest::addRow("%s %s", tag, name) << engine << f << expected;
        };
        // A default Filter leaves out the resigned, so 0202 is missing.
        row("working only", Filter{}, {"0101", "0102", "0201", "0301"});
        Filter all;
        all.includeResigned = true;
        row("with resigned", all, {"0101", "0102", "0201", "0202", "0301"});
        row("name contains 王", search(2, QStringLiteral("王")), {"0101", "0201"});
        // Lower-case "o'neil" still finds "O'Neil", so the name match ignores letter case.
        row("name contains A in other case", search(2, QStringLiteral("o'neil")), {"0301"});
        // If "%" were a wildcard every row would match; only 0301 holds a literal percent.
        row("typed percent is text", search(2, QStringLiteral("%")), {"0301"});
        // Only "50%_x" holds the two characters "%_" side by side, so the underscore is matched as
        // text as well.
        row("typed underscore is text", search(2, QStringLiteral("%_")), {"0301"});
        // An empty result, not "<failed>", shows the statement still ran with the quote inside the
        // value.
        row("typed quote is text", search(2, QStringLiteral("' or '1'='1")), {});
        // An empty value on column 6 keeps only rows where the field was written: 0201 drops out,
        // and 0202 is resigned.
        row("empty value drops unwritten", search(6, QString()), {"0101", "0102", "0301"});
        // "  02 " is trimmed to "02" and matched anywhere in the code: 0102 and 0201 hold it, and
        // 0202 is resigned.
        row("value is trimmed", search(1, QStringLiteral("  02 ")), {"0102", "0201"});
        // A pasted NUL or escape would make the engine refuse the statement.
        row("control characters dropped", search(2, QStringLiteral("王") + QChar(0) + QChar(0x1b)), {"0101", "0201"});
        // A line break typed where the name has a space still finds 0301.
        row("line break between words", search(2, QStringLiteral("O'Neil\n50%")), {"0301"});

        Filter dept;
        dept.leftPage = 1;
        dept.deptPath = Finance;
        // 0101 is in Finance itself and 0102 in a section below it; 0201's department only starts
        // with Finance's text and is left out.
        row("department and below, not the sibling", dept, {"0101", "0102"});
        dept.deptPath = Root;
        row("root lists every department", dept, {"0101", "0102", "0201", "0301"});
        dept.deptPath = QString();
        // The tree page with no node selected adds no department limit.
        row("no node", dept, {"0101", "0102", "0201", "0301"});

        Filter item;
        item.itemKind = 2;   // 职务
        item.itemValue = QStringLiteral("会计");
        row("item value", item, {"0101", "0201"});
        item.includeResigned = true;
        // Kind 0 with 女 matches 0102 and, with the resigned, 0202.
        item.itemKind = 0;
        item.itemValue = QStringLiteral("女");
        row("item value with resigned", item, {"0102", "0202"});
        item.leftPage = 1;   // the tree page is shown: the item list does not filter
        row("item ignored on tree page", item, {"0101", "0102", "0201", "0202", "0301"});

        // An emptied box beside the tree or the item list still drops the
        // rows without a value, and the count agrees with the rows.
        Filter emptied = search(6, QString());   // 籍贯, never written for 0201
        emptied.leftPage = 1;
        emptied.deptPath = Root;
        // Root keeps every department, so only the unwritten 0201 and the resigned 0202 are
        // dropped.
        row("emptied box, root node", emptied, {"0101", "0102", "0301"});
        emptied.deptPath = Root + QStringLiteral("\\财务部二组");
        // The only employee of this department is 0201, whose field is null, so nothing is left.
        row("emptied box, department of the unwritten only", emptied, {});
        emptied.deptPath = Finance;
        row("emptied box, department", emptied, {"0101", "0102"});
        emptied.includeResigned = true;
        emptied.deptPath = Root + QStringLiteral("\\人事部");
        // Both people in this department have the field written; 0202 is kept because the resigned
        // are included.
        row("emptied box, department with resigned", emptied, {"0202", "0301"});
        // Two spaces trim to an empty value, so this acts like an emptied box: of the two 会计 rows
        // only 0101 has the field written.
        Filter emptiedItem = search(6, QStringLiteral("  "));
        emptiedItem.itemKind = 2;   // 职务
        emptiedItem.itemValue = QStringLiteral("会计");
        row("emptied box, item value", emptiedItem, {"0101"});
    });
}

// Each row loads a fresh fixture and composes the filter with the dialect of the open connection.
void TestEmployeeList::filters()
{
    QFETCH(Filter, filter);
    QFETCH(QStringList, expected);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    QCOMPARE(codes(compose(t.dialect(), filter)), expected);
}

// Rows give advanced-search conditions and the codes expected in list order.
void TestEmployeeList::advancedSearch_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<Conditions>("conditions");
    QTest::addColumn<QStringList>("expected");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *tag = labelText.constData();
        const auto row = [&](const char *name, const Conditions &c, const QStringList &expected) {
            QTest::addRow("%s %s", tag, name) << engine << c << expected;
        };
        Conditions c;
        // A default Conditions lists only working employees; use 0 lists everyone and use 2 only
        // the resigned.
        row("default: working only", c, {"0101", "0102", "0201", "0301"});
        c.use = 0;
        row("all", c, {"0101", "0102", "0201", "0202", "0301"});
        c.use = 2;
        row("resigned only", c, {"0202"});
        c = Conditions{};
        c.code = QStringLiteral("01");
        // "01" is also inside 0201, so leaving 0201 out shows the code is matched as a prefix, not
        // anywhere.
        row("code is a prefix", c, {"0101", "0102"});
        c = Conditions{};
        c.name = QStringLiteral("明");
        // 明 is inside both 王明 and 李明华.
        row("name contains", c, {"0101", "0102"});
        c = Conditions{};
        c.sex = QStringLiteral("男");
        c.duty = QStringLiteral("会");
        // The part value 会 finds no duty, so sex and duty are compared as whole values and the
        // empty result follows.
        row("dictionary fields match whole values", c, {});
        c.duty = QStringLiteral("会计");
        // 0301 is male too, but its duty is 职员.
        row("sex and duty", c, {"0101", "0201"});
        c = Conditions{};
        c.dept = Finance;
        row("department subtree", c, {"0101", "0102"});
        c = Conditions{};
        c.hireRange = true;
        // Ticking the date group without ticking either picker adds no date limit.
        row("date group ticked, pickers not", c, {"0101", "0102", "0201", "0301"});
        c.hireFromTicked = true;
        c.hireFrom = QDate(2020, 1, 1);
        // From 2020-01-01: 0101 (2020-03-01) and 0102 (2021-06-15) pass, 0201 (2019) does not,
        // 0301 has NoDate and 0202 has resigned.
        row("hired from", c, {"0101", "0102"});
        c.hireToTicked = true;
        c.hireTo = QDate(2020, 12, 31);
        // Adding the end 2020-12-31 drops 0102, hired in 2021.
        row("hired within", c, {"0101"});
        c.hireRange = false;
        // With the group unticked, the set picker dates are not applied.
        row("group unticked ignores pickers", c, {"0101", "0102", "0201", "0301"});
    });
}

void TestEmployeeList::advancedSearch()
{
    QFETCH(Conditions, conditions);
    QFETCH(QStringList, expected);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    QCOMPARE(codes(compose(t.dialect(), conditions)), expected);
}

// Checks the exact SQL text composed for SQLite, which needs no open connection, and the bound
// values.
void TestEmployeeList::statementText()
{
    const SqlDialect &sqlite = SqlDialect::forEngine(DbEngine::Sqlite);
    Conditions c;
    c.name = QStringLiteral(" 王 ");
    ListQuery q = compose(sqlite, c);
    QCOMPARE(EmployeeListQuery::statementText(q),
             QStringLiteral("select * from t_employee where (1=1) and F_ID in (select F_empID from t_EmpNameKey where "
                            "F_key = lower(cast(:p0 as text)) and F_resigned = false) and F_useFlag = false order by F_ID"));
    // " 王 " is trimmed before binding, so :p0 holds just 王.
    QCOMPARE(q.values.value(QStringLiteral(":p0")).toString(), QStringLiteral("王"));

    c = Conditions{};
    c.use = 0;
    // With use 0 no flag condition is added after (1=1).
    QCOMPARE(EmployeeListQuery::statementText(compose(sqlite, c)), QStringLiteral("select * from t_employee where (1=1) order by F_ID"));

    QVariantMap values;
    // The clause matches the path itself or, through :dept_sub, anything under it; '!' is the LIKE
    // escape character, and the values map is filled in as the text is built.
    QCOMPARE(DeptSubtreeCondition(sqlite, QStringLiteral("F_dept"), Root, values),
             QStringLiteral(" and (F_dept = :dept or F_dept like :dept_sub ESCAPE '!') "));
    // The pattern is the path, one separator and a trailing %, so only names below the node match,
    // not siblings that share its text.
    QCOMPARE(values.value(QStringLiteral(":dept_sub")).toString(), Root + QStringLiteral("\\%"));
    // The engine's form follows the dialect asked for, whatever connection is open.
    QCOMPARE(DeptSubtreeCondition(SqlDialect::forEngine(DbEngine::PostgreSql), QStringLiteral("F_dept"), Root, values),
             QStringLiteral(" and (lower(F_dept::text) = lower(cast(:dept as text)) or lower(F_dept::text) like "
                            "lower(cast(:dept_sub as text)) ESCAPE '!') "));
    // A section one separator below Finance is in its subtree, but a name that only extends
    // Finance's text is not.
    QVERIFY(DeptInSubtree(Finance + QStringLiteral("\\会计组"), Finance));
    QVERIFY(!DeptInSubtree(Finance + QStringLiteral("二组"), Finance));
}

// itemValuesSql(2) gives the duties of working employees; they are sorted because the statement's
// order is not what is checked.
void TestEmployeeList::itemValuesOfWorkingEmployees()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    QStringList duties = t.column(itemValuesSql(2));
    duties.sort();
    QCOMPARE(duties, (QStringList{QStringLiteral("会计"), QStringLiteral("出纳"), QStringLiteral("职员")}));   // 经理 has resigned
}

// The running counts behind the item list and the unfiltered counts stay
// equal to what reading every employee gives, whatever statement changes them.
void TestEmployeeList::tallyFollowsEveryWrite()
{
    // Each statement in the loop changes employees in a different way, and the checks afterwards
    // compare the running counts with full scans.
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // The writes cover changes to item columns, flags set both ways, a delete, inserts with values
    // differing only in letter case and with an empty value, nulls, and a rewrite of every column
    // to itself.
    for (const char *sql : {"update t_employee set F_duty = '经理' where F_code = '0101'",
                            "update t_employee set F_useFlag = true where F_code = '0102'",
                            "update t_employee set F_useFlag = false, F_sex = '男' where F_code = '0202'",
                            "delete from t_employee where F_code = '0301'",
                            "insert into t_employee(F_code, F_name, F_duty, F_xueLI) values('0401', '甲', 'Clerk', '本科')",
                            "insert into t_employee(F_code, F_name, F_duty, F_xueLI) values('0402', '乙', 'CLERK', '')",
                            "update t_employee set F_sex = null, F_minZu = '汉族' where F_code = '0201'",
                            "update t_employee set F_dept = '\\\\总公司\\财务部\\会计组' where F_code = '0401'",
                            // The editor's save writes every column, changed or not; a change of letter case only.
                            "update t_employee set F_duty = F_duty, F_sex = F_sex, F_dept = F_dept, F_useFlag = F_useFlag",
                            "update t_employee set F_duty = 'CLERK' where F_code = '0401'",
                            // The birthdays, counted for the age bands.
                            "update t_employee set F_birthDay = '1980-05-05' where F_code in ('0101', '0401')",
                            "update t_employee set F_birthDay = '1990-01-02' where F_code = '0101'",
                            "update t_employee set F_birthDay = '1975-03-04', F_useFlag = true where F_code = '0401'",
                            "insert into t_employee(F_code, F_name, F_birthDay) values('0403', '丙', '1990-01-02')",
                            "update t_employee set F_birthDay = null where F_code = '0201'"})
        QVERIFY_SQL(t, QString::fromUtf8(sql));

    // Lower-cases and sorts a list, so a comparison ignores order and the letter case in which a
    // value such as Clerk or CLERK is spelled.
    const auto folded = [](QStringList l) {
        for (QString &v : l)
            v = v.toLower();
        l.sort();
        return l;
    };
    // For each item kind, the distinct non-empty values among working employees, read by a full
    // scan, must equal what itemValuesSql returns.
    for (int kind = 0; kind < itemKinds().size(); ++kind) {
        const QString column = QString::fromLatin1(itemKinds().at(kind).field);
        // "<> ''" also drops nulls, since the comparison is not true for null, and group by leaves
        // one row per value.
        const QStringList scanned = t.column(QStringLiteral("select %1 from t_employee where F_useFlag = false and %1 <> '' "
                                                           "group by %1").arg(column));
        QCOMPARE(folded(t.column(itemValuesSql(kind))), folded(scanned));
        // Each value's list counts what it shows.
        for (const QString &value : scanned) {
            Filter f;
            f.itemKind = kind;
            f.itemValue = value;
            const ListQuery q = compose(t.dialect(), f);
            QVERIFY(!q.countText.isEmpty());
            SqlPageModel m;
            QVERIFY(m.setQuery(q));
            // The list's row count for a value must equal a plain exact-match count over the
            // working employees.
            QCOMPARE(m.rowCount(), t.scalar(QStringLiteral("select count(*) from t_employee where F_useFlag = false and %1 = :v")
                                                .arg(column), {{QStringLiteral(":v"), value}}).toInt());
        }
    }
    // After the writes the working duties are 0101 and 0202 as 经理, 0201 as 会计 and 0402 as CLERK;
    // 0102 and 0401 are resigned and 0301 is deleted, which gives these three values once folded.
    QCOMPARE(folded(t.column(itemValuesSql(2))), folded({QStringLiteral("会计"), QStringLiteral("经理"), QStringLiteral("clerk")}));
    // On PostgreSQL the birthday is formatted to YYYY-MM-DD text so both engines produce the same
    // value|count strings.
    const QString birthday = t.settings().engine == DbEngine::Sqlite ? QStringLiteral("F_birthDay")
                                                                     : QStringLiteral("to_char(F_birthDay, 'YYYY-MM-DD')");
    QStringList born = t.column(QStringLiteral("select %1 || '|' || count(*) from t_employee where F_useFlag = false "
                                               "and F_birthDay is not null group by F_birthDay").arg(birthday));
    // 0101 and 0403 are both working and born 1990-01-02; 0401 was set to 1975 and resigned, and
    // 0201's birthday is null.
    QVERIFY(born.contains(QStringLiteral("1990-01-02|2")));
    // Tally rows with a zero count are left out, so a birthday whose last working holder moved
    // away, such as 1980-05-05, does not count as a value.
    QCOMPARE(folded(t.column(QStringLiteral("select F_value || '|' || F_count from t_EmpTally where F_kind = 'f_birthday' "
                                            "and F_count <> 0"))),
             folded(born));
    // A department's list counts its subtree from the running counts too.
    for (const QString &path : {Finance, Finance + QStringLiteral("\\会计组"), Root + QStringLiteral("\\人事部"), Root + QStringLiteral("\\无此部门")}) {
        Filter f;
        f.leftPage = 1;
        f.deptPath = path;
        const ListQuery q = compose(t.dialect(), f);
        QVERIFY(!q.countText.isEmpty());
        SqlPageModel m;
        QVERIFY(m.setQuery(q));
        QVariantMap values;
        // The same subtree clause is built for a plain count over the table, with ":d" passed as
        // an extra argument.
        const QString subtree = DeptSubtreeCondition(t.dialect(), QStringLiteral("F_dept"), path, values, QStringLiteral(":d"));
        QCOMPARE(m.rowCount(), t.scalar(QStringLiteral("select count(*) from t_employee where F_useFlag = false") + subtree, values).toInt());
    }
    // The unfiltered list must count the whole table when the resigned are included, and only the
    // working otherwise.
    for (const bool resigned : {false, true}) {
        Filter f;
        f.includeResigned = resigned;
        SqlPageModel m;
        QVERIFY(m.setQuery(compose(t.dialect(), f)));
        QCOMPARE(m.rowCount(), t.scalar(resigned ? QStringLiteral("select count(*) from t_employee")
                                                 : QStringLiteral("select count(*) from t_employee where F_useFlag = false")).toInt());
    }
}

void TestEmployeeList::listNeverReadsThePhoto()
{
    // The photo column is checked without regard to letter case.
    QVERIFY(!listColumns().contains(QLatin1String("F_EmpImage"), Qt::CaseInsensitive));
    QVERIFY(listColumns().contains(QLatin1String("F_mem1")));
    QCOMPARE(defaultColumns().size(), 35);
}

// On SQLite a department or a typed character that holds a good share of the
// company is read in key order, past the index that would gather and sort
// all of it; a small one through the index. Both list the right rows.
void TestEmployeeList::commonFiltersWalkInKeyOrder()
{
    // Opens SQLite directly, since the checks read SQLite's own query plans.
    TestDatabase t(DbEngine::Sqlite);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QString small = Root + QStringLiteral("\\小组");
    // Codes 001 to 060, padded to three digits; only 007 is named 龙 and placed in the small
    // department, so Finance holds 59 of the 60 rows.
    for (int i = 1; i <= 60; ++i) {
        QVERIFY_SQL(t, QStringLiteral("insert into t_employee(F_code, F_name, F_dept, F_useFlag) values('%1', '%2', '%3', false)")
                           .arg(i, 3, 10, QChar(u'0'))
                           .arg(i == 7 ? QStringLiteral("龙") : QStringLiteral("员工"), i == 7 ? small : Finance));
    }
    // Gathers statistics so the planner knows how the rows are spread.
    QVERIFY_SQL(t, QStringLiteral("analyze"));

    // Returns the plan's detail column (the fourth of EXPLAIN QUERY PLAN) for each step, joined by
    // ';', for the list's select with its order and a 256-row limit; if the statement does not
    // run, the text is empty.
    const auto plan = [&](const ListQuery &q) {
        QSqlQuery p(t.db());
        p.prepare(QStringLiteral("explain query plan ") + q.selectText() + QStringLiteral(" order by F_ID limit 256"));
        for (auto it = q.values.cbegin(); it != q.values.cend(); ++it)
            p.bindValue(it.key(), it.value());
        QStringList steps;
        if (p.exec()) {
            while (p.next())
                steps << p.value(3).toString();
        }
        return steps.join(u';');
    };
    Filter f;
    f.leftPage = 1;
    f.deptPath = Finance;
    ListQuery q = compose(t.dialect(), f);
    // In SQLite a unary plus on a column keeps the planner from using an index on it, so for the
    // large department the plan must not name ix_employee_dept.
    QVERIFY2(q.where.contains(QStringLiteral("+F_dept")), qPrintable(q.where));
    QVERIFY2(!plan(q).contains(QStringLiteral("ix_employee_dept")), qPrintable(plan(q)));
    QCOMPARE(codes(q).size(), 59);

    f.deptPath = small;
    q = compose(t.dialect(), f);
    // For the one-person department the column stays bare, so the index can be used.
    QVERIFY2(!q.where.contains(QStringLiteral("+F_dept")), qPrintable(q.where));
    QCOMPARE(codes(q), QStringList{QStringLiteral("007")});

    // With the resigned the count reads the table: the index keeps it short.
    f.deptPath = Finance;
    f.includeResigned = true;
    QVERIFY(!compose(t.dialect(), f).where.contains(QStringLiteral("+F_dept")));

    q = compose(t.dialect(), search(2, QStringLiteral("员")));
    // 员 is in 59 of the 60 names, and for a character this common the composed condition takes the
    // exists form.
    QVERIFY2(q.where.contains(QStringLiteral("exists (")), qPrintable(q.where));
    QCOMPARE(codes(q).size(), 59);
    QVERIFY(!codes(q).contains(QStringLiteral("007")));
    // Beside a department the keys lead: the walk would cross its rows one by one.
    Filter both = search(2, QStringLiteral("员"));
    both.leftPage = 1;
    both.deptPath = Finance;
    q = compose(t.dialect(), both);
    QVERIFY2(!q.where.contains(QStringLiteral("exists (")), qPrintable(q.where));
    QCOMPARE(codes(q).size(), 59);
    // 龙 is in a single name, so the exists form is not used.
    q = compose(t.dialect(), search(2, QStringLiteral("龙")));
    QVERIFY2(!q.where.contains(QStringLiteral("exists (")), qPrintable(q.where));
    QCOMPARE(codes(q), QStringList{QStringLiteral("007")});
}

// Each row gives the typed name, the selected department path and whether the resigned are
// included, which defaults to false.
void TestEmployeeList::nameInDepartment_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("resigned");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const auto row = [&](const char *name, const QString &typed, const QString &path, bool resigned = false) {
            QTest::addRow("%s %s", qPrintable(label), name) << engine << typed << path << resigned;
        };
        row("surname, department and below, not the sibling", QStringLiteral("王"), Finance);
        row("with the resigned", QStringLiteral("王"), Finance, true);
        // A path ending in its separator must give the same rows as the path itself.
        row("path typed with its separator", QStringLiteral("王"), Finance + QStringLiteral("\\"));
        row("given name in a section", QStringLiteral("明"), Finance);
        row("pinyin initials", QStringLiteral("WM"), Finance);
        // The extra rows store IT部 and it部, so a path in the other case must still reach them.
        row("path in other letter case", QStringLiteral("王"), Root + QStringLiteral("\\it部"));
        // 百分a部 would match if % were a wildcard; only 0403 in 百分%部 may be found.
        row("wildcards in the path are text", QStringLiteral("王"), Root + QStringLiteral("\\百分%部"));
        // Only the 运维 section: 0402 is working and 0407 resigned.
        row("section only", QStringLiteral("王"), Root + QStringLiteral("\\IT部\\运维"), true);
        row("nobody's name", QStringLiteral("龘"), Finance);
        row("no such department", QStringLiteral("王"), Root + QStringLiteral("\\无此部"));
        row("root node", QStringLiteral("王"), Root, true);
    });
}

// A name typed with a department selected reads the keys' labels alone, and
// finds (and counts) what the plain statement finds, in the list's order.
void TestEmployeeList::nameInDepartment()
{
    // Rows are built on top of the fixture, and the expected codes come from a plain statement
    // rather than being written out.
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QFETCH(bool, resigned);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadFixture(t));
    // Columns are code, name, path and resigned flag; 0405 has a null department, and 0406 and
    // 0407 have resigned.
    const char *const extra[][4] = {
        {"0401", "王大", "\\\\总公司\\IT部", "0"},      {"0402", "小王", "\\\\总公司\\it部\\运维", "0"},
        {"0403", "王百", "\\\\总公司\\百分%部", "0"},   {"0404", "王一", "\\\\总公司\\百分a部", "0"},
        {"0405", "王空", nullptr, "0"},                      {"0406", "王离", "\\\\总公司\\财务部\\会计组", "1"},
        {"0407", "王运", "\\\\总公司\\IT部\\运维", "1"},
    };
    for (const auto &e : extra) {
        QVERIFY(t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_useFlag) values(:c,:n,:d,:r)"),
                       {{QStringLiteral(":c"), QString::fromUtf8(e[0])}, {QStringLiteral(":n"), QString::fromUtf8(e[1])},
                        {QStringLiteral(":d"), e[2] ? QVariant(QString::fromUtf8(e[2])) : QVariant(QMetaType(QMetaType::QString))},
                        {QStringLiteral(":r"), e[3][0] == '1'}}));
    }

    // The plain statement: LIKE on the name within the department condition;
    // the initials, which no LIKE finds, from the same rows.
    QVariantMap values{{QStringLiteral(":p"), LikePattern::contains(typed)}};
    // Adds the subtree clause and its values to the same map that holds :p, so one map binds the
    // whole plain statement.
    const QString within = DeptSubtreeCondition(t.dialect(), QStringLiteral("F_dept"), path, values);
    // Each row reads code|1-or-0|name, where the middle part is 1 when the LIKE pattern matches
    // the name.
    const QStringList rows = t.column(QStringLiteral("select F_code || '|' || case when ") + LikePattern::condition(QStringLiteral("F_name"), QStringLiteral(":p"))
                                          + QStringLiteral(" then '1' else '0' end || '|' || F_name from t_employee where (1=1) ") + within
                                          + (resigned ? QString() : QStringLiteral(" and F_useFlag = false")) + QStringLiteral(" order by F_ID"),
                                      values);
    QStringList expected;
    // A row is expected if the LIKE matched or its name's pinyin initials contain the lower-cased
    // typed text.
    for (const QString &r : rows) {
        if (r.section(u'|', 1, 1) == QLatin1String("1") || PinyinInitials::of(r.section(u'|', 2)).contains(typed.toLower()))
            expected << r.section(u'|', 0, 0);
    }

    // The same search composed as the list would do it, with the tree page and the department
    // selected.
    Filter f = search(2, typed);
    f.leftPage = 1;
    f.deptPath = path;
    f.includeResigned = resigned;
    const ListQuery q = compose(t.dialect(), f);
    SqlPageModel m;
    QVERIFY2(m.setQuery(q), qPrintable(m.lastError().text()));
    QCOMPARE(RowTexts(m, {QStringLiteral("F_code")}), expected);
    // The row count comes from the count statement, so it must agree with the rows read.
    QCOMPARE(m.rowCount(), expected.size());
    // A title click and a locate read the same statement in other orders.
    QVERIFY2(m.sortByField(QStringLiteral("F_code"), Qt::DescendingOrder), qPrintable(m.lastError().text()));
    // The expected list is in F_ID order, which here matches ascending codes, so its reverse is
    // the descending-code order.
    QStringList descending = expected;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(RowTexts(m, {QStringLiteral("F_code")}), descending);
    // In descending order the first expected code is the last row, at index size - 1.
    if (!expected.isEmpty())
        QCOMPARE(m.locate(QStringLiteral("F_code"), expected.first()), int(expected.size()) - 1);
    // When the department adds no clause, the checks on the statement's form below do not apply.
    if (within.isEmpty())
        return;
    // The employee's own department and flag are never read to test them.
    QVERIFY2(!q.where.contains(QStringLiteral("F_dept ")) && !q.where.contains(QStringLiteral("F_Useflag")), qPrintable(q.where));
    // On SQLite the count must be answered from the covering index ix_empnamekey_dept, searched on
    // F_key and F_resigned.
    if (t.dialect().engine() == DbEngine::Sqlite) {
        QSqlQuery p(t.db());
        QVERIFY(p.prepare(QStringLiteral("explain query plan ") + q.countStatement()));
        for (auto it = q.values.cbegin(); it != q.values.cend(); ++it)
            p.bindValue(it.key(), it.value());
        QVERIFY(p.exec());
        QStringList steps;
        while (p.next())
            steps << p.value(3).toString();
        QVERIFY2(steps.join(u';').contains(QStringLiteral("COVERING INDEX ix_empnamekey_dept (F_key=? AND F_resigned")), qPrintable(steps.join(u';')));
    }
}

// Runs the tests with a non-GUI application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEmployeeList)
#include "tst_employeelist.moc"
