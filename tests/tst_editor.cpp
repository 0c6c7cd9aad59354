// The employee editor's record and save rules, identity numbers and the
// picker's list statement; the editor, photo viewer and picker windows driven
// through their controls. Whatever reads or writes runs once per engine.
#include "app/identitynumber.h"
#include "app/nodate.h"
#include "app/tdmdata.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/employeepickerquery.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "testdatabase.h"

#include <QSqlQuery>
#include <QTest>

namespace {

#define OPEN_DB(t)                                                                                           \
    QFETCH(DbEngine, engine);                                                                                \
    TestDatabase t(engine);                                                                                  \
    if (!t.ok())                                                                                             \
        QFAIL(qPrintable(t.error()));                                                                        \
    TdmData dm

const QString Root = QStringLiteral("\\\\总公司");

// 总公司 > 财务部 (> 会计组), 财务部二组; employees E01 王明 (财务部), E02 李四
// (会计组), E03 王五 (财务部二组), E04 赵六 (resigned, 总公司).
bool loadFixture(const TestDatabase &t)
{
    const QList<std::tuple<const char *, const char *, QString>> depts = {
        {"001", "总公司", Root},
        {"001001", "财务部", Root + QStringLiteral("\\财务部")},
        {"001001001", "会计组", Root + QStringLiteral("\\财务部\\会计组")},
        {"001002", "财务部二组", Root + QStringLiteral("\\财务部二组")},
    };
    for (const auto &[code, name, path] : depts) {
        if (!t.exec(QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(:c,:n,:p,'dept')"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)}, {QStringLiteral(":n"), QString::fromUtf8(name)}, {QStringLiteral(":p"), path}}))
            return false;
    }
    const QList<std::tuple<const char *, const char *, QString, bool>> emps = {
        {"E01", "王明", Root + QStringLiteral("\\财务部"), false},
        {"E02", "李四", Root + QStringLiteral("\\财务部\\会计组"), false},
        {"E03", "王五", Root + QStringLiteral("\\财务部二组"), false},
        {"E04", "赵六", Root, true},
    };
    for (const auto &[code, name, dept, resigned] : emps) {
        if (!t.exec(QStringLiteral("insert into t_employee(F_code,F_name,F_dept,F_sex,F_duty,F_useFlag,F_birthDay,F_LZdate) "
                                   "values(:c,:n,:d,'男','会计',:u,'1900-08-14','1900-08-14')"),
                    {{QStringLiteral(":c"), QString::fromLatin1(code)}, {QStringLiteral(":n"), QString::fromUtf8(name)},
                     {QStringLiteral(":d"), dept}, {QStringLiteral(":u"), resigned}}))
            return false;
    }
    return true;
}

qint64 idOf(const TestDatabase &t, const QString &code)
{
    return t.scalar(QStringLiteral("select F_ID from t_employee where F_code = :c"), {{QStringLiteral(":c"), code}}).toLongLong();
}

EmployeeRecord newRecord(const QString &code, const QString &name)
{
    EmployeeRecord r;
    r.setText(QStringLiteral("F_code"), code);
    r.setText(QStringLiteral("F_name"), name);
    r.setText(QStringLiteral("F_sex"), QStringLiteral("男"));
    return r;
}

QStringList pickedCodes(const TestDatabase &t, const EmployeePickerQuery::Filter &f)
{
    SqlPageModel m;
    m.setDatabase(t.db());
    if (!m.setQuery(EmployeePickerQuery::compose(f)))
        return {QStringLiteral("failed: ") + m.lastError().text()};
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, QStringLiteral("F_code")).toString();
    return out;
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void identityNumbers_data();
    void identityNumbers();
    void identityQuestions_data();
    void identityQuestions();

    void saveChecks_data();
    void saveChecks();
    void recordRoundTrip_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void recordRoundTrip();
    void failedSaveChangesNothing_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void failedSaveChangesNothing();
    void doubtedIdentityIsNotSaved();

    void pickerList_data();
    void pickerList();
};

void TestEditor::identityNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("sex");
    QTest::addColumn<bool>("widened");

    const QDate b(1990, 3, 1);
    const auto ok = [&](const char *name, const char *typed, int sex) {
        QTest::newRow(name) << QString::fromLatin1(typed) << int(IdentityNumber::NoProblem)
                            << QString::fromLatin1(typed).trimmed().toUpper() << b << sex << false;
    };
    // One valid number for every check character; the 17th digit gives the sex.
    ok("check 0", "110105199003010030", IdentityNumber::Male);
    ok("check 1", "110105199003010081", IdentityNumber::Female);
    ok("check 2", "110105199003010022", IdentityNumber::Female);
    ok("check 3", "110105199003010073", IdentityNumber::Male);
    ok("check 4", "110105199003010014", IdentityNumber::Male);
    ok("check 5", "110105199003010065", IdentityNumber::Female);
    ok("check 6", "110105199003010006", IdentityNumber::Female);
    ok("check 7", "110105199003010057", IdentityNumber::Male);
    ok("check 8", "110105199003010188", IdentityNumber::Female);
    ok("check 9", "110105199003010049", IdentityNumber::Female);
    ok("check X", "11010519900301009X", IdentityNumber::Male);
    QTest::newRow("lower-case x") << QStringLiteral("11010519491231002x") << int(IdentityNumber::NoProblem)
                                  << QStringLiteral("11010519491231002X") << QDate(1949, 12, 31) << int(IdentityNumber::Female) << false;
    QTest::newRow("blanks around") << QStringLiteral("  110105199003010030 ") << int(IdentityNumber::NoProblem)
                                   << QStringLiteral("110105199003010030") << b << int(IdentityNumber::Male) << false;
    QTest::newRow("15 digits widened") << QStringLiteral("110105491231002") << int(IdentityNumber::NoProblem)
                                       << QStringLiteral("11010519491231002X") << QDate(1949, 12, 31) << int(IdentityNumber::Female) << true;
    // A wrong check character still tells the birth date and sex.
    QTest::newRow("wrong check") << QStringLiteral("110105199003010031") << int(IdentityNumber::WrongCheck)
                                 << QStringLiteral("110105199003010031") << b << int(IdentityNumber::Male) << false;
    QTest::newRow("30 February") << QStringLiteral("110105199002300030") << int(IdentityNumber::ImpossibleDate)
                                 << QStringLiteral("110105199002300030") << QDate() << int(IdentityNumber::Male) << false;
    QTest::newRow("born tomorrow") << QStringLiteral("110105") + QDate::currentDate().addDays(1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0030")
                                   << int(IdentityNumber::ImpossibleDate)
                                   << QStringLiteral("110105") + QDate::currentDate().addDays(1).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0030")
                                   << QDate() << int(IdentityNumber::Male) << false;
    QTest::newRow("15 digits, month 13") << QStringLiteral("110105491331002") << int(IdentityNumber::ImpossibleDate)
                                         << IdentityNumber::widen(QStringLiteral("110105491331002")) << QDate() << int(IdentityNumber::Female) << true;
    QTest::newRow("17 characters") << QStringLiteral("11010519900301003") << int(IdentityNumber::WrongLength)
                                   << QStringLiteral("11010519900301003") << QDate() << int(IdentityNumber::Unknown) << false;
    QTest::newRow("X inside") << QStringLiteral("1101051990030100X0") << int(IdentityNumber::NotDigits)
                              << QStringLiteral("1101051990030100X0") << QDate() << int(IdentityNumber::Unknown) << false;
    QTest::newRow("blank") << QStringLiteral("   ") << int(IdentityNumber::Empty) << QString() << QDate() << int(IdentityNumber::Unknown) << false;
}

void TestEditor::identityNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, problem);
    QFETCH(QString, number);
    QFETCH(QDate, birth);
    QFETCH(int, sex);
    QFETCH(bool, widened);

    const IdentityNumber id = IdentityNumber::parse(typed);
    QCOMPARE(int(id.problem()), problem);
    QCOMPARE(id.isValid(), problem == IdentityNumber::NoProblem);
    QCOMPARE(id.problemText().isEmpty(), id.isValid());
    QCOMPARE(id.number(), number);
    QCOMPARE(id.birthDate(), birth);
    QCOMPARE(int(id.sex()), sex);
    QCOMPARE(id.wasWidened(), widened);
    if (id.isValid())
        QCOMPARE(IdentityNumber::checkCharacter(QStringView(id.number()).left(17)), id.number().at(17));
}

void TestEditor::identityQuestions_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QStringList>("questions");

    const QDate b(1990, 3, 1);
    QTest::newRow("empty") << QString() << b << QStringLiteral("男") << QStringList();
    QTest::newRow("agreeing") << QStringLiteral("110105199003010030") << b << QStringLiteral("男") << QStringList();
    QTest::newRow("no birth date in the box") << QStringLiteral("110105199003010030") << QDate() << QStringLiteral("男") << QStringList();
    QTest::newRow("wrong check") << QStringLiteral("110105199003010031") << b << QStringLiteral("男")
                                 << QStringList{QStringLiteral("身份证号的校验位不对（按前17位应为0），仍然保存吗？")};
    QTest::newRow("impossible date") << QStringLiteral("110105199002300030") << b << QStringLiteral("男")
                                     << QStringList{QStringLiteral("身份证号中的出生日期19900230不存在，仍然保存吗？")};
    QTest::newRow("birth and sex disagree") << QStringLiteral("110105199003010030") << QDate(1990, 3, 2) << QStringLiteral("女")
                                            << QStringList{QStringLiteral("身份证号中的出生日期是1990-03-01，与出生日期1990-03-02不符，仍然保存吗？"),
                                                           QStringLiteral("身份证号表明性别是男，与所选性别女不符，仍然保存吗？")};
}

void TestEditor::identityQuestions()
{
    QFETCH(QString, number);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    QFETCH(QStringList, questions);
    EmployeeRecord r = newRecord(QStringLiteral("E9"), QStringLiteral("某人"));
    r.setText(QStringLiteral("F_SFZcode"), number);
    r.setDate(QStringLiteral("F_birthDay"), birth);
    r.setText(QStringLiteral("F_sex"), sex);
    QCOMPARE(EmployeeSave::identityQuestions(r), questions);
}

void TestEditor::saveChecks_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("ownCode");   // empty: a new employee (new or copy)
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");        // to the repeated-name question
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");

    const QString repeatedName = EmployeeSave::nameRepeatedText(QStringLiteral("王明"));
    for (const auto &[suffix, engine] : {std::pair{"sqlite", DbEngine::Sqlite}, std::pair{"postgresql", DbEngine::PostgreSql}}) {
        if (engine == DbEngine::PostgreSql && !TestDatabase::postgresConfigured())
            continue;
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(name), QLatin1String(suffix)))) << engine; };
        row("copy keeps the code") << QString() << QStringLiteral("E01") << QStringLiteral("王明二") << int(MessNo)
                                   << int(EmployeeSave::CodeRepeated) << QStringList{EmployeeSave::CodeRepeatedText};
        row("code compared trimmed") << QString() << QStringLiteral(" E01 ") << QStringLiteral("新人") << int(MessNo)
                                     << int(EmployeeSave::CodeRepeated) << QStringList{EmployeeSave::CodeRepeatedText};
        row("copy with the code cleared") << QString() << QString() << QStringLiteral("王明二") << int(MessNo)
                                          << int(EmployeeSave::Saved) << QStringList();
        row("own code and name") << QStringLiteral("E01") << QStringLiteral("E01") << QStringLiteral("王明") << int(MessNo)
                                 << int(EmployeeSave::Saved) << QStringList();
        row("another's code on change") << QStringLiteral("E01") << QStringLiteral("E02") << QStringLiteral("王明") << int(MessNo)
                                        << int(EmployeeSave::CodeRepeated) << QStringList{EmployeeSave::CodeRepeatedText};
        row("repeated name, no: saved") << QString() << QStringLiteral("E05") << QStringLiteral("王明") << int(MessNo)
                                        << int(EmployeeSave::Saved) << QStringList{repeatedName};
        row("repeated name, yes: type again") << QString() << QStringLiteral("E05") << QStringLiteral("王明") << int(MessYes)
                                              << int(EmployeeSave::NameRepeated) << QStringList{repeatedName};
        row("another's name on change") << QStringLiteral("E02") << QStringLiteral("E02") << QStringLiteral("王明") << int(MessYes)
                                        << int(EmployeeSave::NameRepeated) << QStringList{repeatedName};
        row("blank name") << QString() << QStringLiteral("E05") << QStringLiteral("  ") << int(MessNo)
                          << int(EmployeeSave::NameMissing) << QStringList{EmployeeSave::NameMissingText};
        row("quotes stored as typed") << QString() << QStringLiteral("O'1") << QStringLiteral("O'Neil \"Jr\"") << int(MessNo)
                                      << int(EmployeeSave::Saved) << QStringList();
    }
}

void TestEditor::saveChecks()
{
    OPEN_DB(t);
    QVERIFY(loadFixture(t));
    QFETCH(QString, ownCode);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    QFETCH(QStringList, messages);

    MessageSpy spy;
    spy.answer(answer);
    EmployeeRecord r = newRecord(code, name);
    r.id = ownCode.isEmpty() ? 0 : idOf(t, ownCode);
    const int before = t.scalar(QStringLiteral("select count(*) from t_employee")).toInt();
    const EmployeeSave::Result result = EmployeeSave::save(t.db(), r);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(spy.texts(), messages);
    const int after = t.scalar(QStringLiteral("select count(*) from t_employee")).toInt();
    QCOMPARE(after, before + (outcome == EmployeeSave::Saved && r.id == 0 ? 1 : 0));
    if (outcome == EmployeeSave::Saved) {
        QVERIFY(result.id > 0);
        QCOMPARE(t.scalar(QStringLiteral("select F_code from t_employee where F_ID = :id"), {{QStringLiteral(":id"), result.id}}).toString(), code.trimmed());
        QCOMPARE(t.scalar(QStringLiteral("select F_name from t_employee where F_ID = :id"), {{QStringLiteral(":id"), result.id}}).toString(), name.trimmed());
    }
}

void TestEditor::recordRoundTrip()
{
    OPEN_DB(t);
    EmployeeRecord r = newRecord(QStringLiteral("E10"), QStringLiteral("张三"));
    r.setText(QStringLiteral("F_mem1"), QStringLiteral("  第一行\n第二行  "));
    r.setText(QStringLiteral("F_dept"), Root + QStringLiteral("\\财务部"));
    r.setDate(QStringLiteral("F_beginDate"), QDate(2020, 5, 6));
    r.setUseFlag(true);
    r.setText(QStringLiteral("F_LZtype"), QStringLiteral("辞职"));
    r.setDate(QStringLiteral("F_LZdate"), QDate(2024, 1, 31));
    r.setSalary(12345.6789);
    r.setPhoto(QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 24), QStringLiteral("/home/clerk/照片/zhang.jpg"));
    MessageSpy spy;
    const EmployeeSave::Result saved = EmployeeSave::save(t.db(), r);
    QCOMPARE(int(saved.outcome), int(EmployeeSave::Saved));

    // Every unticked date is stored as the no-date value ...
    for (const char *column : {"F_birthDay", "F_biyeDate", "F_QDdate", "F_endDate"}) {
        const QVariant stored = t.scalar(QStringLiteral("select %1 from t_employee where F_ID = :id").arg(QLatin1String(column)),
                                         {{QStringLiteral(":id"), saved.id}});
        QCOMPARE(DateText(stored), QStringLiteral("1900-08-14"));
    }
    QCOMPARE(t.scalar(QStringLiteral("select F_imagePath from t_employee where F_ID = :id"), {{QStringLiteral(":id"), saved.id}}).toString(),
             QStringLiteral("zhang.jpg"));

    // ... and reads back as no date; everything else as it was saved.
    const std::optional<EmployeeRecord> back = EmployeeRecord::read(t.db(), saved.id);
    QVERIFY(back);
    QVERIFY(back->date(QStringLiteral("F_birthDay")).isNull());
    QVERIFY(back->date(QStringLiteral("F_endDate")).isNull());
    QCOMPARE(back->date(QStringLiteral("F_beginDate")), QDate(2020, 5, 6));
    QCOMPARE(back->date(QStringLiteral("F_LZdate")), QDate(2024, 1, 31));
    QCOMPARE(back->text(QStringLiteral("F_mem1")), QStringLiteral("  第一行\n第二行  "));
    QCOMPARE(back->text(QStringLiteral("F_dept")), Root + QStringLiteral("\\财务部"));
    QCOMPARE(back->text(QStringLiteral("F_LZtype")), QStringLiteral("辞职"));
    QVERIFY(back->useFlag());
    QCOMPARE(back->salary().value_or(0), 12345.6789);
    QCOMPARE(back->image(), r.image());
    QCOMPARE(back->imagePath(), QStringLiteral("zhang.jpg"));

    // Changing it back: no salary and no photo are stored as nothing.
    EmployeeRecord changed = *back;
    changed.setSalary(std::nullopt);
    changed.setPhoto({}, {});
    QCOMPARE(int(EmployeeSave::save(t.db(), changed).outcome), int(EmployeeSave::Saved));
    QVERIFY(t.scalar(QStringLiteral("select F_gongZI from t_employee where F_ID = :id"), {{QStringLiteral(":id"), saved.id}}).isNull());
    QVERIFY(t.scalar(QStringLiteral("select F_EmpImage from t_employee where F_ID = :id"), {{QStringLiteral(":id"), saved.id}}).isNull());
    QVERIFY(spy.texts().isEmpty());
}

void TestEditor::failedSaveChangesNothing()
{
    OPEN_DB(t);
    QVERIFY(loadFixture(t));
    MessageSpy spy;
    const qint64 id = idOf(t, QStringLiteral("E01"));
    std::optional<EmployeeRecord> r = EmployeeRecord::read(t.db(), id);
    QVERIFY(r);
    // A department path beyond the column's 50 characters is refused by the engine.
    r->setText(QStringLiteral("F_duty"), QStringLiteral("经理"));
    r->setText(QStringLiteral("F_dept"), Root + QStringLiteral("\\") + QString(60, u'部'));
    const EmployeeSave::Result result = EmployeeSave::save(t.db(), *r);
    QCOMPARE(int(result.outcome), int(EmployeeSave::Failed));
    QCOMPARE(spy.texts(), QStringList{EmployeeSave::FailedText});
    QCOMPARE(spy.lastStyle(), int(MessError));
    QCOMPARE(t.scalar(QStringLiteral("select F_duty from t_employee where F_ID = :id"), {{QStringLiteral(":id"), id}}).toString(),
             QStringLiteral("会计"));

    // A changed employee that another workstation deleted meanwhile is not reported as saved.
    std::optional<EmployeeRecord> gone = EmployeeRecord::read(t.db(), id);
    gone->id = idOf(t, QStringLiteral("E03")) + 1000;
    gone->setText(QStringLiteral("F_code"), QStringLiteral("E99"));
    gone->setText(QStringLiteral("F_name"), QStringLiteral("无名"));
    QCOMPARE(int(EmployeeSave::save(t.db(), *gone).outcome), int(EmployeeSave::Failed));
}

void TestEditor::doubtedIdentityIsNotSaved()
{
    TestDatabase t;
    QVERIFY(t.ok());
    MessageSpy spy;
    EmployeeRecord r = newRecord(QStringLiteral("E20"), QStringLiteral("钱七"));
    r.setText(QStringLiteral("F_SFZcode"), QStringLiteral("110105199003010031"));
    spy.answer(MessNo);
    QCOMPARE(int(EmployeeSave::save(t.db(), r).outcome), int(EmployeeSave::IdentityDoubted));
    QCOMPARE(spy.lastStyle(), int(MessQuestion));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
    // A clerk who knows better saves it anyway.
    spy.answer(MessYes);
    QCOMPARE(int(EmployeeSave::save(t.db(), r).outcome), int(EmployeeSave::Saved));
    QCOMPARE(t.scalar(QStringLiteral("select F_SFZcode from t_employee")).toString(), QStringLiteral("110105199003010031"));
}

void TestEditor::pickerList_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("duty");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QStringList>("codes");
    for (const auto &[suffix, engine] : {std::pair{"sqlite", DbEngine::Sqlite}, std::pair{"postgresql", DbEngine::PostgreSql}}) {
        if (engine == DbEngine::PostgreSql && !TestDatabase::postgresConfigured())
            continue;
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(name), QLatin1String(suffix)))) << engine; };
        row("root: every working employee") << QString() << QString() << QString() << QString() << QStringList{"E01", "E02", "E03"};
        row("a department and those below") << QString() << QString() << QString() << Root + QStringLiteral("\\财务部") << QStringList{"E01", "E02"};
        row("code prefix, any case") << QStringLiteral("e0") << QString() << QString() << QString() << QStringList{"E01", "E02", "E03"};
        row("code prefix narrows") << QStringLiteral(" E02 ") << QString() << QString() << QString() << QStringList{"E02"};
        row("name contains") << QString() << QStringLiteral("王") << QString() << QString() << QStringList{"E01", "E03"};
        row("duty prefix") << QString() << QString() << QStringLiteral("会") << QString() << QStringList{"E01", "E02", "E03"};
        row("a typed quote is text") << QStringLiteral("E'") << QString() << QString() << QString() << QStringList();
        row("a typed percent is text") << QString() << QStringLiteral("%") << QString() << QString() << QStringList();
    }
}

void TestEditor::pickerList()
{
    OPEN_DB(t);
    QVERIFY(loadFixture(t));
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, duty);
    QFETCH(QString, dept);
    QFETCH(QStringList, codes);
    QCOMPARE(pickedCodes(t, {code, name, duty, dept}), codes);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
