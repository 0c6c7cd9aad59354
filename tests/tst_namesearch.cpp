// The name index behind the contains-search on employee names: the lists find
// exactly what a plain LIKE finds, and typed ASCII letters also find names by
// the initials of their pinyin, on both engines; the index follows every write
// to t_Employee at once, including statements that know nothing of it.
#include "admin/depttreestore.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/likepattern.h"
#include "db/namesearchindex.h"
#include "db/pinyininitials.h"
#include "db/schema.h"
#include "db/upgradesteps.h"
#include "db/writetransaction.h"
#include "grid/sqlpagemodel.h"
#include "import/importmapping.h"
#include "import/importpreview.h"
#include "import/sheetbook.h"
#include "messagespy.h"
#include "personnel/employeecommands.h"
#include "personnel/employeelistquery.h"
#include "personnel/employeepickerquery.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "rowtexts.h"
#include "testdatabase.h"

#include <QTest>

using namespace EmployeeListQuery;

namespace {

// As long as the column allows: the last characters are indexed too.
const QString LongName = QString(48, u'长') + QStringLiteral("尾巴");

// Inserts one employee into the company root department, binding code, name and flag. The name is
// a QVariant so that a null name can be stored, and `resigned` goes into F_useFlag, where true
// marks a resigned employee throughout this test. On failure it logs the database's reason and
// returns false.
bool insertEmployee(const TestDatabase &t, const QString &code, const QVariant &name, bool resigned = false)
{
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_useFlag) values(:c,:n,'\\\\总公司',:r)"),
                           {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name}, {QStringLiteral(":r"), resigned}}, &why);
    if (!ok)
        qWarning("%s", qPrintable(why));
    return ok;
}

// Builds the shared fixture. The 18 names get codes 01 to 18 in array order, so 03 is 诸葛亮, 06 is
// "O'Neil 50%_x" and 16 is the non-BMP name. Two rows carry no name text: one from a default
// QString and one from a typed null QVariant. Code 99, 王离职, is added last as resigned.
bool loadNames(const TestDatabase &t)
{
    const QVariant names[] = {
        QStringLiteral("张三"), QStringLiteral("王小明"), QStringLiteral("诸葛亮"), QStringLiteral("Abc"),
        QStringLiteral("aBC de"), QStringLiteral("O'Neil 50%_x"), QStringLiteral("阿卜杜·热合曼"), LongName,
        QStringLiteral("ÉCOLE école"), QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("ab"),
        QStringLiteral("小明王"), QString(), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("𠀀字"),
        QStringLiteral("单田芳"), QStringLiteral("曾小贤"),
    };
    // Counts up from 0, so the first name gets code 01.
    int n = 0;
    for (const QVariant &name : names) {
        // arg(n, 2, 10, '0') pads to two digits (1 gives "01"), so codes sort in the same order as
        // they were inserted.
        if (!insertEmployee(t, QStringLiteral("%1").arg(++n, 2, 10, QChar(u'0')), name))
            return false;
    }
    // The only resigned row; the "resigned left out" case expects a search for 离职 to find nothing.
    return insertEmployee(t, QStringLiteral("99"), QStringLiteral("王离职"), true);
}

// Finds the position in searchColumns() whose field is F_name, ignoring case, because
// Filter::searchColumn takes a position rather than a field name. Returns -1 when there is no such
// column.
int nameColumn()
{
    const auto &columns = searchColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (QString::fromLatin1(columns.at(i).field).compare(QLatin1String("F_name"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Runs a composed list query through the same page model the grid uses and returns each row's
// F_code text in row order.
QStringList codes(const ListQuery &q)
{
    SqlPageModel m;
    if (!m.setQuery(q)) {
        qWarning("%s", qPrintable(m.lastError().text()));
        // A failed query gives one "<failed>" entry rather than an empty list, so it can never
        // pass as an expected "nothing found".
        return {QStringLiteral("<failed>")};
    }
    return RowTexts(m, {QStringLiteral("F_code")});
}

// The main list's name search: the name column plus the typed text, composed for this database's
// dialect.
ListQuery nameSearch(const TestDatabase &t, const QString &typed)
{
    Filter f;
    f.searchColumn = nameColumn();
    f.searchText = typed;
    return compose(t.dialect(), f);
}

// What the plain LIKE finds among the working employees, and, for typed ASCII
// letters and digits, the names whose pinyin initials hold them: the reference.
QStringList reference(const TestDatabase &t, const QString &typed)
{
    // The codes that a plain contains-LIKE on F_name finds among working employees, with
    // LikePattern building both the condition and the bound pattern.
    QStringList found = t.column(QStringLiteral("select F_code from t_employee where F_useFlag = false and ")
                                     + LikePattern::condition(QStringLiteral("F_name"), QStringLiteral(":p")) + QStringLiteral(" order by F_ID"),
                                 {{QStringLiteral(":p"), LikePattern::contains(typed)}});
    // Each working employee as "code|name", with a null name read as empty. F_ID order keeps `out`
    // in insertion order, which is the order the main list is compared in.
    const QStringList all = t.column(QStringLiteral("select F_code || '|' || coalesce(F_name, '') from t_employee "
                                                    "where F_useFlag = false order by F_ID"));
    QStringList out;
    for (const QString &row : all) {
        // Section 0 is the code; section 1 onward is the rest of the row, so a name is read whole.
        // For example "06|O'Neil 50%_x" gives "06" and "O'Neil 50%_x".
        const QString code = row.section(u'|', 0, 0);
        // A row counts if LIKE found it or its derived initials contain the lower-cased typed
        // text. Typing "x" therefore matches 06 through its letter x, and 02, 13 and 18 through
        // the initial of 小.
        if (found.contains(code) || PinyinInitials::of(row.section(u'|', 1)).contains(typed.toLower()))
            out << code;
    }
    return out;
}

// The running count of every one-character key against the keys themselves,
// as "kind|key|count" lines; the first list is what the keys say.
std::pair<QStringList, QStringList> keyCounts(const TestDatabase &t)
{
    // Counts index rows by resigned flag and key, for single-character keys only. Each line reads
    // like "namekey|王|2" or "namekey resigned|王|1", in the same kind|key|count shape as the tally.
    QStringList keys = t.column(QStringLiteral("select case when F_resigned then 'namekey resigned' else 'namekey' end "
                                               "|| '|' || F_key || '|' || count(*) from %1 where length(F_key) = 1 "
                                               "group by F_resigned, F_key").arg(NameSearchIndex::Table));
    // The running tallies kept in t_EmpTally. Zero counts are skipped because a key with no rows
    // produces no line in the first list.
    QStringList counted = t.column(QStringLiteral("select F_kind || '|' || F_value || '|' || F_count from t_EmpTally "
                                                  "where F_kind like 'namekey%' and F_count <> 0"));
    // Both lists are sorted so that only their contents are compared, not the order the engine
    // returns them in.
    keys.sort();
    counted.sort();
    return {keys, counted};
}

// The name keys as stored, one "key|resigned|employee|department" line each, sorted.
QStringList keyRows(const TestDatabase &t)
{
    QStringList rows = t.column(QStringLiteral("select F_key || '|' || case when F_resigned then '1' else '0' end || '|' "
                                               "|| F_empID || '|' || coalesce(F_deptKey, '<none>') from %1")
                                    .arg(NameSearchIndex::Table));
    rows.sort();
    return rows;
}

// The keys made afresh from t_Employee by the upgrade's own statements.
QStringList freshKeyRows(const TestDatabase &t)
{
    QString why;
    // Runs the index's fill statements for this engine inside one write transaction and stops at
    // the first statement that fails. It then reads the resulting keys with keyRows.
    const bool ok = WriteTransaction::run(t.db(), [&](WriteTransaction &tx) {
        for (const QString &sql : NameSearchIndex::fillStatements(t.dialect().engine())) {
            if (!tx.exec(sql))
                return false;
        }
        return true;
    }, &why);
    if (!ok)
        return {QStringLiteral("<failed> ") + why};
    return keyRows(t);
}

// The company root path as runtime text; department paths are separated by backslashes.
const QString Company = QStringLiteral("\\\\总公司");
const QString Finance = Company + QStringLiteral("\\财务部");

// Employees in departments, for the writers that move them; the finance
// department is a node of the tree, so that it can be renamed.
bool loadDepartments(const TestDatabase &t)
{
    // Four employees, D1 to D4. D2 sits below finance. D4's department is finance's path with "二组"
    // appended, a sibling whose path text begins with finance's path without being under it.
    const std::pair<const char *, QString> emps[] = {
        {"欧阳修", Finance}, {"王小二", Finance + QStringLiteral("\\会计组")}, {"Li Lei", Company + QStringLiteral("\\IT部")},
        {"王五", Finance + QStringLiteral("二组")},
    };
    int n = 0;
    for (const auto &[name, dept] : emps) {
        QString why;
        // Codes become D1 to D4, and each row is explicitly working.
        if (!t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_useFlag) values(:c,:n,:d,false)"),
                    {{QStringLiteral(":c"), QStringLiteral("D%1").arg(++n)}, {QStringLiteral(":n"), QString::fromUtf8(name)},
                     {QStringLiteral(":d"), dept}},
                    &why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
    }
    // Tree node 900 carries the finance path as its likecode; the "branch renamed" row renames it
    // by that code and that old path.
    return t.exec(QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('900','财务部',:p,'dept')"),
                  {{QStringLiteral(":p"), Finance}});
}

// F_ID for a code. An unknown code gives an invalid QVariant, which toLongLong turns into 0.
qint64 idOf(const TestDatabase &t, const QString &code)
{
    return t.scalar(QStringLiteral("select F_ID from t_employee where F_code = :c"), {{QStringLiteral(":c"), code}}).toLongLong();
}

// Changes one column through the editor's own read and save path. It returns false if the record
// can't be read, and true only when the save reports Saved.
bool saveWith(const TestDatabase &t, const QString &code, const QString &column, const QString &value)
{
    std::optional<EmployeeRecord> r = EmployeeRecord::read(t.db(), idOf(t, code));
    if (!r)
        return false;
    r->setText(column, value);
    return EmployeeSave::save(t.db(), *r).outcome == EmployeeSave::Saved;
}

using Change = std::function<bool(const TestDatabase &)>;

} // namespace

// Registers the std::function alias so it can be a QTest data column; the macro has to sit at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Change)

class TestNameSearch : public QObject
{
    Q_OBJECT
private slots:
    void sameAsLike_data();
    void sameAsLike();
    // Each of these data functions adds one row per engine, so the test runs once on each.
    void followsEveryWrite_data()
    {
        TestDatabase::addEngineColumn();
        TestDatabase::addEngineRows();
    }
    void followsEveryWrite();
    // There is no data function because the version-5 layout built below uses an SQLite fts5 table
    // and sqlite_master.
    void upgradeFillsIndex();
    void everyWriter_data()
    {
        TestDatabase::addEngineColumn();
        TestDatabase::addEngineRows();
    }
    void everyWriter();
    void keysCarryEveryMove_data();
    void keysCarryEveryMove();
    void upgradeLabelsKeysWithDepartment_data()
    {
        TestDatabase::addEngineColumn();
        TestDatabase::addEngineRows();
    }
    void upgradeLabelsKeysWithDepartment();
};

// Each case is added once per engine, tagged "engine case", with columns for the engine, the typed
// text and the expected codes.
void TestNameSearch::sameAsLike_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Turns ASCII code literals into a QStringList; `{}` in a case means nothing should be found.
    const auto L = [](std::initializer_list<const char *> codes) {
        QStringList out;
        for (const char *c : codes)
            out << QString::fromLatin1(c);
        return out;
    };
    const struct {
        const char *tag, *typed;
        QStringList expected;
    } cases[] = {
        {"one common", "王", L({"02", "13"})},
        {"two in order", "小明", L({"02", "13"})},
        {"two reversed", "明王", L({"13"})},
        {"three", "诸葛亮", L({"03"})},
        {"absent", "龘", {}},
        {"not side by side", "王明", {}},
        {"latin any case, and initials", "AB", L({"04", "05", "07", "11", "12"})},
        {"latin across a space", "c d", L({"05"})},
        {"punctuation kept by the name, not by its initials", "ab", L({"04", "05", "07", "11", "12"})},
        {"percent", "%", L({"06", "10"})},
        {"underscore", "_", L({"06", "11"})},
        {"percent then underscore", "%_", L({"06"})},
        {"quote", "'", L({"06"})},
        {"quote and letters", "O'N", L({"06"})},
        {"digits", "50", L({"06"})},
        {"across a middle dot", "杜·热", L({"07"})},
        {"middle dot left out", "杜热", {}},
        {"at the end of the longest name", "尾巴", L({"08"})},
        {"accent folded only by LIKE rules", "é", L({"09"})},
        {"accented capital", "É", L({"09"})},
        {"outside the basic plane", "𠀀", L({"16"})},
        {"resigned left out", "离职", {}},
        {"initials", "zs", L({"01"})},
        {"initials of a whole name", "wxm", L({"02"})},
        {"initials inside", "xm", L({"02", "13"})},
        {"initials in capitals", "ZGL", L({"03"})},
        {"one initial", "x", L({"02", "06", "13", "18"})},
        {"surname reading first", "stf", L({"17"})},
        {"plain reading later", "zxx", L({"18"})},
        {"surname reading only first", "dtf", {}},
        {"initials and a character do not mix", "z三", {}},
    };
    // The label's Latin-1 bytes are kept in labelText for the whole loop, so the constData pointer
    // stays valid across every addRow call.
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *engineTag = labelText.constData();
        for (const auto &c : cases)
            QTest::addRow("%s %s", engineTag, c.tag) << engine << QString::fromUtf8(c.typed) << c.expected;
    });
}

// Every pattern gives the LIKE's own rows, and the initials' for letters: in
// the main list (its count from the index alone), the query dialog and the picker.
void TestNameSearch::sameAsLike()
{
    // The reference is computed on the same database, and three query builders must each reproduce
    // it.
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadNames(t));

    const QStringList wanted = reference(t, typed);
    const ListQuery q = nameSearch(t, typed);
    // The main list must come with a count statement, not only a row query.
    QVERIFY(!q.countText.isEmpty());
    // Compared in order: the main list must give the reference's F_ID order.
    QCOMPARE(codes(q), wanted);

    // The query dialog's conditions with the same name text.
    Conditions c;
    c.name = typed;
    c.use = 1;
    QCOMPARE(codes(compose(t.dialect(), c)), wanted);

    EmployeePickerQuery::Filter picker;
    picker.name = typed;
    // The picker's rows are compared after sorting both sides, so only the set of codes has to
    // match.
    QStringList picked = codes(EmployeePickerQuery::compose(t.dialect(), picker));
    picked.sort();
    QStringList sorted = wanted;
    sorted.sort();
    QCOMPARE(picked, sorted);

    // The fixture is read as LIKE reads it here; PostgreSQL's citext also folds É.
    if (engine == DbEngine::Sqlite)
        QCOMPARE(wanted, expected);
}

// Plain SQL writes that bypass every application writer must still update the index at once.
void TestNameSearch::followsEveryWrite()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadNames(t));

    // Code 50, 欧阳修, is searched both by the characters 阳修 and by the initials oyx.
    QVERIFY(insertEmployee(t, QStringLiteral("50"), QStringLiteral("欧阳修")));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("阳修"))), QStringList{QStringLiteral("50")});
    QCOMPARE(codes(nameSearch(t, QStringLiteral("oyx"))), QStringList{QStringLiteral("50")});

    // A raw rename: the old characters and initials must stop matching, and the new ones must
    // match.
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_name = '欧阳锋' where F_code = '50'"));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("阳修"))), QStringList());
    QCOMPARE(codes(nameSearch(t, QStringLiteral("oyx"))), QStringList());
    QCOMPARE(codes(nameSearch(t, QStringLiteral("阳锋"))), QStringList{QStringLiteral("50")});
    QCOMPARE(codes(nameSearch(t, QStringLiteral("oyf"))), QStringList{QStringLiteral("50")});

    // A change of other columns (the department change) keeps the row findable.
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_dept = '\\\\总公司\\人事部', F_deptID = 7 where F_code = '50'"));
    // A department change through raw SQL must not lose the row's keys.
    QCOMPARE(codes(nameSearch(t, QStringLiteral("欧阳"))), QStringList{QStringLiteral("50")});

    // Resigned: gone from the working list, its count included, found with the resigned.
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_useFlag = true where F_code = '50'"));
    // The working list gives zero rows once 50 is resigned; the same search with resigned included
    // still finds it.
    SqlPageModel working;
    QVERIFY(working.setQuery(nameSearch(t, QStringLiteral("欧阳"))));
    QCOMPARE(working.rowCount(), 0);
    Filter all;
    all.searchColumn = nameColumn();
    all.searchText = QStringLiteral("欧阳");
    all.includeResigned = true;
    QCOMPARE(codes(compose(t.dialect(), all)), QStringList{QStringLiteral("50")});

    // After the delete, not even the search that includes resigned employees finds code 50.
    QVERIFY_SQL(t, QStringLiteral("delete from t_employee where F_code = '50'"));
    QCOMPARE(codes(compose(t.dialect(), all)), QStringList());

    // Deletes leave no key behind; every employee with a name has his keys.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from ") + NameSearchIndex::Table
                      + QStringLiteral(" where F_empID not in (select F_ID from t_employee)")).toInt(), 0);
    // Each employee whose name is neither empty nor null has at least one key whose resigned flag
    // equals his F_useFlag.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee e where F_name <> '' and not exists "
                                     "(select 1 from %1 k where k.F_empID = e.F_ID and k.F_resigned = e.F_useFlag)")
                          .arg(NameSearchIndex::Table)).toInt(), 0);
    // After 50 is gone, 王 appears in two working names, 02 王小明 and 13 小明王, so the count is 2; 99's
    // 王 is counted under "namekey resigned".
    const auto [keys, counted] = keyCounts(t);
    QVERIFY(keys.contains(QStringLiteral("namekey|王|2")));
    QCOMPARE(counted, keys);
}

// A database of version 5 has the older character index and no keys: opening
// it replaces the one by the other and fills the keys from the stored names.
void TestNameSearch::upgradeFillsIndex()
{
    // Uses SQLite only, because the version-5 layout rebuilt here is an SQLite fts5 table.
    TestDatabase t(DbEngine::Sqlite);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(loadNames(t));
    // Removes the current triggers and index tables so the database looks like version 5 did.
    for (const char *trigger : {"tr_employee_name_ins", "tr_employee_name_del", "tr_employee_name_upd"})
        QVERIFY_SQL(t, QStringLiteral("drop trigger %1").arg(QLatin1String(trigger)));
    for (const QString &table : {NameSearchIndex::Table, NameSearchIndex::PinyinTable, QStringLiteral("t_NamePos")})
        QVERIFY_SQL(t, QStringLiteral("drop table ") + table);
    // What version 5 had in their place.
    QVERIFY_SQL(t, QStringLiteral("create virtual table t_EmpNameFts using fts5(F_chars)"));
    // Version 5's insert trigger fed names into the fts table.
    QVERIFY_SQL(t, QStringLiteral("create trigger tr_employee_name_ins after insert on t_Employee begin "
                                  "insert into t_EmpNameFts(rowid, F_chars) values(new.F_ID, new.F_name); end"));
    // Lowering the stored version and closing makes the next open run the upgrade steps from
    // version 5.
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 5"));
    Database::close();

    const Database::Result r = Database::open(t.settings(), false);
    QVERIFY2(r.ok(), qPrintable(r.message));
    // The open must reach the current version and drop the old fts table.
    QCOMPARE(DatabaseCreator::storedVersion(t.db()), Schema::CurrentVersion);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where name = 't_EmpNameFts'")).toInt(), 0);
    QCOMPARE(codes(nameSearch(t, QStringLiteral("小明"))), (QStringList{QStringLiteral("02"), QStringLiteral("13")}));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("stf"))), QStringList{QStringLiteral("17")});
    // 王 finds only 02 and 13; resigned 99 stays out after the refill.
    QCOMPARE(codes(nameSearch(t, QStringLiteral("王"))), (QStringList{QStringLiteral("02"), QStringLiteral("13")}));
    // An insert after the upgrade must be indexed by the triggers the upgrade installed.
    QVERIFY(insertEmployee(t, QStringLiteral("50"), QStringLiteral("欧阳修")));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("阳修"))), QStringList{QStringLiteral("50")});

    // Running the step again on an up-to-date database changes nothing.
    QVERIFY(DatabaseCreator::upgrade(t.db(), 5, nullptr));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("小明"))), (QStringList{QStringLiteral("02"), QStringLiteral("13")}));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("oyx"))), QStringList{QStringLiteral("50")});
    const auto [keys, counted] = keyCounts(t);
    QCOMPARE(counted, keys);
}

// Every path that writes a name leaves it findable at once, by its characters
// and by its initials: the editor's save, the import, the department change,
// and a statement that knows nothing of the index.
void TestNameSearch::everyWriter()
{
    // Each step below writes through a different path, and searches right after it.
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;

    EmployeeRecord r;
    r.setText(QStringLiteral("F_code"), QStringLiteral("E1"));
    r.setText(QStringLiteral("F_name"), QStringLiteral("司马光"));
    // The editor's save of a new record; `saved.id` is used afterwards to read and move the
    // record.
    const EmployeeSave::Result saved = EmployeeSave::save(t.db(), r);
    QCOMPARE(int(saved.outcome), int(EmployeeSave::Saved));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("马光"))), QStringList{QStringLiteral("E1")});
    QCOMPARE(codes(nameSearch(t, QStringLiteral("smg"))), QStringList{QStringLiteral("E1")});

    // Changed in the editor: the old name's keys go.
    std::optional<EmployeeRecord> changed = EmployeeRecord::read(t.db(), saved.id);
    QVERIFY(changed);
    changed->setText(QStringLiteral("F_name"), QStringLiteral("司马迁"));
    QCOMPARE(int(EmployeeSave::save(t.db(), *changed).outcome), int(EmployeeSave::Saved));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("smg"))), QStringList());
    QCOMPARE(codes(nameSearch(t, QStringLiteral("smq"))), QStringList{QStringLiteral("E1")});

    // A two-row sheet whose headers mean "employee code" and "employee name". The import runs load
    // mapping, match headers, set target, load existing codes, build, then write.
    SheetTable sheet;
    sheet.name = QStringLiteral("员工");
    sheet.headers = {QStringLiteral("员工编号"), QStringLiteral("员工名称")};
    sheet.rows = {{{SheetCell::Text, QStringLiteral("E2")}, {SheetCell::Text, QStringLiteral("欧阳询")}},
                  {{SheetCell::Text, QStringLiteral("E3")}, {SheetCell::Text, QStringLiteral("上官婉儿")}}};
    QList<ImportMappingRow> mapping;
    QVERIFY(ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping));
    ImportMapping::match(mapping, sheet.headers);
    ImportPreview preview;
    preview.setTarget(QStringLiteral("t_employee"), mapping);
    QVERIFY(preview.loadExistingCodes(t.db()));
    QVERIFY(preview.build(sheet));
    QString why;
    QVERIFY2(preview.write(t.db(), &why), qPrintable(why));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("阳询"))), QStringList{QStringLiteral("E2")});
    QCOMPARE(codes(nameSearch(t, QStringLiteral("sgwe"))), QStringList{QStringLiteral("E3")});

    // Moves only E1; its name keys must survive the move.
    QVERIFY(EmployeeCommands::ChangeDepartment(t.db(), {saved.id}, QStringLiteral("\\\\总公司\\人事部")));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("司马"))), QStringList{QStringLiteral("E1")});

    // A raw rename of E2 to 诸葛瑾: zgj must find it and 阳询 must not.
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_name = '诸葛瑾' where F_code = 'E2'"));
    QCOMPARE(codes(nameSearch(t, QStringLiteral("zgj"))), QStringList{QStringLiteral("E2")});
    QCOMPARE(codes(nameSearch(t, QStringLiteral("阳询"))), QStringList());

    // One character is counted from the running counts, kept by the same writes.
    const auto [keys, counted] = keyCounts(t);
    QCOMPARE(counted, keys);
    QCOMPARE(codes(nameSearch(t, QStringLiteral("S"))), (QStringList{QStringLiteral("E1"), QStringLiteral("E3")}));
}

void TestNameSearch::keysCarryEveryMove_data()
{
    // The engine column is declared by hand here because a second column of writers is added next
    // to it.
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<Change>("change");
    TestDatabase::forEachEngine([](const QString &label, DbEngine engine) {
        // `label` and `engine` are captured by reference and used only during this forEachEngine
        // call.
        const auto row = [&](const char *name, const Change &change) {
            QTest::addRow("%s %s", qPrintable(label), name) << engine << change;
        };
        // The statement is copied into the Change so that it outlives this call.
        const auto sql = [](const QString &statement) {
            return Change([statement](const TestDatabase &t) { return t.exec(statement); });
        };
        // Leaves out F_useFlag, so the column's default decides the new row's flag.
        row("hired", [](const TestDatabase &t) {
            return t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept) values('N1','司马光',:d)"), {{QStringLiteral(":d"), Finance}});
        });
        row("renamed in the editor", [](const TestDatabase &t) { return saveWith(t, QStringLiteral("D1"), QStringLiteral("F_name"), QStringLiteral("欧阳询")); });
        row("moved in the editor", [](const TestDatabase &t) {
            return saveWith(t, QStringLiteral("D1"), QStringLiteral("F_dept"), Company + QStringLiteral("\\人事部"));
        });
        row("transferred", [](const TestDatabase &t) {
            return EmployeeCommands::ChangeDepartment(t.db(), {idOf(t, QStringLiteral("D1")), idOf(t, QStringLiteral("D3"))},
                                                      Company + QStringLiteral("\\人事部"));
        });
        // True only when the tree store reports Renamed; this carries finance and everything below
        // it to the new path.
        row("branch renamed in the tree", [](const TestDatabase &t) {
            return DeptTreeStore(t.db()).rename(QStringLiteral("900"), Finance, Company + QStringLiteral("\\计财部"), QStringLiteral("计财部"))
                   == DeptTreeStore::RenameResult::Renamed;
        });
        row("resigned", sql(QStringLiteral("update t_employee set F_useFlag = true where F_code in ('D1', 'D2')")));
        row("resigned and moved at once", sql(QStringLiteral("update t_employee set F_useFlag = true, F_dept = 'X' where F_code = 'D2'")));
        row("renamed and moved at once", sql(QStringLiteral("update t_employee set F_name = '王六', F_dept = 'Y\\Z' where F_code = 'D4'")));
        row("department emptied", sql(QStringLiteral("update t_employee set F_dept = null where F_code = 'D2'")));
        row("department given back", sql(QStringLiteral("update t_employee set F_dept = 'Q' where F_dept is null")));
        // lower() changes only the ASCII letters, so D3's IT部 becomes it部, and the keys must carry
        // the new case.
        row("department's letters in other case", sql(QStringLiteral("update t_employee set F_dept = lower(F_dept) where F_code = 'D3'")));
        // Changing F_ID means the keys must follow the new employee id.
        row("renumbered", sql(QStringLiteral("update t_employee set F_ID = F_ID + 1000 where F_code = 'D2'")));
        row("deleted", sql(QStringLiteral("delete from t_employee where F_code = 'D1'")));
        // M1 is imported into finance; M2 has an empty department cell.
        row("imported", [](const TestDatabase &t) {
            SheetTable sheet;
            sheet.name = QStringLiteral("员工");
            sheet.headers = {QStringLiteral("员工编号"), QStringLiteral("员工名称"), QStringLiteral("部门")};
            sheet.rows = {{{SheetCell::Text, QStringLiteral("M1")}, {SheetCell::Text, QStringLiteral("上官婉儿")}, {SheetCell::Text, Finance}},
                          {{SheetCell::Text, QStringLiteral("M2")}, {SheetCell::Text, QStringLiteral("王维")}, {SheetCell::Empty, QString()}}};
            QList<ImportMappingRow> mapping;
            if (!ImportMapping::load(t.db(), QStringLiteral("t_employee"), &mapping))
                return false;
            ImportMapping::match(mapping, sheet.headers);
            ImportPreview preview;
            preview.setTarget(QStringLiteral("t_employee"), mapping);
            QString why;
            return preview.loadExistingCodes(t.db()) && preview.build(sheet) && preview.write(t.db(), &why);
        });
    });
}

// Whatever moves an employee, renames or resigns him, his keys carry his
// department and flag as keys made afresh from t_Employee would.
void TestNameSearch::keysCarryEveryMove()
{
    // Every change runs on the names fixture plus the departments fixture.
    QFETCH(Change, change);
    OPEN_TEST_DATABASE(t);
    MessageSpy spy;
    QVERIFY(loadNames(t));
    QVERIFY(loadDepartments(t));
    QVERIFY(change(t));
    // Read before freshKeyRows, which rewrites the index with the fill statements before reading
    // it; reading afterwards would compare the fresh keys with themselves.
    const QStringList kept = keyRows(t);
    // Guards against both sides being empty and comparing equal.
    QVERIFY(!kept.isEmpty());
    QCOMPARE(kept, freshKeyRows(t));
    const auto [keys, counted] = keyCounts(t);
    QCOMPARE(counted, keys);
}

// A database of version 9 has keys without their department: the step labels
// them as fresh keys would be, and its triggers keep them so from then on.
void TestNameSearch::upgradeLabelsKeysWithDepartment()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(loadNames(t));
    QVERIFY(loadDepartments(t));
    // The expected rows are recorded while the current layout is still complete.
    const QStringList fresh = keyRows(t);
    const bool sqlite = t.dialect().engine() == DbEngine::Sqlite;
    // What version 9 had: no label, no index on it, no trigger for it.
    QVERIFY_SQL(t, QStringLiteral("drop index ix_empnamekey_dept"));
    // These three triggers are dropped only on SQLite.
    if (sqlite) {
        for (const char *trigger : {"tr_employee_name_ins", "tr_employee_name_upd", "tr_employee_namekey_dept"})
            QVERIFY_SQL(t, QStringLiteral("drop trigger %1").arg(QLatin1String(trigger)));
    }
    // Drops the department column that step 10 must add back and fill.
    QVERIFY_SQL(t, QStringLiteral("alter table %1 drop column F_deptKey").arg(NameSearchIndex::Table));
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 9"));

    QString why;
    // Step 10 runs inside a write transaction and must restore every key's department exactly.
    QVERIFY2(WriteTransaction::run(t.db(), [](WriteTransaction &tx) { return UpgradeSteps::to10(tx); }, &why), qPrintable(why));
    QCOMPARE(keyRows(t), fresh);
    // Again on an upgraded database: nothing changes.
    QVERIFY2(WriteTransaction::run(t.db(), [](WriteTransaction &tx) { return UpgradeSteps::to10(tx); }, &why), qPrintable(why));
    QCOMPARE(keyRows(t), fresh);

    // App and raw writes after the upgrade must keep the department labels current.
    QVERIFY(EmployeeCommands::ChangeDepartment(t.db(), {idOf(t, QStringLiteral("D2"))}, Company + QStringLiteral("\\人事部")));
    QVERIFY(insertEmployee(t, QStringLiteral("50"), QStringLiteral("王勃")));
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_name = '王小三' where F_code = 'D2'"));
    const QStringList kept = keyRows(t);
    // D2's 王 key, working, labelled with its new department. The stored department key is the path
    // followed by a backslash, so the key for 财务部二组 does not begin with finance's key.
    QVERIFY(kept.contains(QStringLiteral("王|0|%1|\\\\总公司\\人事部\\").arg(idOf(t, QStringLiteral("D2")))));
    QCOMPARE(kept, freshKeyRows(t));
    // 王 also matches the new 王勃, but that employee sits at the company root, so only D2 is in 人事部.
    Filter f;
    f.searchColumn = nameColumn();
    f.searchText = QStringLiteral("王");
    f.leftPage = 1;
    f.deptPath = Company + QStringLiteral("\\人事部");
    QCOMPARE(codes(compose(t.dialect(), f)), QStringList{QStringLiteral("D2")});
}

// The generated main runs the test class; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TestNameSearch)
#include "tst_namesearch.moc"

