// The reminder lists and the statistics runner, with "today" given by the
// test: the birthday lists by month and by days (year end, 29 February,
// unrecorded birthdays), the contract ranges of each kind, the read-only
// statistics and the starter statistics, on each engine.
#include "base/nodate.h"
#include "db/databasecreator.h"
#include "db/schema.h"
#include "db/sqldialect.h"
#include "grid/sqlpagemodel.h"
#include "rowtexts.h"
#include "stats/birthdayreminder.h"
#include "stats/contractreminder.h"
#include "stats/statpie.h"
#include "stats/statquery.h"
#include "testdatabase.h"

#include <QAbstractItemModelTester>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Builds a null QVariant of type QString. Binding it stores SQL NULL in a text or date column
// while the parameter still carries a type.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A null pointer becomes the typed NULL. Any other text is bound as a Latin-1 string, so dates
// reach the table as "yyyy-MM-dd" text, not as QDate values.
QVariant dateOrNull(const char *text)
{
    return text ? QVariant(QString::fromLatin1(text)) : nullText();
}

// Inserts one t_Employee row named 员工 plus the code. F_useFlag takes `resigned`, so true marks a
// resigned employee. The birthday and end date are bound through dateOrNull.
bool addEmployee(const TestDatabase &t, const QString &code, const char *birthday, bool resigned = false,
                 const char *endDate = nullptr)
{
    // Receives the driver's reason for a failed insert. It is logged so that a failing QVERIFY in
    // the caller still shows why.
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_birthDay,F_useFlag,F_endDate) "
                                          "values(:c,:n,:b,:u,:e)"),
                           {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), QStringLiteral("员工") + code},
                            {QStringLiteral(":b"), dateOrNull(birthday)}, {QStringLiteral(":u"), resigned},
                            {QStringLiteral(":e"), dateOrNull(endDate)}},
                           &why);
    if (!ok)
        qWarning() << why;
    return ok;
}

// The birthday fixture: codes tell the birthday.
bool addBirthdays(const TestDatabase &t)
{
    // The && chain stops at the first failed insert and returns false. Digits in a code give the
    // birthday as MMDD. E-none carries 1900-08-14, which the 14 Aug rows expect never to be
    // listed. F-null has no birthday at all. J1230-left is resigned, yet the expectations below
    // still list it.
    return addEmployee(t, QStringLiteral("A1230"), "1990-12-30") && addEmployee(t, QStringLiteral("B1231"), "1985-12-31")
           && addEmployee(t, QStringLiteral("C0101"), "1992-01-01") && addEmployee(t, QStringLiteral("D0102"), "1990-01-02")
           && addEmployee(t, QStringLiteral("E-none"), "1900-08-14") && addEmployee(t, QStringLiteral("F-null"), nullptr)
           && addEmployee(t, QStringLiteral("G0229"), "2000-02-29") && addEmployee(t, QStringLiteral("H0228"), "1970-02-28")
           && addEmployee(t, QStringLiteral("I0814"), "1980-08-14")
           && addEmployee(t, QStringLiteral("J1230-left"), "1975-12-30", true);
}

// "code:F_num" of every row, sorted by code.
QStringList listed(const ListQuery &query, const QSqlDatabase &db)
{
    // The page model reads the list query. QAbstractItemModelTester checks the model's invariants
    // while rows load.
    SqlPageModel m;
    m.setDatabase(db);
    QAbstractItemModelTester tester(&m);
    // A failed query turns into a one-entry list holding the error. The QCOMPARE then prints the
    // reason instead of a bare empty list.
    if (!m.setQuery(query))
        return {QStringLiteral("failed: ") + m.lastError().text()};
    // Each row becomes "F_code:F_num". Sorting makes the expectations independent of the order the
    // query returns.
    QStringList out = RowTexts(m, {QStringLiteral("F_code"), QStringLiteral("F_num")}, u':');
    out.sort();
    return out;
}

// Unlike listed(), this keeps the query's own row order. The contract tests rely on that to check
// that rows come soonest first.
QStringList column(const ListQuery &query, const QSqlDatabase &db, const QString &field)
{
    SqlPageModel m;
    m.setDatabase(db);
    // Failure is reported the same way as in listed(), as a single "failed: " entry.
    if (!m.setQuery(query))
        return {QStringLiteral("failed: ") + m.lastError().text()};
    return RowTexts(m, {field});
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies its rows. Slots whose _data calls
// addEngineColumn and addEngineRows run once per database engine. Tests that open a database
// refill their fixture for every row.
class TestReminders : public QObject
{
    Q_OBJECT
private slots:
    void monthDays_data();
    void monthDays();
    void dayList_data();
    void dayList();
    void monthList_data();
    void monthList();
    void contractRangeEnd_data();
    void contractRangeEnd();
    // The engine column and one row per engine are the only data these tests take.
    void contractKinds_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void contractKinds();
    void everythingDue_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void everythingDue();
    void expiryRangesReadIndexes_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void expiryRangesReadIndexes();
    void period_data();
    void period();
    void singleSelect_data();
    void singleSelect();
    void statisticRunsReadOnly_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void statisticRunsReadOnly();
    void starterStatisticsAgreeOnEngines();
    void everyDateFromTheRunningCounts_data();
    void everyDateFromTheRunningCounts();
    void ageBandsAsTheStatementCounts_data();
    void ageBandsAsTheStatementCounts();
    void ageBandsOfTheStarterStatement_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void ageBandsOfTheStarterStatement();
    void ageBandIndexAfterUpgrade_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void ageBandIndexAfterUpgrade();
    void pieFolding_data();
    void pieFolding();
    void pieShortLabels_data();
    void pieShortLabels();
    void pieLabelsNeverOverlap_data();
    void pieLabelsNeverOverlap();
};

// Each expectation entry is "MM-dd:num". num is the day's number in the year minus today's. On 30
// Dec 2026 (day 364), 31 Dec gives 365-364 = 1 and 1 Jan gives 1-364 = -363. A count of 0 still
// yields today. In a year without 29 Feb, 02-29 is added with the same number as 02-28.
void TestReminders::monthDays_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("30 Dec, 3 days") << QDate(2026, 12, 30) << 3
                                    << QStringList{"12-30:0", "12-31:1", "01-01:-363"};
    // A count of one covers only today.
    QTest::newRow("one day") << QDate(2026, 6, 5) << 1 << QStringList{"06-05:0"};
    QTest::newRow("none is one") << QDate(2026, 6, 5) << 0 << QStringList{"06-05:0"};
    // 2027 has no 29 Feb. Two days from the 27th give 27 and 28, and 02-29 joins the 28th with
    // number 1.
    QTest::newRow("28 Feb without 29") << QDate(2027, 2, 27) << 2 << QStringList{"02-27:0", "02-28:1", "02-29:1"};
    // In the leap year 2028, the two days are 28 and 29 Feb and nothing is added.
    QTest::newRow("28 Feb of a leap year") << QDate(2028, 2, 28) << 2 << QStringList{"02-28:0", "02-29:1"};
}

void TestReminders::monthDays()
{
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QStringList, expected);
    QStringList got;
    for (const BirthdayReminder::MonthDay &m : BirthdayReminder::monthDays(days, today))
        got << m.text + u':' + QString::number(m.num);
    QCOMPARE(got, expected);
    // However many days are asked for, the first entry is always today's "MM-dd".
    QCOMPARE(BirthdayReminder::monthDays(99, today).first().text, today.toString(QStringLiteral("MM-dd")));
}

// The expected numbers follow the same day-of-year difference as monthDays. On 31 Dec 2026 (day
// 365), C0101 gives 1-365 = -364 and D0102 gives -363. On 28 Feb 2027, G0229 is listed with H0228.
// On 1 Mar 2027 nobody is listed, so the 29 Feb birthday falls on the 28th, not on 1 Mar.
void TestReminders::dayList_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("expected");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        // Prefixes every tag with the engine name so the tags stay unique across engines. It also
        // pushes the engine column before the row's own values.
        auto row = [&](const char *c) -> QTestData & { return QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(c))) << engine; };
        row("30 Dec, 3 days, across the year") << QDate(2026, 12, 30) << 3
                                               << QStringList{"A1230:0", "B1231:1", "C0101:-363", "J1230-left:0"};
        row("31 Dec, 3 days") << QDate(2026, 12, 31) << 3 << QStringList{"B1231:0", "C0101:-364", "D0102:-363"};
        row("one day: today only") << QDate(2026, 12, 30) << 1 << QStringList{"A1230:0", "J1230-left:0"};
        row("14 Aug: unrecorded stays out") << QDate(2026, 8, 14) << 1 << QStringList{"I0814:0"};
        row("28 Feb without 29") << QDate(2027, 2, 28) << 1 << QStringList{"G0229:0", "H0228:0"};
        row("28 Feb of a leap year") << QDate(2028, 2, 28) << 1 << QStringList{"H0228:0"};
        row("leap year, 2 days") << QDate(2028, 2, 28) << 2 << QStringList{"G0229:1", "H0228:0"};
        row("1 Mar after a year without 29") << QDate(2027, 3, 1) << 1 << QStringList{};
    });
}

// Each row gets a fresh database and a fresh fixture. F_num in the list is the day offset of the
// birthday from today.
void TestReminders::dayList()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QDate, today);
    QFETCH(int, days);
    QFETCH(QStringList, expected);
    QVERIFY(addBirthdays(t));
    QCOMPARE(listed(BirthdayReminder::dayList(days, today, t.dialect()), t.db()), expected);
}

// For another month, the numbers are day of month minus today's day of month. From 30 Dec, C0101
// gives 1-30 = -29 and D0102 gives 2-30 = -28. February 2027 lists G0229 on number 0 beside H0228.
// February 2028 keeps it on 1. Month 13 gives no rows.
void TestReminders::monthList_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("expected");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        auto row = [&](const char *c) -> QTestData & { return QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(c))) << engine; };
        // Two December days of the same month give 0 and 1, matching the day list. The resigned
        // J1230-left is listed as well.
        row("this month") << QDate(2026, 12, 30) << 12 << QStringList{"A1230:0", "B1231:1", "J1230-left:0"};
        row("another month: by day numbers") << QDate(2026, 12, 30) << 1 << QStringList{"C0101:-29", "D0102:-28"};
        row("February without 29") << QDate(2027, 2, 28) << 2 << QStringList{"G0229:0", "H0228:0"};
        row("February of a leap year") << QDate(2028, 2, 28) << 2 << QStringList{"G0229:1", "H0228:0"};
        row("August: unrecorded stays out") << QDate(2026, 8, 14) << 8 << QStringList{"I0814:0"};
        row("month 13") << QDate(2026, 5, 5) << 13 << QStringList{};
    });
}

void TestReminders::monthList()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QDate, today);
    QFETCH(int, month);
    QFETCH(QStringList, expected);
    QVERIFY(addBirthdays(t));
    QCOMPARE(listed(BirthdayReminder::monthList(month, today, t.dialect()), t.db()), expected);
}

// Every expected end date is one month after the start, clamped to the last day of the shorter
// month. 31 Jan gives 28 Feb, or 29 Feb in 2028. 31 Mar gives 30 Apr. 31 Dec crosses into January
// of the next year.
void TestReminders::contractRangeEnd_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("plain") << QDate(2006, 5, 10) << QDate(2006, 6, 10);
    QTest::newRow("31 Jan") << QDate(2026, 1, 31) << QDate(2026, 2, 28);
    QTest::newRow("31 Jan of a leap year") << QDate(2028, 1, 31) << QDate(2028, 2, 29);
    QTest::newRow("31 Mar") << QDate(2026, 3, 31) << QDate(2026, 4, 30);
    QTest::newRow("across the year") << QDate(2026, 12, 31) << QDate(2027, 1, 31);
}

void TestReminders::contractRangeEnd()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // A pure date computation; no database is opened.
    QCOMPARE(ContractReminder::defaultTo(from), to);
}

// The range runs from 2026-05-10 to 2026-06-10 and includes both ends. E-first ends on the first
// day and is resigned, yet it is listed. E-last ends on the last day. E-before and E-after fall
// one day outside. E-none's 1900-08-14 stays out. column() keeps query order, so the expected list
// also shows ascending end dates.
void TestReminders::contractKinds()
{
    OPEN_TEST_DATABASE(t);
    const QDate from(2026, 5, 10);
    // defaultTo gives the range end 2026-06-10, one month after the start.
    const QDate to = ContractReminder::defaultTo(from);
    // Employees, scrambled: ends on both limits, inside, just outside, and none.
    QVERIFY(addEmployee(t, QStringLiteral("E-in"), nullptr, false, "2026-05-20"));
    QVERIFY(addEmployee(t, QStringLiteral("E-last"), nullptr, false, "2026-06-10"));
    QVERIFY(addEmployee(t, QStringLiteral("E-after"), nullptr, false, "2026-06-11"));
    QVERIFY(addEmployee(t, QStringLiteral("E-first"), nullptr, true, "2026-05-10"));
    QVERIFY(addEmployee(t, QStringLiteral("E-before"), nullptr, false, "2026-05-09"));
    QVERIFY(addEmployee(t, QStringLiteral("E-none"), nullptr, false, "1900-08-14"));
    QCOMPARE(column(ContractReminder::list(ContractReminder::AllDue, from, to), t.db(), QStringLiteral("F_code")),
             (QStringList{"E-first", "E-in", "E-last"}));

    // Contract files: only each employee's newest contract counts.
    const QString ht = QStringLiteral("insert into t_HTrec(F_empID,F_code,F_name,F_endDate) values(%1,'%2','n','%3')");
    // F_empID points at employees by insertion order. Employee 1's newer contract ends in 2027, so
    // its older one inside the range is hidden. Employee 2's newest, "due", ends on 05-25 and is
    // listed. Rows with F_empID 0 are judged one by one: only the one ending inside the range
    // appears.
    QVERIFY_SQL(t, ht.arg(1).arg("renewed-old").arg("2026-05-20"));
    QVERIFY_SQL(t, ht.arg(1).arg("renewed-new").arg("2027-05-19"));
    QVERIFY_SQL(t, ht.arg(2).arg("old").arg("2025-05-01"));
    QVERIFY_SQL(t, ht.arg(2).arg("due").arg("2026-05-25"));
    QVERIFY_SQL(t, ht.arg(0).arg("no-employee").arg("2026-06-01"));
    QVERIFY_SQL(t, ht.arg(0).arg("no-employee-late").arg("2026-07-01"));
    QCOMPARE(column(ContractReminder::list(ContractReminder::ContractFile, from, to), t.db(), QStringLiteral("F_code")),
             (QStringList{"due", "no-employee"}));

    // Permits and certificates: the newest of each employee by its expiry.
    QVERIFY_SQL(t, QStringLiteral("insert into t_ZJZrec(F_empID,F_code,F_name,F_DQdate) values(3,'z-old','n','2025-05-15')"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_ZJZrec(F_empID,F_code,F_name,F_DQdate) values(3,'z-due','n','2026-05-15')"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_ZJZrec(F_empID,F_code,F_name,F_DQdate) values(4,'z-late','n','2026-07-15')"));
    // The family-planning list takes its rows from t_JSZrec. The expiry on the range's last day is
    // listed; the one a day later is not.
    QVERIFY_SQL(t, QStringLiteral("insert into t_JSZrec(F_empID,F_code,F_name,F_DQdate) values(1,'j-due','n','2026-06-10')"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_JSZrec(F_empID,F_code,F_name,F_DQdate) values(2,'j-late','n','2026-06-11')"));
    const ListQuery zjz = ContractReminder::list(ContractReminder::ResidencePermit, from, to);
    QCOMPARE(column(zjz, t.db(), QStringLiteral("F_code")), QStringList{"z-due"});
    // A single row carries F_dept, which is not among the columns inserted here, so the permit
    // list joins the employee's record.
    QCOMPARE(column(zjz, t.db(), QStringLiteral("F_dept")).size(), 1);   // the employee's own columns are there
    QCOMPARE(column(ContractReminder::list(ContractReminder::FamilyPlanning, from, to), t.db(), QStringLiteral("F_DQdate")),
             QStringList{"2026-06-10"});
}

// The first view (and the start-up pop-up): the employee record's contract
// end, the newest contract of each working employee, and the newest permits,
// each row saying what expires, soonest first.
void TestReminders::everythingDue()
{
    // The expected rows are ordered by end date: rec 05-10, rec-left 05-14, ht 05-16, both 05-26,
    // nulldate 05-28, zjz-due 06-01, jsz 06-10. A resigned employee still appears through the
    // record's own end date (rec-left). It does not appear through a contract (ht-left) or a
    // permit (zjz-left).
    OPEN_TEST_DATABASE(t);
    const QDate from(2026, 5, 10);
    const QDate to = ContractReminder::defaultTo(from);
    // Employees 1 to 14 in this order; the code tells the case.
    const struct {
        const char *code;
        bool resigned;
        const char *endDate;
    } employees[] = {
        {"rec", false, "2026-05-10"},    {"rec-left", true, "2026-05-14"}, {"ht", false, nullptr},
        {"renewed", false, nullptr},     {"open", false, nullptr},         {"void", false, nullptr},
        {"ht-left", true, nullptr},      {"both", false, "2026-05-26"},    {"nulldate", false, "1900-08-14"},
        {"zjz-renewed", false, nullptr}, {"zjz-due", false, nullptr},      {"jsz", false, nullptr},
        {"zjz-left", true, nullptr},     {"outside", false, "2026-06-11"},
    };
    // Employees go in by array order, so array position plus one is the F_empID used by the
    // contracts and permits below.
    for (const auto &e : employees)
        QVERIFY(addEmployee(t, QString::fromLatin1(e.code), nullptr, e.resigned, e.endDate));
    // Inserts one t_HTrec row. It sets the signing date, end date, months text and the F_useFlag
    // that marks a voided contract.
    const auto contract = [&](int emp, const char *code, const char *signedOn, const char *end, const char *months,
                              bool isVoid = false) {
        return t.exec(QStringLiteral("insert into t_HTrec(F_empID,F_code,F_name,F_HTdate,F_endDate,F_YFamount,F_useFlag) "
                                     "values(:e,:c,'n',:s,:d,:m,:v)"),
                      {{QStringLiteral(":e"), emp}, {QStringLiteral(":c"), QString::fromLatin1(code)},
                       {QStringLiteral(":s"), dateOrNull(signedOn)}, {QStringLiteral(":d"), dateOrNull(end)},
                       {QStringLiteral(":m"), QString::fromLatin1(months)}, {QStringLiteral(":v"), isVoid}});
    };
    // Ends inside the range and is the employee's only contract, so it is listed with its signing
    // date and "36个月".
    QVERIFY(contract(3, "ht", "2023-05-16", "2026-05-16", "36"));
    // Renewed, in fixed term or open-ended: the old contract is not due any more.
    QVERIFY(contract(4, "renewed", "2023-05-01", "2026-05-18", "36"));
    // The renewal signed 2026-04-01 is the newest and ends in 2029, so neither of employee 4's
    // contracts is due.
    QVERIFY(contract(4, "renewed", "2026-04-01", "2029-05-17", "36"));
    QVERIFY(contract(5, "open", "2023-05-01", "2026-05-20", "36"));
    // The newest contract carries 1900-08-14 as its end and "0" months. The contract ending 05-20
    // before it is therefore not listed.
    QVERIFY(contract(5, "open", "2026-04-01", "1900-08-14", "0"));
    // The last argument sets F_useFlag, so the voided contract is left out of both views.
    QVERIFY(contract(6, "void", "2024-05-01", "2026-05-22", "24", true));
    QVERIFY(contract(7, "ht-left", "2024-05-01", "2026-05-24", "24"));
    // The contract and the record both end 05-26. The expected list shows only the record's 劳动合同
    // row for this employee.
    QVERIFY(contract(8, "both", "2023-05-27", "2026-05-26", "36"));   // the record says the same
    // A contract without a signing date is not newer than a dated one.
    QVERIFY(contract(9, "nulldate", nullptr, "2028-01-01", "0"));
    QVERIFY(contract(9, "nulldate", "2026-01-01", "2026-05-28", "0"));
    // A contract without an employee is missing from the combined list, but appears in the
    // contract files' own view below.
    QVERIFY(contract(0, "no-employee", "2025-01-01", "2026-06-05", "0"));
    const QString permit = QStringLiteral("insert into %1(F_empID,F_code,F_name,F_QZdate,F_DQdate) values(%2,'%3','n','%4','%5')");
    // The chained arg calls fill %1 with the table, %2 with the employee and %3 to %5 with the
    // code, start and expiry. Employee 10's renewal expires in 2027, so the older permit is
    // hidden.
    QVERIFY_SQL(t, permit.arg("t_ZJZrec").arg(10).arg("zjz-renewed", "2025-05-30", "2026-05-30"));
    QVERIFY_SQL(t, permit.arg("t_ZJZrec").arg(10).arg("zjz-renewed", "2026-05-01", "2027-05-30"));
    QVERIFY_SQL(t, permit.arg("t_ZJZrec").arg(11).arg("zjz-due", "2025-06-01", "2026-06-01"));
    QVERIFY_SQL(t, permit.arg("t_JSZrec").arg(12).arg("jsz", "2025-06-10", "2026-06-10"));
    QVERIFY_SQL(t, permit.arg("t_ZJZrec").arg(13).arg("zjz-left", "2025-06-03", "2026-06-03"));

    const ListQuery all = ContractReminder::list(ContractReminder::AllDue, from, to);
    SqlPageModel m;
    m.setDatabase(t.db());
    QVERIFY2(m.setQuery(all), qPrintable(m.lastError().text()));
    QStringList rows;
    // Each row is flattened into its six fields joined by single spaces. Empty fields leave double
    // spaces, as the record rows with no signing date or term show.
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList row;
        for (const char *field : {"F_DQxiangmu", "F_code", "F_endDate", "F_QDdate", "F_HTqixian", "F_name"}) {
            const QVariant v = m.value(r, QString::fromLatin1(field));
            // A date may come back as QDate or as text depending on the engine. QDate values are
            // formatted as yyyy-MM-dd so both engines compare alike.
            row << (v.metaType().id() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")) : v.toString());
        }
        rows << row.join(u' ');
    }
    QCOMPARE(rows, (QStringList{
                       QStringLiteral("劳动合同 rec 2026-05-10   员工rec"),
                       QStringLiteral("劳动合同 rec-left 2026-05-14   员工rec-left"),
                       QStringLiteral("合同档案 ht 2026-05-16 2023-05-16 36个月 员工ht"),
                       QStringLiteral("劳动合同 both 2026-05-26   员工both"),
                       QStringLiteral("合同档案 nulldate 2026-05-28 2026-01-01  员工nulldate"),
                       QStringLiteral("暂住证 zjz-due 2026-06-01 2025-06-01  员工zjz-due"),
                       QStringLiteral("计生证 jsz 2026-06-10 2025-06-10  员工jsz"),
                   }));
    // The combined view's first default column is the field naming what expires.
    QCOMPARE(ContractReminder::defaultColumns(ContractReminder::AllDue).first().field, ContractReminder::ItemField);

    // The contract files' own view agrees on the newest contract, and lists
    // resigned employees and records without one as well.
    QCOMPARE(column(ContractReminder::list(ContractReminder::ContractFile, from, to), t.db(), QStringLiteral("F_code")),
             (QStringList{"ht", "ht-left", "both", "nulldate", "no-employee"}));
}

// The permits' expiry dates are indexed, in a new database and after the
// upgrade of an older one; on SQLite the first view reads every part by its
// expiry range, and no table from end to end.
void TestReminders::expiryRangesReadIndexes()
{
    OPEN_TEST_DATABASE(t);
    // Both queries count the two permit expiry indexes by name in the engine's own catalogue.
    const QString indexes = engine == DbEngine::Sqlite
                                ? QStringLiteral("select count(*) from sqlite_master where type = 'index' and name in "
                                                 "('ix_zjzrec_dqdate','ix_jszrec_dqdate')")
                                : QStringLiteral("select count(*) from pg_indexes where indexname in "
                                                 "('ix_zjzrec_dqdate','ix_jszrec_dqdate')");
    QCOMPARE(t.scalar(indexes).toInt(), 2);
    // Dropping the indexes and upgrading from version 6 must recreate them and leave the stored
    // version at the current schema.
    QVERIFY_SQL(t, QStringLiteral("drop index ix_zjzrec_dqdate"));
    QVERIFY_SQL(t, QStringLiteral("drop index ix_jszrec_dqdate"));
    QString why;
    QVERIFY2(DatabaseCreator::upgrade(t.db(), 6, &why), qPrintable(why));
    QCOMPARE(t.scalar(indexes).toInt(), 2);
    QCOMPARE(DatabaseCreator::storedVersion(t.db()), Schema::CurrentVersion);

    if (engine != DbEngine::Sqlite)
        return;
    // The query plan is SQLite's own EXPLAIN QUERY PLAN. It is run on the list's select text with
    // the same ordering and bound values.
    const ListQuery q = ContractReminder::list(ContractReminder::AllDue, QDate(2026, 5, 10), QDate(2026, 6, 10));
    QSqlQuery plan(t.db());
    QVERIFY(plan.prepare(QStringLiteral("explain query plan ") + q.selectText() + QStringLiteral(" order by F_endDate, F_rowKey")));
    for (auto it = q.values.cbegin(); it != q.values.cend(); ++it)
        plan.bindValue(it.key(), it.value());
    QVERIFY2(plan.exec(), qPrintable(plan.lastError().text()));
    QStringList steps;
    // In SQLite's plan output, column 3 holds each step's detail text.
    while (plan.next())
        steps << plan.value(3).toString();
    const QString text = steps.join(u'\n');
    // Every branch of the union must name its index: the employee end date, the contract end date
    // and both permit expiries.
    for (const char *index : {"ix_employee_enddate", "ix_htrec_enddate", "ix_zjzrec_dqdate", "ix_jszrec_dqdate"})
        QVERIFY2(text.contains(QLatin1String(index)), qPrintable(text));
    // Only the union's own result (d) is read whole.
    for (const QString &step : std::as_const(steps))
        QVERIFY2(!step.startsWith(QStringLiteral("SCAN ")) || step == QStringLiteral("SCAN d"), qPrintable(text));
}

// "本年" takes the year of the given today whatever the pickers say. Otherwise a ticked picker gives
// its date. An unticked start becomes 1900-08-14 and an unticked end 3000-08-14.
void TestReminders::period_data()
{
    QTest::addColumn<bool>("thisYear");
    QTest::addColumn<bool>("fromTicked");
    QTest::addColumn<bool>("toTicked");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("本年, pickers ignored") << true << true << true << "2026-01-01" << "2026-12-31";
    QTest::newRow("本年, unticked") << true << false << false << "2026-01-01" << "2026-12-31";
    QTest::newRow("历史") << false << true << true << "2019-03-01" << "2019-04-15";
    QTest::newRow("历史, open ends") << false << false << false << "1900-08-14" << "3000-08-14";
    QTest::newRow("历史, open start") << false << false << true << "1900-08-14" << "2019-04-15";
}

void TestReminders::period()
{
    QFETCH(bool, thisYear);
    QFETCH(bool, fromTicked);
    QFETCH(bool, toTicked);
    // Today is fixed at 2026-07-09 and the pickers at 2019-03-01 and 2019-04-15. The results come
    // back as strings.
    const auto [from, to] = StatQuery::period(thisYear, QDate(2026, 7, 9), fromTicked, QDate(2019, 3, 1), toTicked,
                                              QDate(2019, 4, 15));
    QTEST(from, "from");
    QTEST(to, "to");
}

// Leading comments, case, brackets, a trailing semicolon and semicolons or doubled quotes inside
// literals must all still count as one select.
void TestReminders::singleSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("single");
    QTest::newRow("select") << "select F_sex as F_name, count(*) as F_num from t_employee" << true;
    QTest::newRow("upper case, trailing semicolon") << "  SELECT 1 as F_num;  " << true;
    QTest::newRow("comments first") << "-- note\n/* more */ select 1" << true;
    QTest::newRow("bracketed union") << "(select 1) union (select 2)" << true;
    QTest::newRow("semicolon in a literal") << "select 'a;b' as F_name, 1 as F_num" << true;
    QTest::newRow("quote doubled in a literal") << "select 'it''s; fine' as F_name" << true;
    QTest::newRow("delete") << "delete from t_employee" << false;
    QTest::newRow("update") << "UPDATE t_employee set F_name = ''" << false;
    QTest::newRow("select then delete") << "select 1; delete from t_employee" << false;
    // The first semicolon sits inside a line comment. The newline ends the comment, so the second
    // semicolon starts a further statement.
    QTest::newRow("delete hidden after a comment") << "select 1 -- ;\n; drop table t_employee" << false;
    // Starts with "with" yet writes through a delete, so it is refused.
    QTest::newRow("writing common table") << "with d as (delete from t_employee returning *) select * from d" << false;
    QTest::newRow("insert from select") << "insert into t_code select * from t_code" << false;
    // Begins with the letters of "select" but not the keyword.
    QTest::newRow("selectx") << "selected from x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestReminders::singleSelect()
{
    QFETCH(QString, sql);
    QTEST(StatQuery::isSingleSelect(sql), "single");
}

// Both employees are set to 男 with a 2026-03-01 hire date. The grouped count therefore gives a
// single 男=2 row in 2026 and no rows in 2027.
void TestReminders::statisticRunsReadOnly()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(addEmployee(t, QStringLiteral("1"), "1990-01-01"));
    QVERIFY(addEmployee(t, QStringLiteral("2"), "1990-01-01"));
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_sex = '男', F_beginDate = '2026-03-01'"));

    // run() binds the two strings to :fromDate and :toDate.
    const QString count = QStringLiteral("select F_sex as F_name, count(*) as F_num from t_employee "
                                         "where F_beginDate >= :fromDate and F_beginDate <= :toDate group by F_sex");
    StatQuery::Result r = StatQuery::run(t.db(), count, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows.at(0).name, QStringLiteral("男"));
    QCOMPARE(r.rows.at(0).num, 2.0);
    QVERIFY(StatQuery::run(t.db(), count, QStringLiteral("2027-01-01"), QStringLiteral("2027-12-31")).rows.isEmpty());

    // Refused before running: nothing is deleted.
    r = StatQuery::run(t.db(), QStringLiteral("delete from t_employee where :fromDate < :toDate"), {}, {});
    QCOMPARE(r.outcome, StatQuery::Outcome::NotASelect);
    // The failure message names the statistic it was given.
    QVERIFY(StatQuery::failureText(QStringLiteral("学历"), r).contains(QStringLiteral("学历")));
    // Only :fromDate is present, so run() reports MissingParameter.
    r = StatQuery::run(t.db(), QStringLiteral("select F_sex as F_name, 1 as F_num from t_employee where F_beginDate >= :fromDate"),
                       QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"));
    QCOMPARE(r.outcome, StatQuery::Outcome::MissingParameter);
    // Both parameters are present but the column does not exist, so the engine's error comes back
    // as Failed with its text.
    r = StatQuery::run(t.db(), QStringLiteral("select F_nosuch as F_name, 1 as F_num from t_employee "
                                              "where :fromDate <= :toDate"),
                       QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"));
    QCOMPARE(r.outcome, StatQuery::Outcome::Failed);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 2);

    // The engine refuses writes while a statistic runs, and allows them again afterwards.
    if (engine == DbEngine::PostgreSql) {
        // The SQL function deletes from t_code inside a select. Run as a statistic it must fail,
        // and t_code must keep its rows.
        QVERIFY_SQL(t, QStringLiteral("create function qarvel_wipe() returns integer language sql as "
                                      "'delete from t_code; select 1'"));
        r = StatQuery::run(t.db(), QStringLiteral("select 'x' as F_name, qarvel_wipe() as F_num where :fromDate <= :toDate"),
                           QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"));
        QCOMPARE(r.outcome, StatQuery::Outcome::Failed);
    }
    QVERIFY(t.scalar(QStringLiteral("select count(*) from t_code")).toInt() > 0);
    // Writes succeed again after the statistics, so run() leaves the connection writable.
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_sex = '女'"));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee where F_sex = '女'")).toInt(), 2);
}

void TestReminders::starterStatisticsAgreeOnEngines()
{
    // Needs a configured PostgreSQL server to compare against SQLite.
    if (!TestDatabase::postgresConfigured())
        QSKIP("needs QARVEL_TEST_PG");
    // One set of employees for both engines: blanks, NULLs, letter case,
    // resigned ones, hire dates on and beyond the range's ends, every kind of birthday.
    struct Emp {
        const char *code, *xueli, *sex, *dept, *begin, *birth;
        bool resigned;
    };
    // F_xueli also fills F_xueliLB, and the sex value also fills F_IFhun and F_CBflag. One row
    // thus feeds several statistics. Hire dates exactly on 2026-01-01 and 2026-12-31 are inside
    // the year. 2025-12-31, 2027-01-01, 1900-08-14 and NULL are not.
    const Emp people[] = {
        {"1", "本科", "男", "\\\\总公司", "2026-01-01", "1990-05-05", false},
        {"2", "本科", "女", "\\\\总公司\\财务部", "2026-12-31", "2000-02-29", false},
        {"3", "大专", "男", "\\\\总公司", "2026-06-30", "1966-12-31", false},
        {"4", "", "女", "", "2026-03-03", "1900-08-14", false},
        {"5", nullptr, nullptr, nullptr, "2026-04-04", nullptr, false},
        {"6", "  ", "男", "\\\\总公司", "2026-05-05", "1980-07-09", false},
        {"7", "Master", "男", "\\\\分公司", "2026-07-07", "1995-01-01", false},
        {"8", "master", "男", "\\\\分公司", "2026-08-08", "2001-12-12", false},
        {"9", "本科", "男", "\\\\总公司", "2025-12-31", "1970-03-03", false},
        {"10", "本科", "男", "\\\\总公司", "2027-01-01", "1970-03-03", false},
        {"11", "本科", "男", "\\\\总公司", "2026-02-02", "1970-03-03", true},
        {"12", "硕士", "女", "\\\\总公司", "1900-08-14", "1985-10-10", false},
        {"13", "博士", "女", "\\\\总公司", nullptr, "1988-11-11", false},
    };
    const std::pair<QString, QString> periods[] = {{"2026-01-01", "2026-12-31"}, {"1900-08-14", "3000-08-14"}};

    QHash<DbEngine, QStringList> results;
    // The same people go into a fresh database on each engine. Every stored statistic is run for
    // the year and for all dates, and the resulting lines must match exactly.
    for (DbEngine engine : {DbEngine::Sqlite, DbEngine::PostgreSql}) {
        TestDatabase t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        for (const Emp &e : people) {
            QString why;
            QVERIFY2(t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_xueli,F_sex,F_dept,F_beginDate,F_birthDay,"
                                           "F_useFlag,F_xueliLB,F_IFhun,F_CBflag) values(:c,'n',:x,:s,:d,:b,:bd,:u,:x,:s,:s)"),
                            {{":c", QString::fromUtf8(e.code)},
                             {":x", e.xueli ? QVariant(QString::fromUtf8(e.xueli)) : nullText()},
                             {":s", e.sex ? QVariant(QString::fromUtf8(e.sex)) : nullText()},
                             {":d", e.dept ? QVariant(QString::fromUtf8(e.dept)) : nullText()},
                             {":b", dateOrNull(e.begin)}, {":bd", dateOrNull(e.birth)}, {":u", e.resigned}},
                            &why),
                     qPrintable(why));
        }
        QSqlQuery stats(t.db());
        // Statistics run in F_ID order, so both engines' lines line up.
        QVERIFY(stats.exec(QStringLiteral("select F_name, F_SQLtext from cfg_stat order by F_ID")));
        QStringList lines;
        while (stats.next()) {
            for (const auto &[from, to] : periods) {
                const StatQuery::Result r = StatQuery::run(t.db(), stats.value(1).toString(), from, to);
                QVERIFY2(r.ok(), qPrintable(stats.value(0).toString() + u' ' + r.error));
                QStringList cells;
                for (const StatQuery::Row &row : r.rows)
                    cells << row.name + u'=' + QString::number(row.num);
                lines << stats.value(0).toString() + u' ' + from + QStringLiteral(": ") + cells.join(u' ');
            }
        }
        results.insert(engine, lines);
    }
    QCOMPARE(results.value(DbEngine::PostgreSql), results.value(DbEngine::Sqlite));
    // The numbers themselves, for one statistic.
    QVERIFY2(results.value(DbEngine::Sqlite).contains(QStringLiteral("学历 2026-01-01: 未填写=3 本科=2 Master=1 master=1 大专=1")),
             qPrintable(results.value(DbEngine::Sqlite).join(u'\n')));
}

void TestReminders::everyDateFromTheRunningCounts_data()
{
    QTest::addColumn<DbEngine>("engine");
    // The extra statement runs after the fixture, changing one employee.
    QTest::addColumn<QString>("change");      // one more statement on the fixture
    QTest::addColumn<bool>("fromCounts");     // whether the running counts may answer
    TestDatabase::forEachEngine([](const QString &label, DbEngine engine) {
        const QByteArray tag = label.toLatin1();
        const auto row = [&](const char *name, const char *change, bool fromCounts) {
            QTest::addRow("%s %s", tag.constData(), name) << engine << QString::fromUtf8(change) << fromCounts;
        };
        // Changing code 3 moves one value between groups and the counts still answer.
        row("blanks, NULLs, resigned, a moved value", "update t_Employee set F_xueli = '硕士' where F_code = '3'", true);
        // A value differing only in letter case, a NULL hire date, or a hire date before the range
        // start each make the counts step aside for the statement.
        row("values differing in letter case", "update t_Employee set F_xueli = 'Master' where F_code = '3'", false);
        row("an employee never hired", "update t_Employee set F_beginDate = null where F_code = '3'", false);
        row("a resigned one hired before the bounds", "update t_Employee set F_beginDate = '1900-08-13' where F_code = '9'", false);
    });
}

// 历史 over every date: a starter statistic of a column the running counts
// keep gives the rows its statement gives, from the counts where they can
// answer exactly, from the statement where they cannot.
void TestReminders::everyDateFromTheRunningCounts()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QString, change);
    QFETCH(bool, fromCounts);
    struct Emp {
        const char *code, *xueli, *dept;
        bool resigned;
    };
    // Everyone is hired 2020-01-01. Code 7's " 本科 " has blanks around it. Codes 8 and 9 are
    // resigned.
    const Emp people[] = {
        {"1", "本科", "\\\\总公司", false},   {"2", "本科", "\\\\总公司\\财务部", false}, {"3", "大专", "\\\\总公司", false},
        {"4", "", "", false},                {"5", nullptr, nullptr, false},          {"6", "  ", "\\\\总公司", false},
        {"7", " 本科 ", "\\\\分公司", false}, {"8", "博士", "\\\\分公司", true},        {"9", "大专", "\\\\总公司", true},
    };
    for (const Emp &e : people) {
        QString why;
        QVERIFY2(t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_xueli,F_dept,F_beginDate,F_useFlag) "
                                       "values(:c,'n',:x,:d,:b,:u)"),
                        {{":c", QString::fromUtf8(e.code)},
                         {":x", e.xueli ? QVariant(QString::fromUtf8(e.xueli)) : nullText()},
                         {":d", e.dept ? QVariant(QString::fromUtf8(e.dept)) : nullText()},
                         {":b", QDate(2020, 1, 1)}, {":u", e.resigned}},
                        &why),
                 qPrintable(why));
    }
    QVERIFY_SQL(t, change);

    const auto text = [](const StatQuery::Result &r) {
        QStringList cells;
        for (const StatQuery::Row &row : r.rows)
            cells << row.name + u'=' + QString::number(row.num);
        return (r.ok() ? QString() : r.error) + cells.join(u' ');
    };
    // Reads a starter statistic's stored SQL by its name.
    const auto statement = [&](const char *name) {
        return t.scalar(QStringLiteral("select F_SQLtext from cfg_stat where F_name = :n"), {{":n", QString::fromUtf8(name)}}).toString();
    };
    // A to-date one day short of the open end holds the same employees here,
    // and is answered by the statement itself.
    for (const char *name : {"学历", "部门", "性别", "参保否"}) {
        const QString sql = statement(name);
        QCOMPARE(text(StatQuery::run(t.db(), sql, NoDateText, OpenEndDateText)),
                 text(StatQuery::run(t.db(), sql, NoDateText, QStringLiteral("3000-08-13"))));
    }

    // Whether the counts answered shows when they are made to disagree (one
    // employee moved from the blank value to 本科, the total kept).
    QVERIFY_SQL(t, QStringLiteral("update t_EmpTally set F_count = F_count + 1 where F_kind = 'f_xueli' and F_value = '本科'"));
    QVERIFY_SQL(t, QStringLiteral("update t_EmpTally set F_count = F_count - 1 where F_kind = 'f_xueli' and F_value = ''"));
    const QString xueli = text(StatQuery::run(t.db(), statement("学历"), NoDateText, OpenEndDateText));
    QVERIFY2(xueli.contains(QStringLiteral("本科=4")) == fromCounts, qPrintable(xueli));
}

namespace {

// A failed result starts with its error text, so a failure never compares equal to a good result.
QString rowsText(const StatQuery::Result &r)
{
    QStringList cells;
    for (const StatQuery::Row &row : r.rows)
        cells << row.name + u'=' + QString::number(row.num);
    return (r.ok() ? QString() : r.error) + cells.join(u' ');
}

// A missing row set prints as "failed".
QString rowsText(const std::optional<QVector<StatQuery::Row>> &rows)
{
    if (!rows)
        return QStringLiteral("failed");
    StatQuery::Result r;
    r.rows = *rows;
    return rowsText(r);
}

// Hired in 2020 unless said otherwise.
bool addHire(const TestDatabase &t, int &code, const QVariant &birthday, const QVariant &begin = QStringLiteral("2020-06-01"),
             bool resigned = false)
{
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_birthDay,F_beginDate,F_useFlag) "
                                          "values(:c,'n',:b,:h,:u)"),
                           {{QStringLiteral(":c"), QString::number(++code)}, {QStringLiteral(":b"), birthday},
                            {QStringLiteral(":h"), begin}, {QStringLiteral(":u"), resigned}},
                           &why);
    if (!ok)
        qWarning() << why;
    return ok;
}

// Employees whose age bands turn on `today`: born on each band's edge that
// many years ago, a day either side, on 29 February and beside it, without a
// birthday (NULL, the no-date value, just before and on the first real date),
// not yet born; resigned ones and ones hired outside 2020 (before, after,
// on the no-date value, never) on the edges too. Some edges twice, so that
// the bands' counts differ and ties are few but present.
bool addAgeFixture(const TestDatabase &t, const QDate &today)
{
    // Each edge year adds nine employees: three birthdays around the edge hired in 2020, then six
    // on the edge itself. Those six are hired on 2020's first day, resigned, in 2019, in 2021, on
    // the no-date value, and never. Four edges give 36. Twelve fixed birthdays and six last cases
    // follow, 54 in all.
    int code = 0;
    const QString f = QStringLiteral("yyyy-MM-dd");
    bool ok = true;
    for (int years : {25, 35, 45, 55}) {
        // On a 29 Feb today, QDate::addYears lands on 28 Feb when the target year has no 29th.
        const QDate edge = today.addYears(-years);
        for (int day = -1; day <= 1; ++day)
            ok = ok && addHire(t, code, edge.addDays(day).toString(f));
        ok = ok && addHire(t, code, edge.toString(f), QStringLiteral("2020-01-01"))
             && addHire(t, code, edge.toString(f), QStringLiteral("2020-06-01"), true)
             && addHire(t, code, edge.toString(f), QStringLiteral("2019-12-31"))
             && addHire(t, code, edge.toString(f), QStringLiteral("2021-01-01"))
             && addHire(t, code, edge.toString(f), NoDateText)
             && addHire(t, code, edge.toString(f), nullText());
    }
    for (const char *birthday : {"2000-02-29", "2000-02-28", "2000-03-01", "1980-02-29", "1972-02-29", "1992-02-29",
                                 "1999-02-28", "1999-03-01", "1901-08-13", "1901-08-14", "1950-01-01", "2090-01-01"})
        ok = ok && addHire(t, code, QString::fromLatin1(birthday));
    // Covers: born tomorrow, two NULL birthdays, the no-date birthday, NULL birthday and hire, and
    // a resigned 1970 birth hired on 2020's last day.
    ok = ok && addHire(t, code, today.addDays(1).toString(f)) && addHire(t, code, nullText())
         && addHire(t, code, nullText()) && addHire(t, code, NoDateText) && addHire(t, code, nullText(), nullText())
         && addHire(t, code, QStringLiteral("1970-01-01"), QStringLiteral("2020-12-31"), true);
    return ok;
}

// "Today" as the engine gives it to a statement.
QDate engineToday(const TestDatabase &t)
{
    // SQLite returns local "today" as text. PostgreSQL's current_date may come back as a QDate.
    // Both forms are read.
    const QVariant v = t.scalar(t.settings().engine == DbEngine::Sqlite ? QStringLiteral("select date('now','localtime')")
                                                                        : QStringLiteral("select current_date"));
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
}

QString starterStatement(const TestDatabase &t, const char *name)
{
    return t.scalar(QStringLiteral("select F_SQLtext from cfg_stat where F_name = :n"), {{":n", QString::fromUtf8(name)}})
        .toString();
}

} // namespace

void TestReminders::ageBandsAsTheStatementCounts_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QDate>("today");
    TestDatabase::forEachEngine([](const QString &label, DbEngine engine) {
        const QByteArray tag = label.toLatin1();
        for (const QDate &today : {QDate(2025, 2, 28), QDate(2025, 3, 1), QDate(2024, 2, 28), QDate(2024, 2, 29),
                                   QDate(2024, 3, 1), QDate(2027, 3, 1), QDate(2026, 6, 15), QDate(2026, 12, 31),
                                   QDate(2027, 1, 1)})
            QTest::addRow("%s %s", tag.constData(), qPrintable(today.toString(Qt::ISODate))) << engine << today;
    });
}

// The age bands from birthday ranges give the rows the stored statement
// gives on the same day (its "today" written into it), whichever way they
// reach the employees, over a year's hires and over every date.
void TestReminders::ageBandsAsTheStatementCounts()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QDate, today);
    QVERIFY(addAgeFixture(t, today));

    // The stored statement must be recognised as the starter age bands. Once its today is replaced
    // by a fixed date, it no longer is, so run() executes it on the engine as ordinary SQL.
    QString statement = starterStatement(t, "年龄段");
    QVERIFY(StatQuery::isStarterAgeBands(statement, engine));
    const QString day = today.toString(Qt::ISODate);
    const qsizetype before = statement.size();
    if (engine == DbEngine::Sqlite)
        statement.replace(QStringLiteral("'now','localtime'"), u'\'' + day + u'\'');
    else
        statement.replace(QStringLiteral("current_date"), QStringLiteral("date '%1'").arg(day));
    // If neither replacement matched, the reference would silently use the real today.
    QVERIFY2(statement.size() != before, "the statement's today was not replaced");
    QVERIFY(!StatQuery::isStarterAgeBands(statement, engine));

    // Every working employee's birthday is in the running counts, which answer first.
    QCOMPARE(t.scalar(QStringLiteral("select sum(F_count) from t_EmpTally where F_kind = 'f_birthday'")).toInt(),
             t.scalar(QStringLiteral("select count(F_birthDay) from t_Employee where F_useFlag = false")).toInt());

    const std::pair<QString, QString> periods[] = {{QStringLiteral("2020-01-01"), QStringLiteral("2020-12-31")},
                                                   {NoDateText, OpenEndDateText}};
    for (const bool odd : {false, true}) {
        // Then a birthday the running counts would misplace: on SQLite digits
        // alone, kept as a number (a database made before the column's check),
        // on PostgreSQL a year past 9999.
        if (odd) {
            const bool sqlite = engine == DbEngine::Sqlite;
            // Codes from 1001 on stay clear of the fixture's 1 to 54. The odd hire stays for the
            // later period too.
            int code = 1000;
            if (sqlite)
                QVERIFY_SQL(t, QStringLiteral("pragma ignore_check_constraints = on"));
            QVERIFY(addHire(t, code, sqlite ? QStringLiteral("19700812") : QStringLiteral("10000-01-01")));
            if (sqlite)
                QVERIFY_SQL(t, QStringLiteral("pragma ignore_check_constraints = off"));
        }
        for (const auto &[from, to] : periods) {
            const StatQuery::Result expected = StatQuery::run(t.db(), statement, from, to);
            QVERIFY2(expected.ok(), qPrintable(expected.error));
            // All six bands have at least one employee, so a dropped band would show.
            QCOMPARE(expected.rows.size(), 6);   // every band has someone
            // Each walk over the employees, and the automatic choice, must give the statement's
            // rows for both periods.
            for (StatQuery::AgeWalk walk : {StatQuery::AgeWalk::ByBirthday, StatQuery::AgeWalk::ByHiring, StatQuery::AgeWalk::Auto})
                QCOMPARE(rowsText(StatQuery::ageBands(t.db(), from, to, walk, today)), rowsText(expected));
        }
    }
}

// run() answers the starter statement from the birthday ranges on the
// engine's own today: the same rows as the statement run as it is (a doubled
// blank makes it another text, which run() leaves to the engine).
void TestReminders::ageBandsOfTheStarterStatement()
{
    OPEN_TEST_DATABASE(t);
    // Uses the engine's own today, as the stored statement does, so the two are compared on the
    // same day.
    const QDate today = engineToday(t);
    QVERIFY(today.isValid());
    QVERIFY(addAgeFixture(t, today));

    const QString starter = starterStatement(t, "年龄段");
    QString spaced = starter;
    // Doubling one blank keeps the SQL's meaning but not its text. run() then runs it on the
    // engine, giving the reference answer.
    spaced.replace(QStringLiteral(" from t_employee"), QStringLiteral("  from t_employee"));
    QVERIFY(spaced != starter);
    // Surrounding whitespace still matches. The doubled blank, the other engine's form, and
    // another statistic do not.
    QVERIFY(StatQuery::isStarterAgeBands(QStringLiteral("\n") + starter + QStringLiteral(" "), engine));
    QVERIFY(!StatQuery::isStarterAgeBands(spaced, engine));
    QVERIFY(!StatQuery::isStarterAgeBands(starter, engine == DbEngine::Sqlite ? DbEngine::PostgreSql : DbEngine::Sqlite));
    QVERIFY(!StatQuery::isStarterAgeBands(starterStatement(t, "学历"), engine));

    // "本年" from 2020-05-05 gives 2020-01-01 to 2020-12-31 whatever the pickers hold.
    const auto [yearFrom, yearTo] = StatQuery::period(true, QDate(2020, 5, 5), false, {}, false, {});
    const std::pair<QString, QString> periods[] = {{yearFrom, yearTo}, {NoDateText, OpenEndDateText},
                                                   {NoDateText, QStringLiteral("2020-12-31")}};
    for (const auto &[from, to] : periods) {
        const StatQuery::Result expected = StatQuery::run(t.db(), spaced, from, to);
        QVERIFY2(expected.ok(), qPrintable(expected.error));
        QCOMPARE(expected.rows.size(), 6);
        QCOMPARE(rowsText(StatQuery::run(t.db(), starter, from, to)), rowsText(expected));
    }
}

// A version 9 database gains the birthday index and the birthdays' running
// counts through the upgrade.
void TestReminders::ageBandIndexAfterUpgrade()
{
    OPEN_TEST_DATABASE(t);
    const QString index = engine == DbEngine::Sqlite
                              ? QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = "
                                               "'ix_employee_flag_birth'")
                              : QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_employee_flag_birth'");
    QCOMPARE(t.scalar(index).toInt(), 1);
    int code = 0;
    // Two employees share 1980-05-05. A NULL birthday is never counted.
    QVERIFY(addHire(t, code, QStringLiteral("1980-05-05")) && addHire(t, code, QStringLiteral("1980-05-05"))
            && addHire(t, code, QStringLiteral("1990-01-01")) && addHire(t, code, nullText()));
    // As a version 9 database was: no birthday index, birthdays not counted.
    QVERIFY_SQL(t, QStringLiteral("drop index ix_employee_flag_birth"));
    QVERIFY_SQL(t, QStringLiteral("delete from t_EmpTally where F_kind = 'f_birthday'"));
    if (engine == DbEngine::Sqlite)
        QVERIFY_SQL(t, QStringLiteral("drop trigger tr_employee_tally_f_birthday"));
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 9"));
    QString why;
    QVERIFY2(DatabaseCreator::upgrade(t.db(), 9, &why), qPrintable(why));
    QCOMPARE(t.scalar(index).toInt(), 1);
    QCOMPARE(DatabaseCreator::storedVersion(t.db()), Schema::CurrentVersion);

    // The stored birthdays are counted, and every change from now on.
    QVERIFY(addHire(t, code, QStringLiteral("1990-01-01")));
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_birthDay = '1970-01-01' where F_code = '1'"));
    const QString counts = QStringLiteral("select F_value || '=' || F_count from t_EmpTally where F_kind = 'f_birthday' "
                                          "and F_count <> 0 order by F_value");
    QCOMPARE(t.column(counts), (QStringList{QStringLiteral("1970-01-01=1"), QStringLiteral("1980-05-05=1"),
                                            QStringLiteral("1990-01-01=2")}));
}

// Lets StatQuery::Row vectors serve as a QTest data column.
Q_DECLARE_METATYPE(StatQuery::Row)

namespace {

// Turns name and value pairs into result rows, in the given order.
QVector<StatQuery::Row> statRows(const QList<std::pair<const char *, double>> &rows)
{
    QVector<StatQuery::Row> out;
    for (const auto &[name, num] : rows)
        out.append({QString::fromUtf8(name), num});
    return out;
}

// Departments 部门1 … 部门n with n, n-1, … 1 employees.
QVector<StatQuery::Row> departments(int n)
{
    // Department i gets n+1-i employees, so the first is the largest. For n = 60 the total is
    // 60·61/2 = 1830.
    QVector<StatQuery::Row> out;
    for (int i = 1; i <= n; ++i)
        out.append({QStringLiteral("\\\\总公司\\部门%1").arg(i), double(n + 1 - i)});
    return out;
}

} // namespace

// Slices are sorted by value, largest first. For 60 departments, the nine largest, 60 down to 52,
// are kept. The other 51 rows fold into one 其他 slice of 51+50+…+1 = 1326. With 9 + 1326 and 1830
// as the whole, the total matches.
void TestReminders::pieFolding_data()
{
    QTest::addColumn<QVector<StatQuery::Row>>("rows");
    QTest::addColumn<QStringList>("slices");   // label:value:rows
    QTest::addColumn<double>("total");
    QTest::newRow("few rows as they are") << statRows({{"本科", 5}, {"大专", 7}, {"硕士", 2}})
                                          << QStringList{"大专:7:1", "本科:5:1", "硕士:2:1"} << 14.0;
    QStringList sixty;
    for (int i = 1; i <= 9; ++i)
        sixty << QStringLiteral("\\\\总公司\\部门%1:%2:1").arg(i).arg(61 - i);
    sixty << QStringLiteral("其他:1326:51");   // 51 + 50 + … + 1
    QTest::newRow("60 departments") << departments(60) << sixty << 1830.0;
    // The three rows of 1 out of 153 fold into one 其他 with three rows. A single small row keeps
    // its own name.
    QTest::newRow("small shares fold") << statRows({{"A", 100}, {"B", 50}, {"C", 1}, {"D", 1}, {"E", 1}})
                                       << QStringList{"A:100:1", "B:50:1", "其他:3:3"} << 153.0;
    QTest::newRow("one small row keeps its name") << statRows({{"A", 100}, {"B", 50}, {"C", 1}})
                                                  << QStringList{"A:100:1", "B:50:1", "C:1:1"} << 151.0;
    // Zero and negative rows get no slice, and the total is only what the slices hold, 5+3 = 8.
    QTest::newRow("no angle, no slice") << statRows({{"A", 5}, {"零", 0}, {"负", -2}, {"B", 3}})
                                        << QStringList{"A:5:1", "B:3:1"} << 8.0;
    // A result row already named 其他 becomes an "other" slice, which the flag check below requires.
    QTest::newRow("a row named 其他 joins the rest") << statRows({{"A", 10}, {"其他", 4}, {"B", 6}})
                                                   << QStringList{"A:10:1", "B:6:1", "其他:4:1"} << 20.0;
    // Equal values keep the order the result gave them.
    QTest::newRow("ties in result order") << statRows({{"乙", 5}, {"甲", 5}, {"丙", 5}})
                                          << QStringList{"乙:5:1", "甲:5:1", "丙:5:1"} << 15.0;
    QTest::newRow("nothing") << statRows({}) << QStringList{} << 0.0;
    QTest::newRow("only zeros") << statRows({{"A", 0}}) << QStringList{} << 0.0;
}

// The pie shows at most ten slices and counts exactly what it shares out.
void TestReminders::pieFolding()
{
    QFETCH(QVector<StatQuery::Row>, rows);
    QFETCH(QStringList, slices);
    QFETCH(double, total);
    const StatPie::Folded folded = StatPie::fold(rows);
    QStringList got;
    double sum = 0;
    for (const StatPie::Slice &s : folded.slices) {
        got << QStringLiteral("%1:%2:%3").arg(s.label).arg(s.value).arg(s.rows);
        sum += s.value;
        // The other flag must be set exactly on the slice bearing the fold's label.
        QCOMPARE(s.other, s.label == StatPie::OtherLabel);
    }
    QCOMPARE(got, slices);
    QCOMPARE(folded.total, total);
    // The slices must add up to the reported total.
    QCOMPARE(sum, total);
    QVERIFY(folded.slices.size() <= 10);
}

void TestReminders::pieShortLabels_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("shown");
    // An empty label stays empty.
    QTest::newRow("plain texts") << QStringList{"本科", "大专", ""} << QStringList{"本科", "大专", ""};
    // The "\\\\" in the literal is two backslashes. A path shows only its last unit, without the
    // leading backslashes.
    QTest::newRow("unit of a path") << QStringList{"\\\\华北分公司\\销售部\\北京办事处", "\\\\总公司"}
                                    << QStringList{"北京办事处", "总公司"};
    // When last units collide, each grows by one level until it differs. A unique one stays short,
    // as 财务部 does.
    QTest::newRow("same unit in two branches")
        << QStringList{"\\\\华北分公司\\销售部", "\\\\华南分公司\\销售部", "\\\\总公司\\财务部"}
        << QStringList{"华北分公司\\销售部", "华南分公司\\销售部", "财务部"};
    // Here the paths differ only at the top, so both labels reach back to the first unit.
    QTest::newRow("same unit, same branch name")
        << QStringList{"\\\\甲\\一部\\销售", "\\\\乙\\一部\\销售"}
        << QStringList{"甲\\一部\\销售", "乙\\一部\\销售"};
}

void TestReminders::pieShortLabels()
{
    QFETCH(QStringList, labels);
    QTEST(StatPie::shortLabels(labels), "shown");
}

void TestReminders::pieLabelsNeverOverlap_data()
{
    // For the folded departments, the list holds the fold's slice values.
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<int>("shown");   // labels placed; -1: every one
    QVector<double> folded;
    for (const StatPie::Slice &s : StatPie::fold(departments(60)).slices)
        folded << s.value;
    QTest::newRow("60 departments, folded") << folded << QRectF(0, 30, 640, 400) << -1;
    QTest::newRow("40 equal slices") << QVector<double>(40, 1.0) << QRectF(0, 30, 640, 400) << -1;
    QVector<double> oneBig{500};
    oneBig += QVector<double>(16, 1.0);
    QTest::newRow("one large, many small on one side") << oneBig << QRectF(0, 30, 640, 400) << -1;
    // Only 120 high, so the radius is 120/2·0.62 = 37.2. Exactly twelve labels fit.
    QTest::newRow("too low for all") << QVector<double>(40, 1.0) << QRectF(0, 0, 640, 120) << 12;
}

// Labels stay inside the chart, beside the pie, never on one another; when
// the chart is too low for all, the larger slices keep theirs.
void TestReminders::pieLabelsNeverOverlap()
{
    QFETCH(QVector<double>, values);
    QFETCH(QRectF, bounds);
    QFETCH(int, shown);
    const QPointF centre = bounds.center();
    // For the 640 by 400 bounds, the centre is (320, 230) and the radius is 200·0.62 = 124.
    const qreal radius = std::min(bounds.width(), bounds.height()) / 2 * 0.62;
    double sum = 0;
    for (double v : values)
        sum += v;
    QVector<qreal> mids;
    QVector<QSizeF> sizes;
    double start = 0;
    for (double v : values) {
        // Each slice's middle angle in degrees. For 40 equal slices, the first is (0 + 0.5)/40·360
        // = 4.5.
        mids << (start + v / 2) / sum * 360;
        start += v;
        // Every label gets the same 90 by 17 size.
        sizes << QSizeF(90, 17);
    }
    const QVector<StatPie::Label> labels = StatPie::placeLabels(centre, radius, mids, sizes, bounds);
    QCOMPARE(labels.size(), values.size());
    QVector<QRectF> placed;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const StatPie::Label &l = labels.at(i);
        // A null rectangle means no room was found for that label, and it is skipped.
        if (l.rect.isNull())
            continue;
        QVERIFY2(bounds.contains(l.rect), qPrintable(QString::number(i)));
        // A right-side label must lie wholly right of the pie, a left-side one wholly left.
        if (l.right)
            QVERIFY(l.rect.left() > centre.x() + radius);
        else
            QVERIFY(l.rect.right() < centre.x() - radius);
        // The leader's rim point lies on the circle, compared with QCOMPARE's fuzzy check on
        // qreal.
        QCOMPARE(QLineF(centre, l.rim).length(), radius);
        for (const QRectF &other : std::as_const(placed))
            QVERIFY2(!l.rect.intersects(other), qPrintable(QString::number(i)));
        placed << l.rect;
    }
    QCOMPARE(int(placed.size()), shown < 0 ? int(values.size()) : shown);
    // The first slice, the largest in the folded case, always keeps its label.
    QVERIFY(!labels.first().rect.isNull());
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
