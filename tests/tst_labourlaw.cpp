// The dates and checks the labour law sets: the statutory retirement date
// (in C++ and in the statements that list it), the open-ended contract and
// probation checks, the retirement and unsigned-contract reminders, the
// start-up pop-up of the lists due, and the upgrade that brings the columns.
#include "admin/codecategories.h"
#include "admin/codelistmodel.h"
#include "admin/tfrmcodeman.h"
#include "base/nodate.h"
#include "base/retirement.h"
#include "db/retirementsql.h"
#include "db/tdmdata.h"
#include "db/upgradesteps.h"
#include "db/writetransaction.h"
#include "events/eventeditor.h"
#include "events/eventmanwindow.h"
#include "events/eventmember.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/contractlaw.h"
#include "personnel/employeelistquery.h"
#include "personnel/employeerecord.h"
#include "personnel/tfrmempedit.h"
#include "stats/contractreminder.h"
#include "stats/tfrmhtawokegl.h"
#include "testdatabase.h"
#include "widgets/datebox.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QRadioButton>

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(RetirementCategory)

namespace {

using SR = RetirementCategory;

QVariant dateOrNull(const char *text)
{
    return text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType::fromType<QString>());
}

struct Emp {
    const char *code;
    const char *birth = nullptr;
    const char *sex = "男";
    const char *txlb = "";
    const char *begin = nullptr;
    const char *endDate = nullptr;
    bool resigned = false;
};

bool addEmployee(const TestDatabase &t, const Emp &e)
{
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_birthDay,F_sex,F_txlb,F_beginDate,F_endDate,"
                                          "F_useFlag) values(:c,:n,:b,:s,:tx,:bg,:e,:u)"),
                           {{QStringLiteral(":c"), QString::fromUtf8(e.code)},
                            {QStringLiteral(":n"), QStringLiteral("张") + QString::fromUtf8(e.code)},
                            {QStringLiteral(":b"), dateOrNull(e.birth)},
                            {QStringLiteral(":s"), QString::fromUtf8(e.sex)},
                            {QStringLiteral(":tx"), QString::fromUtf8(e.txlb)},
                            {QStringLiteral(":bg"), dateOrNull(e.begin)},
                            {QStringLiteral(":e"), dateOrNull(e.endDate)},
                            {QStringLiteral(":u"), e.resigned}},
                           &why);
    if (!ok)
        qWarning() << why;
    return ok;
}

qint64 idOf(const TestDatabase &t, const char *code)
{
    return t.scalar(QStringLiteral("select F_ID from t_Employee where F_code = :c"),
                    {{QStringLiteral(":c"), QString::fromUtf8(code)}})
        .toLongLong();
}

bool addContract(const TestDatabase &t, qint64 empId, const QString &type, const char *begin, const char *end,
                 bool void_ = false)
{
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_HTrec(F_empID,F_HTtype,F_beginDate,F_endDate,F_useFlag) "
                                          "values(:e,:t,:b,:d,:u)"),
                           {{QStringLiteral(":e"), empId},
                            {QStringLiteral(":t"), type},
                            {QStringLiteral(":b"), dateOrNull(begin)},
                            {QStringLiteral(":d"), dateOrNull(end)},
                            {QStringLiteral(":u"), void_}},
                           &why);
    if (!ok)
        qWarning() << why;
    return ok;
}

// Every row of a reminder list, as "code|field" for the fields asked.
QStringList listed(const TestDatabase &t, const ListQuery &q, const QString &field)
{
    SqlPageModel m;
    m.setDatabase(t.db());
    if (!m.setQuery(q))
        return {QStringLiteral("failed: ") + m.lastError().text()};
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QString v = m.value(r, field).toString();
        if (field.contains(QStringLiteral("Date"), Qt::CaseInsensitive))
            v = DateText(m.value(r, field));
        out << m.value(r, QStringLiteral("F_code")).toString() + u'|' + v;
    }
    return out;
}

// "F 2020-01-01 2022-12-31, O 2023-01-01 -": kind letter (F fixed-term, O
// open-ended, P probation, X other), start, end ("-" none).
QVector<ContractLaw::Contract> contracts(const QString &text)
{
    QVector<ContractLaw::Contract> out;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = part.trimmed().split(u' ');
        ContractLaw::Contract c;
        const QChar k = f.value(0).at(0);
        c.kind = k == u'F' ? ContractKind::FixedTerm
                 : k == u'O' ? ContractKind::OpenEnded
                 : k == u'P' ? ContractKind::Probation
                             : ContractKind::Other;
        c.begin = QDate::fromString(f.value(1), Qt::ISODate);
        c.end = QDate::fromString(f.value(2), Qt::ISODate);
        out << c;
    }
    return out;
}

} // namespace

class TestLabourLaw : public QObject
{
    Q_OBJECT
private slots:
    void retirementDate_data();
    void retirementDate();
    void retirementCategory_data();
    void retirementCategory();
    void retirementInStatements_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void retirementInStatements();

    void openEndedDue_data();
    void openEndedDue();
    void probationLimit_data();
    void probationLimit();
    void probationTooLong_data();
    void probationTooLong();
    void contractQuestions_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void contractQuestions();

    void retirementReminder_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void retirementReminder();
    void unsignedReminder_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void unsignedReminder();
    void startupShowsListsWithRows_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void startupShowsListsWithRows();

    void upgradeFillsCategoriesAndKinds_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void upgradeFillsCategoriesAndKinds();

    void editorShowsRetirementDate();
    void contractTypesMarked_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void contractTypesMarked();
    void optionWindowOffersMarks();
    void contractEditorAsksFirst();
    void employeeListsShowRetirementDate_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void employeeListsShowRetirementDate();
    void reminderWindowKeepsEachListsSettings();
};

void TestLabourLaw::retirementDate_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<RetirementCategory>("category");
    QTest::addColumn<QDate>("retires");
    QTest::addColumn<QString>("age");

    auto row = [](const char *name, QDate birth, SR c, QDate retires, const char *age) {
        QTest::newRow(name) << birth << c << retires << QString::fromUtf8(age);
    };
    // Men: 60 raised to 63, a month per four months of birth from January 1965.
    row("man before 2025", {1964, 12, 15}, SR::Man, {2024, 12, 15}, "60岁");
    row("man first month", {1965, 1, 10}, SR::Man, {2025, 2, 10}, "60岁1个月");
    row("man end of first step", {1965, 4, 30}, SR::Man, {2025, 5, 30}, "60岁1个月");
    row("man second step", {1965, 5, 1}, SR::Man, {2025, 7, 1}, "60岁2个月");
    row("man 1966-01", {1966, 1, 20}, SR::Man, {2026, 5, 20}, "60岁4个月");
    row("man middle", {1970, 6, 15}, SR::Man, {2031, 11, 15}, "61岁5个月");
    row("man last delayed month", {1976, 8, 31}, SR::Man, {2039, 7, 31}, "62岁11个月");
    row("man reaches 63", {1976, 9, 1}, SR::Man, {2039, 9, 1}, "63岁");
    row("man after the cap", {1990, 3, 3}, SR::Man, {2053, 3, 3}, "63岁");
    // Women cadres: 55 raised to 58, a month per four months from January 1970.
    row("cadre before 2025", {1969, 12, 31}, SR::WomanCadre, {2024, 12, 31}, "55岁");
    row("cadre first month, 31st into February", {1970, 1, 31}, SR::WomanCadre, {2025, 2, 28}, "55岁1个月");
    row("cadre middle", {1975, 1, 1}, SR::WomanCadre, {2031, 5, 1}, "56岁4个月");
    row("cadre last delayed month", {1981, 8, 15}, SR::WomanCadre, {2039, 7, 15}, "57岁11个月");
    row("cadre reaches 58", {1981, 9, 15}, SR::WomanCadre, {2039, 9, 15}, "58岁");
    // Women workers: 50 raised to 55, a month per two months from January 1975.
    row("worker before 2025", {1974, 12, 1}, SR::WomanWorker, {2024, 12, 1}, "50岁");
    row("worker first month", {1975, 1, 15}, SR::WomanWorker, {2025, 2, 15}, "50岁1个月");
    row("worker second step", {1975, 3, 15}, SR::WomanWorker, {2025, 5, 15}, "50岁2个月");
    row("worker middle", {1980, 1, 10}, SR::WomanWorker, {2032, 8, 10}, "52岁7个月");
    row("worker last delayed month, 31st into September", {1984, 10, 31}, SR::WomanWorker, {2039, 9, 30}, "54岁11个月");
    row("worker reaches 55", {1984, 11, 5}, SR::WomanWorker, {2039, 11, 5}, "55岁");
    // 29 February: the last day of February when the year has none.
    row("29 Feb man, leap retirement year", {1964, 2, 29}, SR::Man, {2024, 2, 29}, "60岁");
    row("29 Feb man after the cap", {1980, 2, 29}, SR::Man, {2043, 2, 28}, "63岁");
    row("29 Feb cadre after the cap", {1984, 2, 29}, SR::WomanCadre, {2042, 2, 28}, "58岁");
    row("29 Feb worker after the cap", {1988, 2, 29}, SR::WomanWorker, {2043, 2, 28}, "55岁");
    // No birth date: no retirement date, no age.
    row("no-date value", NoDate, SR::Man, QDate(), "");
    row("invalid date", QDate(), SR::WomanWorker, QDate(), "");
}

void TestLabourLaw::retirementDate()
{
    QFETCH(QDate, birth);
    QFETCH(RetirementCategory, category);
    QFETCH(QDate, retires);
    QFETCH(QString, age);
    QCOMPARE(StatutoryRetirement::date(birth, category), retires);
    QCOMPARE(StatutoryRetirement::ageText(StatutoryRetirement::ageMonths(birth, category)), age);
}

void TestLabourLaw::retirementCategory_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<RetirementCategory>("womanDefault");
    QTest::addColumn<QString>("effective");   // empty: none

    QTest::newRow("stored wins over sex") << "女干部(原55岁)" << "男" << SR::WomanWorker << "女干部(原55岁)";
    QTest::newRow("man by sex") << "" << "男" << SR::WomanCadre << "男职工";
    QTest::newRow("woman by the site default") << "" << "女" << SR::WomanCadre << "女干部(原55岁)";
    QTest::newRow("unknown text, woman") << "干部" << "女" << SR::WomanWorker << "女职工(原50岁)";
    QTest::newRow("a man's category is no women's default") << "" << "女" << SR::Man << "女职工(原50岁)";
    QTest::newRow("neither known") << "" << "" << SR::WomanWorker << "";
}

void TestLabourLaw::retirementCategory()
{
    QFETCH(QString, stored);
    QFETCH(QString, sex);
    QFETCH(RetirementCategory, womanDefault);
    QFETCH(QString, effective);
    const std::optional<RetirementCategory> c = StatutoryRetirement::effectiveCategory(stored, sex, womanDefault);
    QCOMPARE(c ? StatutoryRetirement::categoryText(*c) : QString(), effective);
}

// The statements compute the same date as the C++ rule, the day clamped the
// same way, on both engines; a woman without a stored category follows the
// option list's default, and no birth date or no sex gives no date.
void TestLabourLaw::retirementInStatements()
{
    OPEN_TEST_DATABASE(t);
    struct Case {
        const char *birth;
        const char *sex;
        const char *txlb;
    };
    const Case cases[] = {
        {"1964-12-15", "男", "男职工"},         {"1965-01-31", "男", "男职工"},         {"1965-05-01", "男", "男职工"},
        {"1970-06-15", "男", "男职工"},         {"1976-08-31", "男", "男职工"},         {"1980-02-29", "男", "男职工"},
        {"1970-01-31", "女", "女干部(原55岁)"}, {"1981-08-15", "女", "女干部(原55岁)"}, {"1984-02-29", "女", "女干部(原55岁)"},
        {"1975-03-15", "女", "女职工(原50岁)"}, {"1984-10-31", "女", "女职工(原50岁)"}, {"1988-02-29", "女", "女职工(原50岁)"},
        {"1999-12-31", "男", ""},               {"1976-01-31", "女", ""},               {"1976-01-31", "", ""},
        {"1900-08-14", "男", "男职工"},
    };
    // The site counts its women as cadres.
    QVERIFY_SQL(t, QStringLiteral("update t_code set F_name = '女干部(原55岁)' where F_type = 'nvtxlb'"));
    QCOMPARE(RetirementSql::womanDefault(t.db()), SR::WomanCadre);
    int n = 0;
    for (const Case &c : cases) {
        const QByteArray code = QByteArray::number(++n);
        QVERIFY(addEmployee(t, {code.constData(), c.birth, c.sex, c.txlb}));
    }
    const QStringList got = t.rows(QStringLiteral("select F_code, %1 from t_Employee order by F_ID")
                                       .arg(t.dialect().dateText(RetirementSql::dateExpression(t.dialect()))));
    QStringList expected;
    n = 0;
    for (const Case &c : cases) {
        const std::optional<RetirementCategory> category = StatutoryRetirement::effectiveCategory(
            QString::fromUtf8(c.txlb), QString::fromUtf8(c.sex), SR::WomanCadre);
        const QDate d = category ? StatutoryRetirement::date(QDate::fromString(QString::fromLatin1(c.birth), Qt::ISODate), *category)
                                 : QDate();
        expected << QString::number(++n) + u'|' + d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    QCOMPARE(got, expected);
}

void TestLabourLaw::openEndedDue_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QDate>("hired");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<bool>("due");

    const QDate begin(2025, 1, 1);
    QTest::newRow("first contract") << "" << QDate(2024, 1, 1) << begin << false;
    QTest::newRow("one fixed-term") << "F 2022-01-01 2024-12-31" << QDate(2022, 1, 1) << begin << false;
    QTest::newRow("two fixed-term") << "F 2020-01-01 2022-12-31, F 2023-01-01 2024-12-31" << QDate(2020, 1, 1) << begin << true;
    QTest::newRow("in any order") << "F 2023-01-01 2024-12-31, F 2020-01-01 2022-12-31" << QDate() << begin << true;
    QTest::newRow("latest is open-ended")
        << "F 2018-01-01 2019-12-31, F 2020-01-01 2021-12-31, O 2022-01-01 -" << QDate(2018, 1, 1) << begin << false;
    QTest::newRow("open-ended, then two fixed-term")
        << "O 2016-01-01 -, F 2020-01-01 2022-12-31, F 2023-01-01 2024-12-31" << QDate(2016, 1, 1) << begin << true;
    QTest::newRow("probations and other agreements do not count")
        << "F 2020-01-01 2022-12-31, P 2023-01-01 2023-02-28, X 2023-01-01 2024-12-31" << QDate(2020, 1, 1) << begin << false;
    QTest::newRow("between two fixed-term ones, probations ignored")
        << "F 2020-01-01 2022-12-31, P 2020-01-01 2020-02-29, F 2023-01-01 2024-12-31" << QDate(2020, 1, 1) << begin << true;
    QTest::newRow("a contract starting later is not earlier")
        << "F 2020-01-01 2022-12-31, F 2026-01-01 2028-12-31" << QDate(2020, 1, 1) << begin << false;
    QTest::newRow("ten years to the day") << "" << QDate(2015, 1, 1) << begin << true;
    QTest::newRow("a day short of ten years") << "F 2015-01-02 2024-12-31" << QDate(2015, 1, 2) << begin << false;
}

void TestLabourLaw::openEndedDue()
{
    QFETCH(QString, earlier);
    QFETCH(QDate, hired);
    QFETCH(QDate, begin);
    QFETCH(bool, due);
    QCOMPARE(ContractLaw::openEndedDue(contracts(earlier), hired, begin), due);
}

void TestLabourLaw::probationLimit_data()
{
    QTest::addColumn<QString>("contract");
    QTest::addColumn<int>("months");

    QTest::newRow("under three months: none") << "F 2025-01-01 2025-03-30" << 0;
    QTest::newRow("three months") << "F 2025-01-01 2025-03-31" << 1;
    QTest::newRow("a day under a year") << "F 2025-01-01 2025-12-30" << 1;
    QTest::newRow("one year") << "F 2025-01-01 2025-12-31" << 2;
    QTest::newRow("a day under three years") << "F 2025-01-01 2027-12-30" << 2;
    QTest::newRow("three years") << "F 2025-01-01 2027-12-31" << 6;
    QTest::newRow("open-ended") << "O 2025-01-01 -" << 6;
    QTest::newRow("fixed-term without an end") << "F 2025-01-01 -" << 6;
    QTest::newRow("no start: not known") << "F - 2027-12-31" << -1;
}

void TestLabourLaw::probationLimit()
{
    QFETCH(QString, contract);
    QFETCH(int, months);
    QCOMPARE(ContractLaw::probationLimitMonths(contracts(contract).first()), months);
}

void TestLabourLaw::probationTooLong_data()
{
    QTest::addColumn<QString>("probation");
    QTest::addColumn<QString>("contract");
    QTest::addColumn<bool>("tooLong");

    QTest::newRow("two months in a two-year contract") << "P 2025-01-01 2025-02-28" << "F 2025-01-01 2026-12-31" << false;
    QTest::newRow("a day over two months") << "P 2025-01-01 2025-03-01" << "F 2025-01-01 2026-12-31" << true;
    QTest::newRow("one month in a six-month contract") << "P 2025-03-15 2025-04-14" << "F 2025-03-15 2025-09-14" << false;
    QTest::newRow("six weeks in a six-month contract") << "P 2025-03-15 2025-04-25" << "F 2025-03-15 2025-09-14" << true;
    QTest::newRow("any probation in a two-month contract") << "P 2025-01-01 2025-01-10" << "F 2025-01-01 2025-02-28" << true;
    QTest::newRow("six months, open-ended") << "P 2025-01-01 2025-06-30" << "O 2025-01-01 -" << false;
    QTest::newRow("over six months, open-ended") << "P 2025-01-01 2025-07-01" << "O 2025-01-01 -" << true;
    QTest::newRow("probation without an end: not judged") << "P 2025-01-01 -" << "F 2025-01-01 2025-02-28" << false;
}

void TestLabourLaw::probationTooLong()
{
    QFETCH(QString, probation);
    QFETCH(QString, contract);
    QFETCH(bool, tooLong);
    QCOMPARE(ContractLaw::probationTooLong(contracts(probation).first(), contracts(contract).first()), tooLong);
}

// What the editors ask before saving, from the stored contracts and the kinds
// the option list gives the contract types.
void TestLabourLaw::contractQuestions()
{
    OPEN_TEST_DATABASE(t);
    const QString fixed = QStringLiteral("固定期限劳动合同");
    const QString open = QStringLiteral("无固定期限劳动合同");
    const QString probation = QStringLiteral("试用期协议");
    QVERIFY(addEmployee(t, {"two", "1990-01-01", "男", "男职工", "2019-01-01"}));
    QVERIFY(addEmployee(t, {"one", "1990-01-01", "男", "男职工", "2022-01-01"}));
    QVERIFY(addEmployee(t, {"record", "1990-01-01", "男", "男职工", "2025-01-01"}));
    const qint64 two = idOf(t, "two"), one = idOf(t, "one"), record = idOf(t, "record");
    QVERIFY(addContract(t, two, fixed, "2019-01-01", "2021-12-31"));
    QVERIFY(addContract(t, two, fixed, "2022-01-01", "2024-12-31"));
    QVERIFY(addContract(t, one, fixed, "2022-01-01", "2024-12-31"));
    QVERIFY(addContract(t, one, fixed, "2019-01-01", "2021-12-31", true));   // void: no contract
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_QDdate = '2025-01-01', F_endDate = '2025-09-30' where F_code = 'record'"));
    const qint64 second = t.scalar(QStringLiteral("select max(F_ID) from t_HTrec where F_empID = :e"), {{QStringLiteral(":e"), two}})
                              .toLongLong();
    const QString probation2 = ContractLaw::probationQuestion(2);

    auto ask = [&](qint64 emp, qint64 rec, const QString &type, const char *b, const char *e) {
        return ContractLaw::question(t.db(), emp, rec, type, dateOrNull(b), dateOrNull(e));
    };
    QCOMPARE(ask(two, 0, fixed, "2025-01-01", "2027-12-31"), ContractLaw::OpenEndedQuestion);
    QCOMPARE(ask(two, 0, open, "2025-01-01", nullptr), QString());        // the open-ended one itself
    QCOMPARE(ask(two, second, fixed, "2022-01-01", "2024-12-31"), QString());   // a change, not a new contract
    QCOMPARE(ask(one, 0, fixed, "2025-01-01", "2027-12-31"), QString());   // the void one does not count
    QCOMPARE(ask(two, 0, QStringLiteral("劳务合同"), "2025-01-01", "2027-12-31"), QString());   // unmarked type
    // A type the operator marks as fixed-term, in another letter case.
    QVERIFY_SQL(t, QStringLiteral("insert into t_code(F_type,F_name,F_kind) values('httype','Fixed','固定期限')"));
    QCOMPARE(ask(two, 0, QStringLiteral("FIXED"), "2025-01-01", "2027-12-31"), ContractLaw::OpenEndedQuestion);
    // Ten years of service alone.
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_beginDate = '2012-01-01' where F_code = 'one'"));
    QCOMPARE(ask(one, 0, fixed, "2025-01-01", "2027-12-31"), ContractLaw::OpenEndedQuestion);

    // Probation against the contract that covers its start (three years: six months).
    QCOMPARE(ask(two, 0, probation, "2022-01-01", "2022-06-30"), QString());
    QCOMPARE(ask(two, 0, probation, "2022-01-01", "2022-07-15"), ContractLaw::probationQuestion(6));
    // No contract record covers it: the employee record's contract (nine months: one month).
    QCOMPARE(ask(record, 0, probation, "2025-01-01", "2025-01-31"), QString());
    QCOMPARE(ask(record, 0, probation, "2025-01-01", "2025-03-31"), ContractLaw::probationQuestion(1));
    // Nothing to judge by: no question.
    QCOMPARE(ask(record, 0, probation, "2026-01-01", "2026-12-31"), QString());
    QVERIFY(probation2.contains(QStringLiteral("两个月")));
    QVERIFY(ContractLaw::probationQuestion(0).contains(QStringLiteral("不得约定试用期")));
}

// 退休提醒 lists the working employees whose statutory date falls in the
// range, soonest first, with the category a woman without one gets by default.
void TestLabourLaw::retirementReminder()
{
    OPEN_TEST_DATABASE(t);
    const QDate today(2026, 5, 10);
    const Emp people[] = {
        {"due", "1966-03-20", "男", "男职工"},                  // 60y4m: 2026-07-20
        {"past", "1965-12-01", "男", "男职工"},                 // 2026-03-01, already past
        {"later", "1966-06-01", "男", "男职工"},                // 2026-11-01
        {"worker", "1976-01-05", "女", "女职工(原50岁)"},       // 50y7m: 2026-08-05
        {"cadre", "1976-01-05", "女", "女干部(原55岁)"},        // 2031
        {"resigned", "1966-03-20", "男", "男职工", nullptr, nullptr, true},
        {"nocat", "1976-01-06", "女", ""},                      // the default: a worker, 2026-08-06
        {"edge", "1976-01-08", "女", "女职工(原50岁)"},         // 2026-08-08, the range's last day
        {"nobirth", nullptr, "男", "男职工"},
    };
    for (const Emp &e : people)
        QVERIFY(addEmployee(t, e));
    const QDate to = today.addDays(90);
    QCOMPARE(to, QDate(2026, 8, 8));
    const ListQuery q = ContractReminder::list(ContractReminder::Retirement, today, to, t.dialect());
    QCOMPARE(listed(t, q, QStringLiteral("F_txDate")),
             QStringList({"due|2026-07-20", "worker|2026-08-05", "nocat|2026-08-06", "edge|2026-08-08"}));
    QCOMPARE(listed(t, q, QStringLiteral("F_num")), QStringList({"due|71", "worker|87", "nocat|88", "edge|90"}));
    QCOMPARE(listed(t, q, QStringLiteral("F_txlb")).at(2), QStringLiteral("nocat|女职工(原50岁)"));
}

// 未签劳动合同: working employees hired more than a month ago with no
// contract in force today, longest-waiting first, with the days since hire.
void TestLabourLaw::unsignedReminder()
{
    OPEN_TEST_DATABASE(t);
    const QDate today(2026, 5, 10);
    const Emp people[] = {
        {"none", "1990-01-01", "男", "男职工", "2026-01-05"},
        {"month", "1990-01-01", "男", "男职工", "2026-04-10"},     // exactly one month: not yet
        {"edge", "1990-01-01", "男", "男职工", "2026-04-09"},      // one month and a day
        {"signed", "1990-01-01", "男", "男职工", "2025-01-01"},
        {"expired", "1990-01-01", "男", "男职工", "2023-01-01"},
        {"void", "1990-01-01", "男", "男职工", "2024-01-01"},
        {"record", "1990-01-01", "男", "男职工", "2024-01-01", "2026-12-31"},
        {"recordPast", "1990-01-01", "男", "男职工", "2024-02-01", "2026-05-09"},
        {"open", "1990-01-01", "男", "男职工", "2020-01-01"},
        {"resigned", "1990-01-01", "男", "男职工", "2020-01-01", nullptr, true},
        {"nohire", "1990-01-01", "男", "男职工"},
        {"endsToday", "1990-01-01", "男", "男职工", "2021-01-01"},
    };
    for (const Emp &e : people)
        QVERIFY(addEmployee(t, e));
    const QString fixed = QStringLiteral("固定期限劳动合同");
    QVERIFY(addContract(t, idOf(t, "signed"), fixed, "2025-01-01", "2027-12-31"));
    QVERIFY(addContract(t, idOf(t, "expired"), fixed, "2023-01-01", "2026-01-01"));
    QVERIFY(addContract(t, idOf(t, "void"), fixed, "2024-01-01", "2027-12-31", true));
    QVERIFY(addContract(t, idOf(t, "open"), QStringLiteral("无固定期限劳动合同"), "2020-01-01", "1900-08-14"));
    QVERIFY(addContract(t, idOf(t, "endsToday"), fixed, "2021-01-01", "2026-05-10"));

    const ListQuery q = ContractReminder::list(ContractReminder::Unsigned, today, today, t.dialect());
    QCOMPARE(listed(t, q, QStringLiteral("F_num")),
             QStringList({"expired|1225", "void|860", "recordPast|829", "none|125", "edge|31"}));
}

// The start-up window shows a line for each list that has rows and none for
// an empty one; with nothing due anywhere it does not stay open.
void TestLabourLaw::startupShowsListsWithRows()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    MessageSpy spy;
    QWidget main;
    const QDate today(2026, 5, 10);
    const QVector<TfrmHTawokeGL::DueList> lists{
        {ContractReminder::AllDue, 30}, {ContractReminder::Retirement, 90}, {ContractReminder::Unsigned, 0}};

    QVERIFY(addEmployee(t, {"young", "1995-01-01", "男", "男职工", "2026-05-01"}));
    QVERIFY(TfrmHTawokeGL::PopUp(&dm, &main, lists, today) == nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.findChildren<TfrmHTawokeGL *>().isEmpty());

    QVERIFY(addEmployee(t, {"due", "1966-03-20", "男", "男职工", nullptr}));
    TfrmHTawokeGL *w = TfrmHTawokeGL::PopUp(&dm, &main, lists, today);
    QVERIFY(w);
    QCOMPARE(w->dueLines(), QStringList({"退休提醒（1）"}));
    QCOMPARE(w->kind(), int(ContractReminder::Retirement));
    QCOMPARE(w->QryTable()->rowCount(), 1);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(addEmployee(t, {"waiting", "1990-01-01", "女", "", "2026-01-05"}));
    QVERIFY(addEmployee(t, {"expiring", "1990-01-01", "男", "男职工", "2026-01-05", "2026-05-20"}));
    w = TfrmHTawokeGL::PopUp(&dm, &main, lists, today);
    QVERIFY(w);
    QCOMPARE(w->dueLines(), QStringList({"全部到期项目（1）", "退休提醒（1）", "未签劳动合同（1）"}));
    QCOMPARE(w->kind(), int(ContractReminder::AllDue));
    w->showDueList(ContractReminder::Unsigned);
    QCOMPARE(w->kind(), int(ContractReminder::Unsigned));
    QCOMPARE(w->QryTable()->rowCount(), 1);
    QCOMPARE(w->QryTable()->value(0, QStringLiteral("F_code")).toString(), QStringLiteral("waiting"));
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("lblNote"))->isVisibleTo(w));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Only the lists asked for are looked at.
    w = TfrmHTawokeGL::PopUp(&dm, &main, {{ContractReminder::Unsigned, 0}}, today);
    QVERIFY(w);
    QCOMPARE(w->dueLines(), QStringList({"未签劳动合同（1）"}));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(spy.messages().isEmpty());
}

// A database from before the retirement category and the contract kinds gets
// both: categories by sex, the women's default list, kinds by the types' names.
void TestLabourLaw::upgradeFillsCategoriesAndKinds()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(addEmployee(t, {"m", "1970-01-01", "男"}));
    QVERIFY(addEmployee(t, {"f", "1975-01-01", "女"}));
    QVERIFY(addEmployee(t, {"x", "1975-01-01", ""}));
    QVERIFY_SQL(t, QStringLiteral("delete from t_code where F_type = 'nvtxlb'"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_code(F_type,F_name) values('httype','三年固定期限合同')"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_code(F_type,F_name) values('httype','新员工试用合同')"));
    QVERIFY_SQL(t, QStringLiteral("alter table t_Employee drop column F_txlb"));
    QVERIFY_SQL(t, QStringLiteral("alter table t_code drop column F_kind"));

    QString why;
    QVERIFY2(WriteTransaction::run(t.db(), [](WriteTransaction &tx) { return UpgradeSteps::to8(tx); }, &why), qPrintable(why));

    QCOMPARE(t.rows(QStringLiteral("select F_code, coalesce(F_txlb,'') from t_Employee order by F_code")),
             QStringList({"f|女职工(原50岁)", "m|男职工", "x|"}));
    QCOMPARE(t.column(QStringLiteral("select F_name from t_code where F_type = 'nvtxlb'")), QStringList({"女职工(原50岁)"}));
    QStringList kinds = t.rows(QStringLiteral("select F_name, F_kind from t_code where F_type = 'httype' and F_kind <> ''"));
    kinds.sort();
    QStringList expected{"三年固定期限合同|固定期限", "固定期限劳动合同|固定期限", "无固定期限劳动合同|无固定期限",
                         "新员工试用合同|试用期", "试用期协议|试用期"};
    expected.sort();
    QCOMPARE(kinds, expected);

    // Run again over what it made (or over a database made new): nothing is
    // added twice, and what the clerk set since stays.
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_txlb = '女干部(原55岁)' where F_code = 'f'"));
    QVERIFY_SQL(t, QStringLiteral("update t_code set F_kind = '' where F_name = '试用期协议'"));
    QVERIFY_SQL(t, QStringLiteral("update t_code set F_kind = '固定期限' where F_name = '新员工试用合同'"));
    QVERIFY2(WriteTransaction::run(t.db(), [](WriteTransaction &tx) { return UpgradeSteps::to8(tx); }, &why), qPrintable(why));
    QCOMPARE(t.rows(QStringLiteral("select F_code, coalesce(F_txlb,'') from t_Employee order by F_code")),
             QStringList({"f|女干部(原55岁)", "m|男职工", "x|"}));
    QCOMPARE(t.column(QStringLiteral("select F_kind from t_code where F_name = '新员工试用合同'")), QStringList({"固定期限"}));
    QCOMPARE(t.column(QStringLiteral("select F_kind from t_code where F_name = '试用期协议'")), QStringList({"试用期"}));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_code where F_type = 'nvtxlb'")).toInt(), 1);
}

// The employee editor: the category follows the sex (a woman the option
// list's default, a women's category once chosen kept), the date follows
// birth date and category, and both reach the record that is saved.
void TestLabourLaw::editorShowsRetirementDate()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY_SQL(t, QStringLiteral("update t_code set F_name = '女干部(原55岁)' where F_type = 'nvtxlb'"));
    QVERIFY(addEmployee(t, {"stored", "1975-03-15", "女", "女职工(原50岁)"}));
    QVERIFY(addEmployee(t, {"bare", "1975-03-15", "女", ""}));
    TdmData dm;
    MessageSpy spy;

    TfrmEmpEdit e(&dm);
    e.prepare(0);
    auto *category = e.findChild<QComboBox *>(QStringLiteral("cbbTXlb"));
    auto *retires = e.findChild<QLineEdit *>(QStringLiteral("edtTXdate"));
    auto *birth = e.findChild<DateBox *>(QStringLiteral("dtpBirthday"));
    auto *woman = e.findChild<QRadioButton *>(QStringLiteral("RadioGroup1_1"));
    auto *man = e.findChild<QRadioButton *>(QStringLiteral("RadioGroup1_0"));
    QVERIFY(category && retires && birth && woman && man);
    QVERIFY(retires->isReadOnly());
    QCOMPARE(category->currentText(), QStringLiteral("男职工"));
    QCOMPARE(retires->text(), QString());   // no birth date yet

    birth->setDate(QDate(1966, 1, 20));
    birth->setChecked(true);
    QCOMPARE(retires->text(), QStringLiteral("2026-05-20"));
    QCOMPARE(retires->toolTip(), QStringLiteral("60岁4个月"));
    woman->setChecked(true);
    QCOMPARE(category->currentText(), QStringLiteral("女干部(原55岁)"));
    QCOMPARE(retires->text(), QStringLiteral("2021-01-20"));
    category->setCurrentText(QStringLiteral("女职工(原50岁)"));
    QCOMPARE(retires->text(), QStringLiteral("2016-01-20"));
    QCOMPARE(e.record().text(QStringLiteral("F_txlb")), QStringLiteral("女职工(原50岁)"));
    man->setChecked(true);
    woman->setChecked(true);   // back to a woman: the default again, the choice was a man's
    QCOMPARE(category->currentText(), QStringLiteral("女干部(原55岁)"));

    // A stored category shows as stored; a record without one by its sex.
    TfrmEmpEdit stored(&dm);
    stored.setSource({[&] { return idOf(t, "stored"); }, {}, {}});
    stored.prepare(1);
    QCOMPARE(stored.findChild<QComboBox *>(QStringLiteral("cbbTXlb"))->currentText(), QStringLiteral("女职工(原50岁)"));
    QCOMPARE(stored.findChild<QLineEdit *>(QStringLiteral("edtTXdate"))->text(), QStringLiteral("2025-05-15"));
    TfrmEmpEdit bare(&dm);
    bare.setSource({[&] { return idOf(t, "bare"); }, {}, {}});
    bare.prepare(1);
    QCOMPARE(bare.findChild<QComboBox *>(QStringLiteral("cbbTXlb"))->currentText(), QStringLiteral("女干部(原55岁)"));
    QCOMPARE(bare.findChild<QLineEdit *>(QStringLiteral("edtTXdate"))->text(), QStringLiteral("2031-07-15"));
    QVERIFY(spy.messages().isEmpty());
}

// The option list marks each contract type; only the category's marks are
// taken, and only where the category has marks.
void TestLabourLaw::contractTypesMarked()
{
    OPEN_TEST_DATABASE(t);
    const CodeCategory *httype = nullptr;
    for (const CodeCategory &c : CodeCategories()) {
        if (c.type == QLatin1String("httype"))
            httype = &c;
        else
            QVERIFY2(c.kinds.isEmpty(), qPrintable(c.type));
    }
    QVERIFY(httype);
    // The marks are the ones the checks read.
    QCOMPARE(httype->kinds, ContractLaw::kindTexts());

    CodeListModel m;
    m.setDatabase(t.db());
    QVERIFY(m.load(QStringLiteral("httype")));
    m.setKinds(httype->kinds);
    m.setEditable(true);
    auto rowOf = [&m](const QString &name) {
        for (int r = 0; r < m.rowCount(); ++r) {
            if (m.name(r) == name)
                return r;
        }
        return -1;
    };
    QCOMPARE(m.kind(rowOf(QStringLiteral("固定期限劳动合同"))), QStringLiteral("固定期限"));
    QCOMPARE(m.kind(rowOf(QStringLiteral("试用期协议"))), QStringLiteral("试用期"));
    const int labour = rowOf(QStringLiteral("劳务合同"));
    QVERIFY(labour >= 0);
    QVERIFY(!m.setData(m.index(labour, CodeListModel::KindColumn), QStringLiteral("长期")));
    QVERIFY(m.setData(m.index(labour, CodeListModel::KindColumn), QStringLiteral("固定期限")));
    QVERIFY(m.hasPendingChanges());
    const int added = m.appendEntry();
    QVERIFY(m.setData(m.index(added, CodeListModel::NameColumn), QStringLiteral("三个月试用")));
    QVERIFY(m.setData(m.index(added, CodeListModel::KindColumn), QStringLiteral("试用期")));
    QVERIFY2(m.submitAll(), qPrintable(m.lastError()));
    QCOMPARE(t.column(QStringLiteral("select F_kind from t_code where F_type = 'httype' and F_name in ('劳务合同','三个月试用') "
                                     "order by F_ID")),
             QStringList({"固定期限", "试用期"}));
    // The new mark counts at once: a third contract of that type is asked about.
    QVERIFY(addEmployee(t, {"e", "1990-01-01", "男", "男职工", "2019-01-01"}));
    QVERIFY(addContract(t, idOf(t, "e"), QStringLiteral("劳务合同"), "2019-01-01", "2021-12-31"));
    QVERIFY(addContract(t, idOf(t, "e"), QStringLiteral("劳务合同"), "2022-01-01", "2024-12-31"));
    QCOMPARE(ContractLaw::question(t.db(), idOf(t, "e"), 0, QStringLiteral("劳务合同"), QStringLiteral("2025-01-01"),
                                   QStringLiteral("2027-12-31")),
             ContractLaw::OpenEndedQuestion);

    // A category without marks keeps its kind column shut.
    QVERIFY(m.load(QStringLiteral("duty")));
    m.setKinds({});
    m.setEditable(true);
    QVERIFY(m.rowCount() > 0);
    QVERIFY(!(m.flags(m.index(0, CodeListModel::KindColumn)) & Qt::ItemIsEditable));
    QVERIFY(m.flags(m.index(0, CodeListModel::NameColumn)) & Qt::ItemIsEditable);
}

// The option window shows the 合同性质 column on the contract types' tab only,
// its cells chosen from the marks.
void TestLabourLaw::optionWindowOffersMarks()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TdmData dm;
    TFrmCodeMan w(&dm);
    auto *grid = w.findChild<DataGrid *>(QStringLiteral("DBGridEh1"));
    QVERIFY(grid);
    QCOMPARE(grid->columns().size(), 1);
    int httype = -1;
    for (int i = 0; i < CodeCategories().size(); ++i) {
        if (CodeCategories()[i].type == QLatin1String("httype"))
            httype = i;
    }
    w.PageControl1Change(httype);
    QCOMPARE(grid->columns().size(), 2);
    QCOMPARE(grid->columns().at(1).caption, QStringLiteral("合同性质"));
    QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(1);
    QVERIFY(delegate);
    std::unique_ptr<QWidget> editor(delegate->createEditor(grid->viewport(), QStyleOptionViewItem(), grid->model()->index(0, 1)));
    auto *box = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(box);
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    QCOMPARE(offered, ContractLaw::kindTexts());
    w.PageControl1Change(0);
    QCOMPARE(grid->columns().size(), 1);
    QVERIFY(!grid->itemDelegateForColumn(1));
}

// The contract editor asks before a third fixed-term contract: "no" saves
// nothing, "yes" saves it; a question is style 1.
void TestLabourLaw::contractEditorAsksFirst()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(addEmployee(t, {"1001", "1990-01-01", "男", "男职工", "2019-01-01"}));
    const QString fixed = QStringLiteral("固定期限劳动合同");
    QVERIFY(addContract(t, idOf(t, "1001"), fixed, "2019-01-01", "2021-12-31"));
    QVERIFY(addContract(t, idOf(t, "1001"), fixed, "2022-01-01", "2024-12-31"));
    TdmData dm;
    MessageSpy spy;
    EventManWindow w(*EventMembers::find(QStringLiteral("HT")), &dm);
    w.FormShow();
    EventEditor editor(w.member(), w, &dm, &w);
    editor.SetEditMode(0);
    editor.LoadFields();
    editor.findChild<QLineEdit *>(QStringLiteral("cbeCode"))->setText(QStringLiteral("1001"));
    editor.findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(QStringLiteral("张1001"));
    editor.findChild<QComboBox *>(QStringLiteral("cbbHTtype"))->setCurrentText(fixed);
    auto *begin = editor.findChild<DateBox *>(QStringLiteral("dtpBeginDate"));
    auto *end = editor.findChild<DateBox *>(QStringLiteral("dtpEndDate"));
    begin->setDate(QDate(2025, 1, 1));
    begin->setChecked(true);
    end->setDate(QDate(2027, 12, 31));
    end->setChecked(true);
    editor.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(false);

    spy.answer(MessNo);
    QVERIFY(!editor.Button1Click());
    QCOMPARE(spy.texts(), QStringList{ContractLaw::OpenEndedQuestion});
    QCOMPARE(spy.lastStyle(), int(MessQuestion));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_HTrec")).toInt(), 2);
    spy.clear();
    spy.answer(MessYes);
    QVERIFY(editor.Button1Click());
    QCOMPARE(spy.texts(), QStringList{ContractLaw::OpenEndedQuestion});
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_HTrec")).toInt(), 3);
}

// The two labour-law lists in the reminder window: the retirement list looks
// its own number of days ahead, the unsigned list is as of one day with the
// law beside it, and each list's start-up setting is written on closing.
void TestLabourLaw::reminderWindowKeepsEachListsSettings()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(addEmployee(t, {"due", "1966-03-20", "男", "男职工"}));
    TdmData dm;
    MessageSpy spy;
    const QDate today(2026, 5, 10);
    const QString set = QStringLiteral("set");
    dm.config().WriteInteger(set, TfrmHTawokeGL::RetirementDaysKey, 75);
    {
        TfrmHTawokeGL w(&dm, nullptr, today);
        w.FormShow();
        auto *from = w.findChild<QDateEdit *>(QStringLiteral("dtpFromDate"));
        auto *to = w.findChild<QDateEdit *>(QStringLiteral("dtpToDate"));
        auto *startup = w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        auto *days = w.findChild<QSpinBox *>(QStringLiteral("rseDays"));
        QCOMPARE(to->date(), QDate(2026, 6, 10));
        w.setKind(ContractReminder::Retirement);
        QCOMPARE(from->date(), today);
        QCOMPARE(to->date(), today.addDays(75));
        QCOMPARE(days->value(), 75);
        QCOMPARE(w.QryTable()->rowCount(), 1);
        QCOMPARE(w.QryTable()->value(0, QStringLiteral("F_code")).toString(), QStringLiteral("due"));
        startup->setChecked(true);
        days->setValue(120);
        w.setKind(ContractReminder::Unsigned);
        QVERIFY(!startup->isChecked());
        QVERIFY(days->isHidden());
        QVERIFY(to->isHidden());
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("lblNote"))->text().contains(QStringLiteral("第八十二条")));
        w.setKind(ContractReminder::AllDue);
        QCOMPARE(to->date(), QDate(2026, 6, 10));
        QVERIFY(!startup->isChecked());
        w.FormClose();
    }
    QVERIFY(dm.config().ReadBool(set, TfrmHTawokeGL::RetirementFlagKey, false));
    QCOMPARE(dm.config().ReadInteger(set, TfrmHTawokeGL::RetirementDaysKey, 0), 120);
    QVERIFY(!dm.config().ReadBool(set, TfrmHTawokeGL::UnsignedFlagKey, true));
    QVERIFY(!dm.config().ReadBool(set, TfrmHTawokeGL::StartupFlagKey, true));
    QVERIFY(spy.messages().isEmpty());
}

// The main list and the employee query read the retirement date with every
// row, and sort by it.
void TestLabourLaw::employeeListsShowRetirementDate()
{
    OPEN_TEST_DATABASE(t);
    QVERIFY(addEmployee(t, {"m", "1966-01-20", "男", "男职工"}));      // 2026-05-20
    QVERIFY(addEmployee(t, {"w", "1975-03-15", "女", ""}));            // default worker: 2025-05-15
    QVERIFY(addEmployee(t, {"n", nullptr, "男", "男职工"}));           // none
    const GridColumns defaults = EmployeeListQuery::defaultColumns();
    QStringList hidden;
    for (const GridColumn &c : defaults) {
        if (!c.visible)
            hidden << c.field + u'|' + c.caption;
    }
    QCOMPARE(hidden, QStringList({"F_txlb|退休类别", "F_txDate|法定退休日期"}));

    for (const ListQuery &q : {EmployeeListQuery::compose(t.dialect(), EmployeeListQuery::Filter{}),
                               EmployeeListQuery::compose(t.dialect(), EmployeeListQuery::Conditions{})}) {
        SqlPageModel m;
        m.setDatabase(t.db());
        QVERIFY2(m.setQuery(q), qPrintable(m.lastError().text()));
        QVERIFY(m.sortByField(QStringLiteral("F_txDate"), Qt::AscendingOrder));
        QStringList rows;
        for (int r = 0; r < m.rowCount(); ++r)
            rows << m.value(r, QStringLiteral("F_code")).toString() + u'|' + DateText(m.value(r, QStringLiteral("F_txDate")));
        // No date sorts first on SQLite, last on PostgreSQL: compared apart.
        rows.sort();
        QCOMPARE(rows, QStringList({"m|2026-05-20", "n|", "w|2025-05-15"}));
    }
}

QTEST_MAIN(TestLabourLaw)
#include "tst_labourlaw.moc"
