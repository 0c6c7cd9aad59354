// The employee editor's record and save rules, identity numbers and the
// picker's list statement; the editor, photo viewer and picker windows driven
// through their controls. Whatever reads or writes runs once per engine.
#include "access/tfrmlimitgl.h"
#include "admin/tfrmuserinfo.h"
#include "base/identitynumber.h"
#include "base/nodate.h"
#include "db/schema.h"
#include "db/tdmdata.h"
#include "events/eventeditor.h"
#include "events/eventmanwindow.h"
#include "events/eventmember.h"
#include "events/tdlgempbx.h"
#include "events/tdlgemplz.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "personnel/employeebrowser.h"
#include "personnel/employeeeditorcommands.h"
#include "personnel/employeephoto.h"
#include "personnel/employeepickerquery.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "personnel/history/historymembers.h"
#include "personnel/history/tfrmhistoryedit.h"
#include "personnel/tdlgempxz.h"
#include "personnel/tfrmempedit.h"
#include "personnel/tfrmimagedisp.h"
#include "personnel/tfrmmain.h"
#include "rowtexts.h"
#include "testdatabase.h"
#include "widgets/chooseredit.h"
#include "widgets/datebox.h"
#include "widgets/desktop.h"
#include "widgets/employeepicker.h"
#include "widgets/filedialogs.h"
#include "widgets/modal.h"

#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QToolButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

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
    if (!m.setQuery(EmployeePickerQuery::compose(t.dialect(), f)))
        return {QStringLiteral("failed: ") + m.lastError().text()};
    return RowTexts(m, {QStringLiteral("F_code")});
}

template <typename T = QWidget>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

QLineEdit *edit(QWidget *w, const char *name)
{
    return child<QLineEdit>(w, name);
}

QString checkedText(QWidget *w, const char *group)
{
    for (QRadioButton *r : child(w, group)->findChildren<QRadioButton *>()) {
        if (r->isChecked())
            return r->text();
    }
    return {};
}

// Answers every modal window with a function of it, restoring the previous answer afterwards.
struct Modal {
    ModalHandler previous;
    explicit Modal(std::function<void(QDialog *)> body)
    {
        previous = SetModalHandler([body](QDialog *d) {
            body(d);
            return d->result();
        });
    }
    ~Modal() { SetModalHandler(previous); }
};

// An editor over one employee, as the main window would open it.
struct EditorOn {
    TfrmEmpEdit editor;
    qint64 id;
    QList<qint64> saved;
    EditorOn(TdmData *dm, qint64 employee) : editor(dm), id(employee)
    {
        editor.setSource({[this] { return id; }, {}, [this](qint64 savedId) { saved << savedId; }});
    }
};

// A picture with a recognisable left and right half.
QImage testPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QPainter p(&image);
    p.fillRect(w / 2, 0, w - w / 2, h, QColor(30, 30, 200));
    return image;
}

QString writePicture(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format)
{
    const QString path = dir.filePath(name);
    return image.save(path, format) ? path : QString();
}

bool nearColor(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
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
    void tooLongValuesNameTheirField_data();
    void tooLongValuesNameTheirField();
    void boxesTakeTheirColumnsLength_data();
    void boxesTakeTheirColumnsLength();
    void fileBoxBrowsesAndOpens_data();
    void fileBoxBrowsesAndOpens();
    void identityAskedWhenChanged_data();
    void identityAskedWhenChanged();

    void pickerList_data();
    void pickerList();

    void commandsOpenTheEditor();
    void newEmployeeBecomesCurrent();
    void refreshWithoutTheSavedRow();
    void copyMode();
    void changeLoadsAndNavigates();
    void leavingFields();
    void untickedDatesReadBackUnticked();
    void salaryBox();
    void salaryBoxRefusesNonsense_data();
    void salaryBoxRefusesNonsense();
    void identityFillsBirthAndSex();
    void identityRefillsWhatItFilled_data();
    void identityRefillsWhatItFilled();
    void copyClearsPersonalFields();
    void keysWalkAndSave();
    void photoRoundTrip();
    void photoKinds_data();
    void photoKinds();
    void viewerZoomAndStatus();
    void viewerPathRules();
    void viewerFullScreenKeepsTheRun_data();
    void viewerFullScreenKeepsTheRun();
    void viewerExport();
    void picker();
    void pickerAddsEmployee();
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
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *suffix = labelText.constData();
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
    });
}

void TestEditor::saveChecks()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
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
    r.version = t.scalar(QStringLiteral("select F_version from t_employee where F_ID = :id"), {{QStringLiteral(":id"), r.id}}).toLongLong();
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
    OPEN_TEST_DATABASE(t);
    TdmData dm;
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
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    QVERIFY(loadFixture(t));
    MessageSpy spy;
    const qint64 id = idOf(t, QStringLiteral("E01"));
    std::optional<EmployeeRecord> r = EmployeeRecord::read(t.db(), id);
    QVERIFY(r);
    // A department path beyond the column's 255 characters is refused by the engine.
    r->setText(QStringLiteral("F_duty"), QStringLiteral("经理"));
    r->setText(QStringLiteral("F_dept"), Root + QStringLiteral("\\") + QString(260, u'部'));
    const EmployeeSave::Result result = EmployeeSave::save(t.db(), *r);
    QCOMPARE(int(result.outcome), int(EmployeeSave::Failed));
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("“部门”太长，最多可输入255个字。")});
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

void TestEditor::tooLongValuesNameTheirField_data()
{
    // window: "employee", or the letter of an event kind.
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(name + u' ' + QString::fromLatin1(what))) << engine;
        };
        row("employee name") << "employee" << "edtname" << 200 << "“员工名称”太长，最多可输入50个字。";
        row("employee address") << "employee" << "edtAddress" << 300 << "“现居住地”太长，最多可输入255个字。";
        row("employee code") << "employee" << "edtcode" << 60 << "“员工编号”太长，最多可输入50个字。";
        row("training institution") << "PX" << "edtname" << 101 << "“培训机构”太长，最多可输入100个字。";
        row("training place") << "PX" << "edtaddress" << 300 << "“培训地点”太长，最多可输入255个字。";
    });
}

void TestEditor::tooLongValuesNameTheirField()
{
    // The engine refuses the value for its size and nothing is saved; the
    // message names the field instead of blaming the connection.
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(QString, message);
    QVERIFY(loadFixture(t));
    MessageSpy spy;
    // The box itself takes no more than its column holds; its limit is lifted
    // to see what the save says of a value that arrives some other way.
    const auto typeLong = [&](QWidget *form) {
        auto *line = form->findChild<QLineEdit *>(box);
        QVERIFY(line);
        line->setMaxLength(32767);
        line->setText(QString(length, u'长'));
    };
    if (window == u"employee") {
        TfrmEmpEdit w(&dm);
        edit(&w, "edtcode")->setText(QStringLiteral("E20"));
        edit(&w, "edtname")->setText(QStringLiteral("新人"));
        typeLong(&w);
        w.Button1Click();
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 4);
    } else {
        const EventMember &m = *EventMembers::find(window);
        EventManWindow list(m, &dm);
        list.FormShow();
        EventEditor w(list.member(), list, &dm, &list);
        w.SetEditMode(0);
        w.LoadFields();
        edit(&w, "cbeEmpCode")->setText(QStringLiteral("E01"));
        edit(&w, "edtEmpName")->setText(QStringLiteral("王明"));
        typeLong(&w);
        QVERIFY(!w.Button1Click());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(m.table)).toInt(), 0);
    }
    QCOMPARE(spy.texts(), QStringList{message});
    QCOMPARE(spy.lastStyle(), int(MessError));
}

void TestEditor::boxesTakeTheirColumnsLength_data()
{
    // window: "employee", an event kind's letter, "history" + a history page,
    // "company", "operator", "resignation" or "insurance".
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("employee name") << "employee" << "edtname" << "t_Employee" << "F_name";
    QTest::newRow("employee address") << "employee" << "edtAddress" << "t_Employee" << "F_address";
    QTest::newRow("employee identity number") << "employee" << "edtSFZcode" << "t_Employee" << "F_SFZcode";
    QTest::newRow("employee duty drop-down") << "employee" << "cbbduty" << "t_Employee" << "F_duty";
    QTest::newRow("employee department chooser") << "employee" << "cbeDept" << "t_Employee" << "F_dept";
    QTest::newRow("employee long text: no limit") << "employee" << "edtLZmem" << "t_Employee" << "F_LZmem";
    QTest::newRow("training institution") << "PX" << "edtname" << "t_PXrec" << "F_name";
    QTest::newRow("training course drop-down") << "PX" << "cbbKecheng" << "t_PXrec" << "F_kecheng";
    QTest::newRow("transfer file number") << "DD" << "edtDAcode" << "t_DDrec" << "F_DAcode";
    QTest::newRow("transfer approver drop-down") << "DD" << "cbbPZemp" << "t_DDrec" << "F_PZemp";
    QTest::newRow("work history company") << "history0" << "edtname" << "t_gongzuoJL" << "F_name";
    QTest::newRow("training history institution") << "history1" << "edtname" << "t_PXrec" << "F_name";
    QTest::newRow("company address") << "company" << "edtName" << "SysInfo" << "F_Name";
    QTest::newRow("operator name") << "operator" << "cbbName" << "OperList" << "F_Name";
    QTest::newRow("resignation file number") << "resignation" << "edtDAcode" << "t_Employee" << "F_DAcode";
    QTest::newRow("insurance card number") << "insurance" << "edtYibaoCode" << "t_Employee" << "F_yibaoCode";
}

void TestEditor::boxesTakeTheirColumnsLength()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, table);
    QFETCH(QString, column);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TdmData dm;
    MessageSpy spy;
    std::unique_ptr<EventManWindow> list;
    std::unique_ptr<QWidget> w;
    if (window == u"employee") {
        w = std::make_unique<TfrmEmpEdit>(&dm);
    } else if (window == u"company") {
        w = std::make_unique<TFrmUserInfo>(&dm);
    } else if (window == u"operator") {
        w = std::make_unique<TFrmLimitGl>(&dm);
    } else if (window == u"resignation") {
        w = std::make_unique<TDLGempLZ>();
    } else if (window == u"insurance") {
        w = std::make_unique<TDLGempBX>();
    } else if (window.startsWith(u"history")) {
        w = std::make_unique<TfrmHistoryEdit>(History::member(window.mid(7).toInt()), nullptr,
                                              [](const QString &) { return QVariant(); });
    } else {
        list = std::make_unique<EventManWindow>(*EventMembers::find(window), &dm);
        w = std::make_unique<EventEditor>(list->member(), *list, &dm, list.get());
    }
    QWidget *found = w->findChild<QWidget *>(box);
    QVERIFY2(found, qPrintable(box));
    auto *combo = qobject_cast<QComboBox *>(found);
    QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(found);
    QVERIFY(line);
    const ColumnDef *c = Schema::table(table)->column(column);
    QVERIFY(c);
    QCOMPARE(line->maxLength(), c->type == ColType::Text ? c->size : 32767);
}

void TestEditor::fileBoxBrowsesAndOpens_data()
{
    // window: an event kind's letter or "history" + a history page; browse:
    // the button that picks a file, empty for the box's own chooser button.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("open");
    QTest::newRow("contract event") << "HT" << "cbeFilePath" << "" << "SpeedButton3";
    QTest::newRow("contract history") << "history4" << "edtFilePath" << "btnBrowse" << "btnOpenFile";
}

void TestEditor::fileBoxBrowsesAndOpens()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, browse);
    QFETCH(QString, open);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TdmData dm;
    MessageSpy spy;
    std::unique_ptr<EventManWindow> list;
    std::unique_ptr<QWidget> w;
    if (window.startsWith(u"history")) {
        w = std::make_unique<TfrmHistoryEdit>(History::member(window.mid(7).toInt()), nullptr,
                                              [](const QString &) { return QVariant(); });
    } else {
        list = std::make_unique<EventManWindow>(*EventMembers::find(window), &dm);
        w = std::make_unique<EventEditor>(list->member(), *list, &dm, list.get());
    }
    auto *path = w->findChild<QLineEdit *>(box);
    auto *openButton = w->findChild<QAbstractButton *>(open);
    QVERIFY(path && openButton);

    // The picker starts in the folder of the name typed, and takes the whole
    // name chosen (files without an extension included).
    QString startFolder;
    QString filter;
    const OpenFileHandler previousPick = SetOpenFileHandler([&](QWidget *, const QString &, const QString &dir, const QString &f) {
        startFolder = dir;
        filter = f;
        return QStringLiteral("/srv/contracts/E01 合同");
    });
    path->setText(QStringLiteral("old/E01.doc"));
    if (browse.isEmpty()) {
        auto *chooser = qobject_cast<ChooserEdit *>(path);
        QVERIFY(chooser);
        chooser->chooseAction()->trigger();
    } else {
        auto *browseButton = w->findChild<QAbstractButton *>(browse);
        QVERIFY(browseButton);
        browseButton->click();
    }
    SetOpenFileHandler(previousPick);
    QCOMPARE(startFolder, QStringLiteral("old"));
    QVERIFY2(filter.endsWith(u"(*)"), qPrintable(filter));
    QCOMPARE(path->text(), QStringLiteral("/srv/contracts/E01 合同"));

    // 打开 hands the desktop an absolute name, and nothing for an empty box.
    QStringList opened;
    const Desktop::OpenHandler previousOpen = Desktop::setOpenHandler([&](const QString &file) {
        opened << file;
        return true;
    });
    openButton->click();
    path->setText(QStringLiteral(" relative/E02.doc "));
    openButton->click();
    path->setText(QStringLiteral("  "));
    openButton->click();
    Desktop::setOpenHandler(previousOpen);
    QCOMPARE(opened, (QStringList{QStringLiteral("/srv/contracts/E01 合同"), QDir::current().absoluteFilePath(QStringLiteral("relative/E02.doc"))}));
    QVERIFY(spy.texts().isEmpty());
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

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Women born 1990-03-01 (A, and A with a wrong check character) and men born
// 1980-01-01 (B).
const QString NumberA = QStringLiteral("110105199003010065");
const QString NumberAFaulty = QStringLiteral("110105199003010064");
const QString NumberB = QStringLiteral("110105198001010016");

} // namespace

void TestEditor::identityAskedWhenChanged_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("storedNumber");
    QTest::addColumn<QString>("storedSex");
    QTest::addColumn<QString>("number");   // as saved now
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QStringList>("questions");

    const QDate a(1990, 3, 1);
    const QString wrongCheck = QStringLiteral("身份证号的校验位不对（按前17位应为5），仍然保存吗？");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *suffix = labelText.constData();
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(name), QLatin1String(suffix)))) << engine;
        };
        row("faulty stored number saved again") << NumberAFaulty << S("女") << NumberAFaulty << a << S("女") << QStringList();
        row("faulty number typed anew") << NumberA << S("女") << NumberAFaulty << a << S("女") << QStringList{wrongCheck};
        row("faulty number changed to another") << QStringLiteral("110105199003010063") << S("女") << NumberAFaulty << a
                                                << S("女") << QStringList{wrongCheck};
        row("faulty number corrected") << NumberAFaulty << S("女") << NumberA << a << S("女") << QStringList();
        row("stored disagreement saved again") << NumberA << S("男") << NumberA << a << S("男") << QStringList();
        row("sex changed against the number") << NumberA << S("女") << NumberA << a << S("男")
                                              << QStringList{S("身份证号表明性别是女，与所选性别男不符，仍然保存吗？")};
        row("birth date changed against the number")
            << NumberA << S("女") << NumberA << QDate(1990, 3, 2) << S("女")
            << QStringList{S("身份证号中的出生日期是1990-03-01，与出生日期1990-03-02不符，仍然保存吗？")};
        // The editor saves an old 15-digit number widened: still the same number.
        row("stored 15-digit number saved widened") << QStringLiteral("110105900301006") << S("男")
                                                    << IdentityNumber::widen(QStringLiteral("110105900301006")) << a << S("男")
                                                    << QStringList();
    });
}

// An employee whose stored number is faulty, or disagrees with his record,
// is asked about it when the number (or what it disagrees with) is changed,
// not at every later save.
void TestEditor::identityAskedWhenChanged()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    QVERIFY(loadFixture(t));
    QFETCH(QString, storedNumber);
    QFETCH(QString, storedSex);
    QFETCH(QString, number);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    QFETCH(QStringList, questions);
    const qint64 id = idOf(t, QStringLiteral("E01"));
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_SFZcode = '%1', F_sex = '%2', F_birthDay = '1990-03-01' where F_ID = %3")
                       .arg(storedNumber, storedSex)
                       .arg(id));

    std::optional<EmployeeRecord> r = EmployeeRecord::read(t.db(), id);
    QVERIFY(r);
    r->setText(QStringLiteral("F_duty"), QStringLiteral("主管"));   // the change the clerk came for
    r->setText(QStringLiteral("F_SFZcode"), number);
    r->setDate(QStringLiteral("F_birthDay"), birth);
    r->setText(QStringLiteral("F_sex"), sex);
    MessageSpy spy;
    spy.answer(MessYes);
    const EmployeeSave::Result first = EmployeeSave::save(t.db(), *r);
    QCOMPARE(int(first.outcome), int(EmployeeSave::Saved));
    QCOMPARE(spy.texts(), questions);
    QCOMPARE(t.scalar(QStringLiteral("select F_duty from t_employee where F_ID = %1").arg(id)).toString(), QStringLiteral("主管"));
    // Saved once, asked no more (the editor goes on from the version it saved).
    r->version = first.version;
    spy.clear();
    QCOMPARE(int(EmployeeSave::save(t.db(), *r).outcome), int(EmployeeSave::Saved));
    QCOMPARE(spy.texts(), QStringList());
}

void TestEditor::pickerList_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("duty");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QStringList>("codes");
    TestDatabase::forEachEngine([&](const QString &label, DbEngine engine) {
        const QByteArray labelText = label.toLatin1();
        const char *suffix = labelText.constData();
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(name), QLatin1String(suffix)))) << engine; };
        row("root: every working employee") << QString() << QString() << QString() << QString() << QStringList{"E01", "E02", "E03"};
        row("a department and those below") << QString() << QString() << QString() << Root + QStringLiteral("\\财务部") << QStringList{"E01", "E02"};
        row("code prefix, any case") << QStringLiteral("e0") << QString() << QString() << QString() << QStringList{"E01", "E02", "E03"};
        row("code prefix narrows") << QStringLiteral(" E02 ") << QString() << QString() << QString() << QStringList{"E02"};
        row("name contains") << QString() << QStringLiteral("王") << QString() << QString() << QStringList{"E01", "E03"};
        row("duty prefix") << QString() << QString() << QStringLiteral("会") << QString() << QStringList{"E01", "E02", "E03"};
        row("a typed quote is text") << QStringLiteral("E'") << QString() << QString() << QString() << QStringList();
        row("a typed percent is text") << QString() << QStringLiteral("%") << QString() << QString() << QStringList();
    });
}

void TestEditor::pickerList()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    QVERIFY(loadFixture(t));
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, duty);
    QFETCH(QString, dept);
    QFETCH(QStringList, codes);
    QCOMPARE(pickedCodes(t, {code, name, duty, dept}), codes);
}


namespace {

// The main window with the editor's commands, on the fixture's employees.
struct MainFixture {
    TestDatabase t;
    TdmData dm;
    std::unique_ptr<TFrmMain> main;
    MainFixture()
    {
        if (!t.ok() || !loadFixture(t))
            return;
        main = std::make_unique<TFrmMain>(&dm);
        ConnectEmployeeEditorCommands(main.get(), &dm);
        main->FormShow();
    }
    QString current() const { return main->currentEmployeeValue(QStringLiteral("F_code")).toString(); }
};

void fillAndSave(QDialog *d, const QString &code, const QString &name, bool more)
{
    edit(d, "edtcode")->setText(code);
    edit(d, "edtname")->setText(name);
    child<QCheckBox>(d, "CheckBox1")->setChecked(more);
    static_cast<TfrmEmpEdit *>(d)->Button1Click();
}

} // namespace

void TestEditor::commandsOpenTheEditor()
{
    MainFixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    QStringList seen;
    {
        Modal m([&](QDialog *d) {
            seen << QStringList{d->windowTitle(), edit(d, "edtcode")->text(), edit(d, "cbeDept")->text(),
                                child(d, "CheckBox1")->isHidden() ? QStringLiteral("-") : QStringLiteral("连续新增"),
                                child(d, "DBNavigator1")->isHidden() ? QStringLiteral("-") : QStringLiteral("nav")}
                        .join(u'|');
            d->reject();
        });
        f.main->action(QStringLiteral("Action201"))->trigger();
        f.main->action(QStringLiteral("Action202"))->trigger();
        DataGrid *grid = f.main->employeeGrid();
        emit grid->doubleClicked(grid->model()->index(0, 0));
        f.main->action(QStringLiteral("Action32"))->trigger();
    }
    // A copy starts from the current employee's department, without his code.
    const QString dept = Root + QStringLiteral("\\财务部");
    QCOMPARE(seen, (QStringList{QStringLiteral("员工档案资料 - 新增|||连续新增|-"), QStringLiteral("员工档案资料 - 修改|E01|%1|-|nav").arg(dept),
                                QStringLiteral("员工档案资料 - 修改|E01|%1|-|nav").arg(dept),
                                QStringLiteral("员工档案资料 - 新增||%1|连续新增|-").arg(dept)}));

    // The event editors' picker is this one.
    QVERIFY(HasEmployeePicker());
    Modal pick([](QDialog *d) {
        QVERIFY(qobject_cast<TDLGempXZ *>(d));
        static_cast<TDLGempXZ *>(d)->BitBtn1Click();
    });
    QCOMPARE(PickEmployeeCode(f.main.get()), QStringLiteral("E01"));
}

void TestEditor::newEmployeeBecomesCurrent()
{
    MainFixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    MessageSpy spy;
    {
        Modal m([](QDialog *d) { fillAndSave(d, QStringLiteral("E10"), QStringLiteral("新员工"), false); });
        f.main->action(QStringLiteral("Action201"))->trigger();
    }
    QCOMPARE(f.main->employeeCount(), 4);
    QCOMPARE(f.current(), QStringLiteral("E10"));

    // 连续新增: the window stays open on blank fields after each save.
    QList<int> results;
    {
        Modal m([&](QDialog *d) {
            fillAndSave(d, QStringLiteral("E11"), QStringLiteral("甲"), true);
            results << d->result();
            QCOMPARE(edit(d, "edtcode")->text(), QString());
            QCOMPARE(f.current(), QStringLiteral("E11"));
            fillAndSave(d, QStringLiteral("E12"), QStringLiteral("乙"), false);
            results << d->result();
        });
        f.main->action(QStringLiteral("Action201"))->trigger();
    }
    QCOMPARE(results, (QList<int>{QDialog::Rejected, QDialog::Accepted}));
    QCOMPARE(f.main->employeeCount(), 6);
    QCOMPARE(f.current(), QStringLiteral("E12"));
    QVERIFY(spy.texts().isEmpty());
}

void TestEditor::refreshWithoutTheSavedRow()
{
    MainFixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    MessageSpy spy;
    // Resigning E01 takes him out of a list of working employees.
    Modal m([](QDialog *d) {
        child<QCheckBox>(d, "cbUseFlag")->setChecked(true);
        static_cast<TfrmEmpEdit *>(d)->Button1Click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
    });
    f.main->action(QStringLiteral("Action202"))->trigger();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join(u'\n')));
    QCOMPARE(f.main->employeeCount(), 2);
    QCOMPARE(f.current(), QStringLiteral("E02"));
}

void TestEditor::copyMode()
{
    MainFixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    MessageSpy spy;
    spy.answer(MessNo);   // the same name: save anyway
    Modal m([&](QDialog *d) {
        fillAndSave(d, QStringLiteral("E01"), QStringLiteral("王明"), false);
        QCOMPARE(spy.texts(), QStringList{EmployeeSave::CodeRepeatedText});
        QCOMPARE(d->result(), int(QDialog::Rejected));
        fillAndSave(d, QString(), QStringLiteral("王明"), false);
        QCOMPARE(d->result(), int(QDialog::Accepted));
    });
    f.main->Action32Execute();
    QCOMPARE(spy.texts(), (QStringList{EmployeeSave::CodeRepeatedText, EmployeeSave::nameRepeatedText(QStringLiteral("王明"))}));
    QCOMPARE(f.t.column(QStringLiteral("select F_dept from t_employee where F_code = '' and F_name = '王明'")),
             QStringList{Root + QStringLiteral("\\财务部")});
    QCOMPARE(f.t.scalar(QStringLiteral("select count(*) from t_employee where F_code = 'E01'")).toInt(), 1);
}

void TestEditor::changeLoadsAndNavigates()
{
    MainFixture f;
    QVERIFY2(f.main, qPrintable(f.t.error()));
    MessageSpy spy;
    QStringList codes;
    Modal m([&](QDialog *d) {
        const auto press = [&](const char *name) {
            child<QToolButton>(d, name)->click();
            codes << edit(d, "edtcode")->text() + u'/' + f.current();
        };
        press("nbNext");
        press("nbLast");
        press("nbNext");   // past the end: stays
        press("nbPrior");
        press("nbFirst");
        // Its own code and name save without a message.
        edit(d, "edtDAcode")->setText(QStringLiteral("DA-1"));
        static_cast<TfrmEmpEdit *>(d)->Button1Click();
    });
    f.main->action(QStringLiteral("Action202"))->trigger();
    QCOMPARE(codes, (QStringList{"E02/E02", "E03/E03", "E03/E03", "E02/E02", "E01/E01"}));
    QVERIFY(spy.texts().isEmpty());
    QCOMPARE(f.t.scalar(QStringLiteral("select F_DAcode from t_employee where F_code = 'E01'")).toString(), QStringLiteral("DA-1"));
    QCOMPARE(f.current(), QStringLiteral("E01"));
}

void TestEditor::leavingFields()
{
    TestDatabase t;
    QVERIFY(t.ok() && loadFixture(t));
    TdmData dm;
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_LZtype = '辞退', F_LZdate = '2024-02-03', F_LZmem = '合同到期', "
                                   "F_sex = '女', F_IFhun = '是', F_CBflag = '是' where F_code = 'E04'"));
    const auto shown = [](QWidget *d) {
        QStringList out;
        for (const char *name : {"cbbLZtype", "dtpLZdate", "edtLZmem"})
            out << (child(d, name)->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"));
        return out;
    };
    const QStringList allShown{"shown", "shown", "shown"}, allHidden{"hidden", "hidden", "hidden"};

    EditorOn resigned(&dm, idOf(t, QStringLiteral("E04")));
    resigned.editor.prepare(1);
    QCOMPARE(shown(&resigned.editor), allShown);
    QCOMPARE(child<QComboBox>(&resigned.editor, "cbbLZtype")->currentText(), QStringLiteral("辞退"));
    QVERIFY(child<DateBox>(&resigned.editor, "dtpLZdate")->isChecked());
    QCOMPARE(child<DateBox>(&resigned.editor, "dtpLZdate")->date(), QDate(2024, 2, 3));
    QCOMPARE(edit(&resigned.editor, "edtLZmem")->text(), QStringLiteral("合同到期"));
    QCOMPARE(checkedText(&resigned.editor, "RadioGroup1") + checkedText(&resigned.editor, "RadioGroup2")
                 + checkedText(&resigned.editor, "RadioGroup3"),
             QStringLiteral("女是是"));

    EditorOn working(&dm, idOf(t, QStringLiteral("E01")));
    working.editor.prepare(1);
    QCOMPARE(shown(&working.editor), allHidden);
    // Ticking 离职否 shows the leaving fields at once, unticking hides them;
    // what was typed into them meanwhile is not kept for a working employee.
    child<QCheckBox>(&working.editor, "cbUseFlag")->setChecked(true);
    QCOMPARE(shown(&working.editor), allShown);
    child<QComboBox>(&working.editor, "cbbLZtype")->setCurrentText(QStringLiteral("辞职"));
    child<DateBox>(&working.editor, "dtpLZdate")->setChecked(true);
    edit(&working.editor, "edtLZmem")->setText(QStringLiteral("误点"));
    child<QCheckBox>(&working.editor, "cbUseFlag")->setChecked(false);
    QCOMPARE(shown(&working.editor), allHidden);
    MessageSpy spy;
    working.editor.Button1Click();
    QCOMPARE(t.column(QStringLiteral("select F_LZtype || '|' || F_LZmem from t_employee where F_code = 'E01'")), QStringList{"|"});
    QCOMPARE(DateText(t.scalar(QStringLiteral("select F_LZdate from t_employee where F_code = 'E01'"))), NoDateText);

    // A new employee is working until the box is ticked.
    EditorOn fresh(&dm, 0);
    fresh.editor.prepare(0);
    QCOMPARE(shown(&fresh.editor), allHidden);
    child<QCheckBox>(&fresh.editor, "cbUseFlag")->click();
    QCOMPARE(shown(&fresh.editor), allShown);

    // The navigator's next employee shows his own state, whatever was ticked.
    resigned.editor.prepare(1);
    child<QCheckBox>(&resigned.editor, "cbUseFlag")->setChecked(false);
    QCOMPARE(shown(&resigned.editor), allHidden);
    resigned.editor.LoadFields(true);
    QCOMPARE(shown(&resigned.editor), allShown);

    // Changing an employee that is gone meanwhile adds nobody.
    spy.clear();
    EditorOn gone(&dm, 999999);
    gone.editor.prepare(1);
    fillAndSave(&gone.editor, QStringLiteral("E77"), QStringLiteral("无人"), false);
    QCOMPARE(spy.texts(), QStringList{EmployeeSave::FailedText});
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee where F_code = 'E77'")).toInt(), 0);
}

void TestEditor::untickedDatesReadBackUnticked()
{
    TestDatabase t;
    QVERIFY(t.ok());
    TdmData dm;
    MessageSpy spy;
    EditorOn add(&dm, 0);
    add.editor.prepare(0);
    auto *begin = child<DateBox>(&add.editor, "dtpBegin");
    begin->setChecked(true);
    begin->setDate(QDate(2021, 3, 4));
    fillAndSave(&add.editor, QStringLiteral("E30"), QStringLiteral("周八"), false);
    QCOMPARE(add.saved.size(), 1);
    const qint64 id = add.saved.first();
    for (const char *column : {"F_birthDay", "F_biyeDate", "F_LZdate", "F_QDdate", "F_endDate"})
        QCOMPARE(DateText(t.scalar(QStringLiteral("select %1 from t_employee where F_ID = %2").arg(QLatin1String(column)).arg(id))), NoDateText);

    EditorOn again(&dm, id);
    again.editor.prepare(1);
    for (const char *name : {"dtpbiYe", "dtpBirthday", "dtpLZdate", "dtpQDdate", "dtpEndDate"}) {
        auto *box = child<DateBox>(&again.editor, name);
        QVERIFY2(!box->isChecked(), name);
        QCOMPARE(box->date(), QDate::currentDate());
    }
    QVERIFY(child<DateBox>(&again.editor, "dtpBegin")->isChecked());
    QCOMPARE(child<DateBox>(&again.editor, "dtpBegin")->date(), QDate(2021, 3, 4));
    QCOMPARE(checkedText(&again.editor, "RadioGroup1"), QStringLiteral("男"));
    QCOMPARE(checkedText(&again.editor, "RadioGroup2"), QStringLiteral("否"));
    QCOMPARE(checkedText(&again.editor, "RadioGroup3"), QStringLiteral("否"));
    QVERIFY(spy.texts().isEmpty());
}

void TestEditor::salaryBox()
{
    TestDatabase t;
    QVERIFY(t.ok());
    TdmData dm;
    MessageSpy spy;
    EditorOn add(&dm, 0);
    add.editor.prepare(0);
    auto *salary = edit(&add.editor, "ceGongZi");
    salary->setText(QStringLiteral("十二"));
    fillAndSave(&add.editor, QStringLiteral("E31"), QStringLiteral("吴九"), false);
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("基本工资必须是数字！")});
    QVERIFY(add.saved.isEmpty());
    salary->setText(QStringLiteral("￥12,345.50001"));
    add.editor.Button1Click();
    QCOMPARE(add.saved.size(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select F_gongZI from t_employee")).toDouble(), 12345.5);
    EditorOn again(&dm, add.saved.first());
    again.editor.prepare(1);
    QCOMPARE(edit(&again.editor, "ceGongZi")->text(), QStringLiteral("￥12,345.50"));
}

void TestEditor::salaryBoxRefusesNonsense_data()
{
    // What the number parser takes but no salary is: not finite, or beyond
    // what the column keeps to its fourth decimal.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString notNumber = QStringLiteral("基本工资必须是数字！");
    const QString range = QStringLiteral("基本工资应在-99999999999.9999至99999999999.9999之间！");
    QTest::newRow("nan") << "nan" << notNumber;
    QTest::newRow("inf") << "inf" << range;
    QTest::newRow("-inf") << "-inf" << range;
    QTest::newRow("1e20") << "1e20" << range;
    QTest::newRow("just beyond") << "￥100,000,000,000" << range;
}

void TestEditor::salaryBoxRefusesNonsense()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.ok());
    TdmData dm;
    MessageSpy spy;
    EditorOn add(&dm, 0);
    add.editor.prepare(0);
    edit(&add.editor, "ceGongZi")->setText(typed);
    fillAndSave(&add.editor, QStringLiteral("E32"), QStringLiteral("郑十"), false);
    QCOMPARE(spy.texts(), QStringList{message});
    QVERIFY(add.saved.isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 0);
    // The largest amount the box keeps is saved as typed.
    spy.clear();
    edit(&add.editor, "ceGongZi")->setText(QStringLiteral("-99999999999.9999"));
    add.editor.Button1Click();
    QVERIFY2(spy.texts().isEmpty(), qPrintable(spy.texts().join(u'\n')));
    QCOMPARE(t.scalar(QStringLiteral("select F_gongZI from t_employee")).toDouble(), -99999999999.9999);
}

void TestEditor::identityFillsBirthAndSex()
{
    TestDatabase t;
    QVERIFY(t.ok());
    TdmData dm;
    EditorOn add(&dm, 0);
    add.editor.prepare(0);
    auto *number = edit(&add.editor, "edtSFZcode");
    auto *birth = child<DateBox>(&add.editor, "dtpBirthday");

    // Typing: nothing until the number is whole, then birth date and sex from it.
    for (const QChar c : QStringLiteral("11010519900301006"))
        number->setText(number->text() + c);
    QVERIFY(!birth->isChecked());
    number->setText(number->text() + u'5');
    QVERIFY(birth->isChecked());
    QCOMPARE(birth->date(), QDate(1990, 3, 1));
    QCOMPARE(checkedText(&add.editor, "RadioGroup1"), QStringLiteral("女"));

    // A birth date the operator set is his: a new number leaves it alone.
    birth->setDate(QDate(1985, 5, 5));
    number->setText(QStringLiteral("110105198001010016"));
    QCOMPARE(birth->date(), QDate(1985, 5, 5));

    // A 15-digit number is widened when the box is left.
    birth->setChecked(false);
    number->setText(QStringLiteral("110105491231002"));
    QVERIFY(!birth->isChecked());
    emit number->editingFinished();
    QCOMPARE(number->text(), QStringLiteral("11010519491231002X"));
    QVERIFY(birth->isChecked());
    QCOMPARE(birth->date(), QDate(1949, 12, 31));

    // Saving a number that disagrees asks first.
    MessageSpy spy;
    spy.answer(MessNo);
    birth->setDate(QDate(1949, 12, 30));
    fillAndSave(&add.editor, QStringLiteral("E32"), QStringLiteral("郑十"), false);
    QVERIFY(add.saved.isEmpty());
    QCOMPARE(spy.lastStyle(), int(MessQuestion));
    QVERIFY(spy.last().endsWith(QStringLiteral("，仍然保存吗？")));
    spy.answer(MessYes);
    add.editor.Button1Click();
    QCOMPARE(add.saved.size(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select F_SFZcode from t_employee")).toString(), QStringLiteral("11010519491231002X"));
}

void TestEditor::identityRefillsWhatItFilled_data()
{
    QTest::addColumn<QString>("storedNumber");
    QTest::addColumn<QDate>("storedBirth");   // null: no birth date
    QTest::addColumn<QString>("storedSex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("birth");          // null: the box stays unticked
    QTest::addColumn<QString>("sex");

    const QDate a(1990, 3, 1), b(1980, 1, 1), own(1985, 5, 5);
    const QString womanB = QStringLiteral("110105198001010024");
    QTest::newRow("both from the old number follow") << NumberA << a << S("女") << NumberB << b << S("男");
    QTest::newRow("the operator's birth date stays") << NumberA << own << S("女") << NumberB << own << S("男");
    QTest::newRow("the operator's sex stays") << NumberA << a << S("男") << womanB << b << S("男");
    QTest::newRow("no birth date: both from the number") << QString() << QDate() << S("男") << womanB << b << S("女");
    QTest::newRow("from a stored faulty number") << NumberAFaulty << a << S("女") << NumberB << b << S("男");
    QTest::newRow("a faulty new number changes nothing") << NumberA << a << S("女") << QStringLiteral("110105198001010017") << a
                                                         << S("女");
    QTest::newRow("an unfinished number changes nothing") << NumberA << a << S("女") << QStringLiteral("11010519800101") << a
                                                          << S("女");
}

// A changed whole number refills the birth date and sex that came from the
// number before it, and leaves those the operator set.
void TestEditor::identityRefillsWhatItFilled()
{
    QFETCH(QString, storedNumber);
    QFETCH(QDate, storedBirth);
    QFETCH(QString, storedSex);
    QFETCH(QString, typed);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    TestDatabase t;
    QVERIFY(t.ok() && loadFixture(t));
    TdmData dm;
    const qint64 id = idOf(t, QStringLiteral("E01"));
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_SFZcode = '%1', F_birthDay = '%2', F_sex = '%3' where F_ID = %4")
                       .arg(storedNumber, storedBirth.isValid() ? storedBirth.toString(Qt::ISODate) : NoDateText, storedSex)
                       .arg(id));
    EditorOn e(&dm, id);
    e.editor.prepare(1);
    edit(&e.editor, "edtSFZcode")->setText(typed);
    auto *box = child<DateBox>(&e.editor, "dtpBirthday");
    QCOMPARE(box->isChecked(), birth.isValid());
    if (birth.isValid())
        QCOMPARE(box->date(), birth);
    QCOMPARE(checkedText(&e.editor, "RadioGroup1"), sex);
}

// 复制 starts a new employee from the current one's organisational fields;
// nothing personal of the other person comes along.
void TestEditor::copyClearsPersonalFields()
{
    TestDatabase t;
    QVERIFY(t.ok() && loadFixture(t));
    TdmData dm;
    const qint64 id = idOf(t, QStringLiteral("E04"));   // resigned
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QVERIFY(testPicture(40, 50).save(&jpeg, "JPEG"));
    QVERIFY_SQL(t, QStringLiteral("update t_employee set F_SFZcode = '%1', F_birthDay = '1990-03-01', F_sex = '女', "
                                   "F_homePhone = '010-1234', F_movePhone = '13900000000', F_gongziCode = '6222', "
                                   "F_address = '北京', F_mem1 = '简历', F_mem2 = '备注', F_imagePath = 'p.jpg', "
                                   "F_xueli = '本科', F_xuexiao = '北大', F_PYxingshi = '合同工', F_HTqixian = '有', "
                                   "F_QDdate = '2020-01-01', F_IFhun = '是', F_LZtype = '辞职', F_LZdate = '2024-01-01' "
                                   "where F_ID = %2")
                       .arg(NumberA)
                       .arg(id));
    QSqlQuery photo(t.db());
    photo.prepare(QStringLiteral("update t_employee set F_EmpImage = :p where F_ID = :id"));
    photo.bindValue(QStringLiteral(":p"), jpeg.data());
    photo.bindValue(QStringLiteral(":id"), id);
    QVERIFY(photo.exec());

    EditorOn copy(&dm, id);
    copy.editor.prepare(2);
    TfrmEmpEdit &e = copy.editor;
    const auto texts = [&e](std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *name : names) {
            QWidget *w = child(&e, name);
            if (auto *line = qobject_cast<QLineEdit *>(w))
                out << line->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                out << combo->currentText();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
                out << memo->toPlainText();
        }
        return out;
    };
    QCOMPARE(texts({"edtcode", "edtname", "edtSFZcode", "edthomephone", "edtmovePhone", "edtGongziCode", "edtAddress",
                    "Memo1", "Memo2", "edtLZmem"}),
             QStringList(10));
    QCOMPARE(texts({"cbeDept", "cbbduty", "cbbXueli", "edtXuexiao", "cbbPYxingshi", "cbbHTqixian"}),
             (QStringList{Root, S("会计"), S("本科"), S("北大"), S("合同工"), S("有")}));
    QVERIFY(!child<DateBox>(&e, "dtpBirthday")->isChecked());
    QVERIFY(child<DateBox>(&e, "dtpQDdate")->isChecked());
    QCOMPARE(checkedText(&e, "RadioGroup1"), S("男"));
    QCOMPARE(checkedText(&e, "RadioGroup2"), S("是"));
    QVERIFY(e.photo().isNull() && e.photoPath().isEmpty());
    QVERIFY(!child<QCheckBox>(&e, "cbUseFlag")->isChecked());
    QVERIFY(child(&e, "cbbLZtype")->isHidden());

    // The new person's own number fills his birth date and sex.
    edit(&e, "edtSFZcode")->setText(NumberB);
    QCOMPARE(child<DateBox>(&e, "dtpBirthday")->date(), QDate(1980, 1, 1));
    MessageSpy spy;
    fillAndSave(&e, QStringLiteral("E60"), S("新同事"), false);
    QCOMPARE(spy.texts(), QStringList());
    QCOMPARE(t.column(QStringLiteral("select F_SFZcode || '|' || F_sex || '|' || F_homePhone || '|' || F_dept || '|' || F_xueli "
                                     "from t_employee where F_code = 'E60'")),
             QStringList{NumberB + S("|男||") + Root + S("|本科")});
    QVERIFY(t.scalar(QStringLiteral("select F_EmpImage from t_employee where F_code = 'E60'")).isNull());
    QCOMPARE(t.scalar(QStringLiteral("select F_useFlag from t_employee where F_code = 'E60'")).toBool(), false);
}

void TestEditor::keysWalkAndSave()
{
    TestDatabase t;
    QVERIFY(t.ok());
    TdmData dm;
    EditorOn add(&dm, 0);
    TfrmEmpEdit &e = add.editor;
    e.prepare(0);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    QApplication::setActiveWindow(&e);
    // Ticked, so that the leaving fields are on the way too.
    child<QCheckBox>(&e, "cbUseFlag")->setChecked(true);
    edit(&e, "edtcode")->setFocus();

    const QStringList fields = {
        "edtcode", "edtname", "RadioGroup1", "RadioGroup2", "RadioGroup3", "cbeDept", "cbbduty", "cbbminzu",
        "cbbZZmianmao", "cbbXueliLB", "cbbXueli", "edtDAcode", "cbbJishuZC", "edtXuexiao", "edtZhuanye", "edtjiguan",
        "edthomephone", "dtpbiYe", "edtmovePhone", "edtAddress", "dtpBirthday", "edtSFZcode", "cbbTXlb", "dtpBegin", "cbbLaiyuan",
        "cbbPYxingshi", "edtGongziCode", "ceGongZi", "cbUseFlag", "cbbLZtype", "dtpLZdate", "edtLZmem", "dtpQDdate",
        "cbbHTqixian", "dtpEndDate", "Memo1"};
    const auto fieldOf = [&fields](QWidget *w) {
        for (; w; w = w->parentWidget()) {
            if (fields.contains(w->objectName()))
                return w->objectName();
        }
        return QString();
    };
    QStringList walked{fieldOf(QApplication::focusWidget())};
    for (int i = 0; i < 60 && walked.last() != QLatin1String("Memo1"); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QString now = fieldOf(QApplication::focusWidget());
        if (now != walked.last())
            walked << now;
    }
    QCOMPARE(walked, fields);
    // Enter inside the résumé is a new line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fieldOf(QApplication::focusWidget()), QStringLiteral("Memo1"));
    QCOMPARE(child<QPlainTextEdit>(&e, "Memo1")->toPlainText(), QStringLiteral("\n"));

    edit(&e, "edtcode")->setText(QStringLiteral("E40"));
    edit(&e, "edtname")->setText(QStringLiteral("冯十一"));
    child<QCheckBox>(&e, "CheckBox1")->setChecked(false);
    MessageSpy spy;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(add.saved.size(), 1);
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(t.scalar(QStringLiteral("select F_mem1 from t_employee")).toString(), QStringLiteral("\n"));

    EditorOn other(&dm, 0);
    other.editor.prepare(0);
    other.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other.editor));
    QTest::keyClick(edit(&other.editor, "edtname"), Qt::Key_Escape);
    QCOMPARE(other.editor.result(), int(QDialog::Rejected));
    QVERIFY(other.editor.isHidden());
}

void TestEditor::photoRoundTrip()
{
    TestDatabase t;
    QVERIFY(t.ok());
    TdmData dm;
    QTemporaryDir dir;
    const QString file = writePicture(dir, QStringLiteral("照片.jpg"), testPicture(200, 100), "JPEG");
    QVERIFY(!file.isEmpty());
    const OpenFileHandler previousOpen = SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) { return file; });
    MessageSpy spy;

    // Loaded through the viewer's 载入 and 保存.
    EditorOn add(&dm, 0);
    add.editor.prepare(0);
    {
        Modal m([](QDialog *d) {
            auto *viewer = qobject_cast<TfrmImageDisp *>(d);
            QVERIFY(viewer);
            viewer->tbLoadClick();
            viewer->tbSaveClick();
        });
        add.editor.loadPhotoClick();
    }
    SetOpenFileHandler(previousOpen);
    QCOMPARE(add.editor.photoPath(), file);
    fillAndSave(&add.editor, QStringLiteral("E50"), QStringLiteral("陈十二"), false);
    QCOMPARE(add.saved.size(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select F_imagePath from t_employee")).toString(), QStringLiteral("照片.jpg"));

    // Read back: the same picture under the bare name.
    EditorOn again(&dm, add.saved.first());
    again.editor.prepare(1);
    QCOMPARE(again.editor.photoPath(), QStringLiteral("照片.jpg"));
    const QImage back = again.editor.photo();
    QCOMPARE(back.size(), QSize(200, 100));
    QVERIFY(nearColor(back.pixel(20, 50), QColor(200, 30, 30)));
    QVERIFY(nearColor(back.pixel(180, 50), QColor(30, 30, 200)));

    // The viewer on a name that is not on this computer shows the handed
    // picture; 保存 returns the name and the editor keeps its photo.
    {
        Modal m([](QDialog *d) {
            auto *viewer = static_cast<TfrmImageDisp *>(d);
            QCOMPARE(viewer->image().size(), QSize(200, 100));
            viewer->tbSaveClick();
        });
        again.editor.loadPhotoClick();
    }
    QCOMPARE(again.editor.photoPath(), QStringLiteral("照片.jpg"));
    QCOMPARE(again.editor.photo().size(), QSize(200, 100));
    again.editor.Button1Click();
    QCOMPARE(t.scalar(QStringLiteral("select F_imagePath from t_employee")).toString(), QStringLiteral("照片.jpg"));

    // 清空 then 保存 drops it.
    EditorOn third(&dm, add.saved.first());
    third.editor.prepare(1);
    {
        Modal m([](QDialog *d) {
            static_cast<TfrmImageDisp *>(d)->tbClearClick();
            static_cast<TfrmImageDisp *>(d)->tbSaveClick();
        });
        third.editor.loadPhotoClick();
    }
    QVERIFY(third.editor.photo().isNull());
    QVERIFY(third.editor.photoPath().isEmpty());
    third.editor.Button1Click();
    QVERIFY(t.scalar(QStringLiteral("select F_EmpImage from t_employee")).isNull());
    QCOMPARE(t.scalar(QStringLiteral("select F_imagePath from t_employee")).toString(), QString());
    QVERIFY(spy.texts().isEmpty());
}

void TestEditor::photoKinds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QByteArray>("storedFormat");
    QTest::addColumn<QSize>("storedSize");
    QTest::newRow("bmp stays bmp") << "p.bmp" << QByteArray("BMP") << QSize(120, 80) << "p.bmp" << QByteArray("bmp") << QSize(120, 80);
    QTest::newRow("png becomes jpeg") << "p.png" << QByteArray("PNG") << QSize(120, 80) << "p.jpg" << QByteArray("jpeg") << QSize(120, 80);
    QTest::newRow("png named .gif") << "p.gif" << QByteArray("PNG") << QSize(120, 80) << "p.jpg" << QByteArray("jpeg") << QSize(120, 80);
    QTest::newRow("large jpeg scaled down") << "big.JPEG" << QByteArray("JPEG") << QSize(3200, 1200) << "big.JPEG" << QByteArray("jpeg") << QSize(1600, 600);
    QTest::newRow("tall bmp scaled down") << "tall.bmp" << QByteArray("BMP") << QSize(500, 2000) << "tall.bmp" << QByteArray("bmp") << QSize(400, 1600);
}

void TestEditor::photoKinds()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QString, storedName);
    QFETCH(QByteArray, storedFormat);
    QFETCH(QSize, storedSize);
    QTemporaryDir dir;
    const QString path = writePicture(dir, file, testPicture(size.width(), size.height()), format.constData());
    QVERIFY(!path.isEmpty());
    TfrmEmpEdit editor(nullptr);
    QVERIFY(editor.setPhotoFile(path));
    const EmployeeRecord r = editor.record();
    QCOMPARE(r.imagePath(), storedName);
    QBuffer buffer;
    buffer.setData(r.image());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), storedFormat);
    QCOMPARE(reader.size(), storedSize);
    // And it reads back by the stored name.
    QCOMPARE(EmployeePhoto::fromStored(r.image(), r.imagePath()).size(), storedSize);
}

void TestEditor::viewerZoomAndStatus()
{
    TfrmImageDisp v;
    v.setPicture(testPicture(640, 480));
    QCOMPARE(v.windowTitle(), QStringLiteral("图像显示"));
    QCOMPARE(v.statusText(1), QStringLiteral("640x480"));
    QCOMPARE(v.statusText(2), QStringLiteral("100%"));
    auto *zoomIn = v.findChild<QAction *>(QStringLiteral("tbZoomIn"));
    auto *zoomOut = v.findChild<QAction *>(QStringLiteral("tbZoomOut"));
    QVERIFY(zoomIn->isEnabled() && zoomOut->isEnabled());
    for (int i = 0; i < 10; ++i)
        zoomIn->trigger();
    QCOMPARE(v.zoomLevel(), 15);
    QVERIFY(!zoomIn->isEnabled());
    QVERIFY(zoomOut->isEnabled());
    QCOMPARE(v.statusText(2), QStringLiteral("1000%"));
    for (int i = 0; i < 20; ++i)
        zoomOut->trigger();
    QCOMPARE(v.zoomLevel(), 1);
    QVERIFY(!zoomOut->isEnabled());
    QVERIFY(zoomIn->isEnabled());
    QCOMPARE(v.statusText(2), QStringLiteral("5%"));
    QTest::keyClick(&v, Qt::Key_Slash);
    QCOMPARE(v.zoomLevel(), 9);
    zoomIn->trigger();
    QCOMPARE(v.statusText(2), QStringLiteral("150%"));
    QTest::keyClick(&v, Qt::Key_Space);
    QCOMPARE(v.zoomLevel(), 9);

    v.tbFullScreenClick();
    QVERIFY(v.isFullScreenMode());
    QVERIFY(v.findChild<QWidget *>(QStringLiteral("ToolBar1"))->isHidden());
    zoomIn->trigger();
    QTest::keyClick(&v, Qt::Key_Escape);
    QVERIFY(!v.isFullScreenMode());
    QVERIFY(!v.findChild<QWidget *>(QStringLiteral("ToolBar1"))->isHidden());
    QCOMPARE(v.zoomLevel(), 9);
    v.close();
}

void TestEditor::viewerPathRules()
{
    QTemporaryDir dir;
    const QString picture = writePicture(dir, QStringLiteral("a.jpg"), testPicture(64, 48), "JPEG");
    const QString notPicture = dir.filePath(QStringLiteral("notes.jpg"));
    {
        QFile f(notPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("这不是图片");
    }
    MessageSpy spy;
    const auto view = [](const QString &path, std::function<void(TfrmImageDisp *)> body, const QImage &handed = {}) {
        TfrmImageDisp v;
        if (!handed.isNull())
            v.setPicture(handed);
        Modal m([&](QDialog *d) { body(static_cast<TfrmImageDisp *>(d)); });
        return v.ViewPhoto(path);
    };
    const QImage handed = testPicture(30, 20);
    QCOMPARE(view(QStringLiteral("不在这里.jpg"), [](TfrmImageDisp *v) {
                 QCOMPARE(v->image().size(), QSize(30, 20));
                 v->tbSaveClick();
             }, handed),
             QStringLiteral("不在这里.jpg"));
    QCOMPARE(view(picture, [](TfrmImageDisp *v) {
                 QCOMPARE(v->image().size(), QSize(64, 48));
                 QCOMPARE(v->statusText(0), v->currentPath());
                 v->tbClearClick();
                 v->tbSaveClick();
             }),
             QString());
    QCOMPARE(view(picture, [](TfrmImageDisp *v) {
                 v->tbClearClick();
                 v->tbCancelClick();
             }),
             picture);
    QVERIFY(spy.texts().isEmpty());

    // A file that is no picture: the message, and the picture shown before stays.
    QCOMPARE(view(notPicture, [](TfrmImageDisp *v) {
                 QCOMPARE(v->image().size(), QSize(30, 20));
                 v->tbSaveClick();
             }, handed),
             notPicture);
    QCOMPARE(spy.texts(), QStringList{EmployeePhoto::readErrorText(notPicture)});
    QCOMPARE(spy.lastStyle(), int(MessError));
    spy.clear();
    const OpenFileHandler previous = SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) { return notPicture; });
    QCOMPARE(view(picture, [](TfrmImageDisp *v) {
                 v->tbLoadClick();
                 QCOMPARE(v->image().size(), QSize(64, 48));
                 v->tbSaveClick();
             }),
             picture);
    SetOpenFileHandler(previous);
    QCOMPARE(spy.texts().size(), 1);
}

// Run for real: 全屏 and back must keep the viewer's run going, so what 载入
// or 清空 did before is still there for 保存.
void TestEditor::viewerFullScreenKeepsTheRun_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("result");   // "passed", "loaded" or empty
    QTest::newRow("载入, 全屏, Esc, 保存") << QStringList{"load", "full", "esc", "save"} << "loaded";
    QTest::newRow("清空, 全屏, 保存 in full screen") << QStringList{"clear", "full", "save"} << "";
    QTest::newRow("载入, 全屏 twice by key and button, 保存") << QStringList{"load", "full", "esc", "full", "esc", "save"} << "loaded";
    QTest::newRow("载入, 全屏, 取消") << QStringList{"load", "full", "cancel"} << "passed";
}

void TestEditor::viewerFullScreenKeepsTheRun()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, result);
    QTemporaryDir dir;
    const QString passed = writePicture(dir, QStringLiteral("a.jpg"), testPicture(64, 48), "JPEG");
    const QString loaded = writePicture(dir, QStringLiteral("b.bmp"), testPicture(40, 30), "BMP");
    const OpenFileHandler previousOpen = SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) {
        return loaded;
    });
    const ModalHandler previousModal = SetModalHandler({});   // the real exec()

    TfrmImageDisp v;
    QStringList done;
    QStringList faults;
    QTimer driver;
    driver.setInterval(50);
    connect(&driver, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() != &v) {
            faults << QStringLiteral("viewer not running before ") + steps.value(done.size());
            driver.stop();
            return;
        }
        const QString step = steps.value(done.size());
        auto *toolBar = v.findChild<QWidget *>(QStringLiteral("ToolBar1"));
        if (step == u"load") {
            v.tbLoadClick();
        } else if (step == u"clear") {
            v.tbClearClick();
        } else if (step == u"full") {
            v.findChild<QAction *>(QStringLiteral("tbFullScreen"))->trigger();
            if (!v.isFullScreenMode() || !toolBar->isHidden())
                faults << QStringLiteral("not in full screen");
        } else if (step == u"esc") {
            if (!v.isFullScreen() || v.geometry() != v.screen()->geometry())
                faults << QStringLiteral("the window does not cover the screen");
            QTest::keyClick(&v, Qt::Key_Escape);
            if (v.isFullScreenMode() || toolBar->isHidden())
                faults << QStringLiteral("Esc did not leave full screen");
        } else if (step == u"save") {
            v.tbSaveClick();
        } else if (step == u"cancel") {
            v.tbCancelClick();
        }
        done << step;
        if (done.size() == steps.size())
            driver.stop();
    });
    driver.start();
    QTimer stuck;   // a viewer left running is closed from here
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, &v, &QDialog::reject);
    stuck.start(5000);
    const QString returned = v.ViewPhoto(passed);
    SetModalHandler(previousModal);
    SetOpenFileHandler(previousOpen);

    QCOMPARE(faults, QStringList());
    QCOMPARE(done, steps);
    QCOMPARE(returned, result == u"passed" ? passed : result == u"loaded" ? loaded : QString());
    QVERIFY(!v.isFullScreen());
}

void TestEditor::viewerExport()
{
    QTemporaryDir dir;
    const QString jpeg = writePicture(dir, QStringLiteral("src.jpg"), testPicture(80, 60), "JPEG");
    TfrmImageDisp v;
    QVERIFY(v.loadFile(jpeg));
    const auto formatOf = [](const QString &path) { return QImageReader(path).format(); };
    int chosen = 2;
    QString offered;
    const SaveFileHandler previous = SetSaveFileHandler([&](QWidget *, const QString &, const QString &, const QString &filter, int *index) {
        offered = filter;
        *index = chosen;
        return dir.filePath(QStringLiteral("out.png"));
    });
    // The second filter writes the picture as it is, under ".gif".
    v.tbExportClick();
    QFile gif(dir.filePath(QStringLiteral("out.gif")));
    QVERIFY(gif.open(QIODevice::ReadOnly));
    QFile source(jpeg);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(gif.readAll(), source.readAll());
    chosen = 1;
    v.tbExportClick();
    QCOMPARE(formatOf(dir.filePath(QStringLiteral("out.jpg"))), QByteArray("jpeg"));
    chosen = 3;
    v.tbExportClick();
    QCOMPARE(formatOf(dir.filePath(QStringLiteral("out.bmp"))), QByteArray("bmp"));
    SetSaveFileHandler(previous);
    QCOMPARE(offered, TfrmImageDisp::ExportFilter);
    QCOMPARE(v.currentPath(), QString());   // exporting never changes it
}

void TestEditor::picker()
{
    TestDatabase t;
    QVERIFY(t.ok() && loadFixture(t));
    TdmData dm;
    MessageSpy spy;
    const auto codes = [](TDLGempXZ &p) {
        QStringList out;
        for (int r = 0; r < p.QryTable()->rowCount(); ++r)
            out << p.QryTable()->value(r, QStringLiteral("F_code")).toString();
        return out;
    };
    TDLGempXZ p(&dm);
    p.prepare(QStringLiteral("OLD"));
    QCOMPARE(p.windowTitle(), QStringLiteral("员工选择"));
    QVERIFY(p.tree()->currentItem() && !p.tree()->currentItem()->parent());
    QCOMPARE(p.tree()->currentItem()->text(0), QStringLiteral("部  门"));
    QCOMPARE(codes(p), (QStringList{"E01", "E02", "E03"}));
    QTreeWidgetItem *finance = p.tree()->findItems(QStringLiteral("财务部"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(finance);
    p.tree()->setCurrentItem(finance);
    emit p.tree()->itemDoubleClicked(finance, 0);
    QCOMPARE(codes(p), (QStringList{"E01", "E02"}));
    auto *code = edit(&p, "edtCode");
    code->setText(QStringLiteral("E0"));
    QCOMPARE(codes(p), (QStringList{"E01", "E02"}));
    code->setText(QStringLiteral("E02"));
    QCOMPARE(codes(p), QStringList{"E02"});
    p.BitBtn1Click();
    QCOMPARE(p.result(), QStringLiteral("E02"));

    TDLGempXZ empty(&dm);
    empty.prepare(QStringLiteral("OLD"));
    edit(&empty, "edtName")->setText(QStringLiteral("没有这个人"));
    QVERIFY(codes(empty).isEmpty());
    empty.BitBtn1Click();
    QCOMPARE(empty.result(), QStringLiteral("OLD"));

    Modal cancel([](QDialog *d) { static_cast<TDLGempXZ *>(d)->BitBtn2Click(); });
    QCOMPARE(TDLGempXZ::PickEmployee(&dm, nullptr, QStringLiteral("OLD")), QStringLiteral("OLD"));
    QVERIFY(spy.texts().isEmpty());
}

void TestEditor::pickerAddsEmployee()
{
    TestDatabase t;
    QVERIFY(t.ok() && loadFixture(t));
    TdmData dm;
    MessageSpy spy;
    TDLGempXZ p(&dm);
    p.prepare(QString());
    QStringList state;
    {
        Modal m([&](QDialog *d) {
            state << d->windowTitle() << QString::number(child(d, "CheckBox1")->isHidden()) << QString::number(child(d, "DBNavigator1")->isHidden());
            fillAndSave(d, QStringLiteral("E09"), QStringLiteral("孙九"), true);
            state << QString::number(d->result());
        });
        p.BitBtn4Click();
    }
    QCOMPARE(state, (QStringList{QStringLiteral("员工档案资料 - 新增"), "1", "1", QString::number(QDialog::Accepted)}));
    QCOMPARE(p.QryTable()->rowCount(), 4);
    QCOMPARE(p.QryTable()->value(p.grid()->currentRow(), QStringLiteral("F_code")).toString(), QStringLiteral("E09"));
    p.BitBtn1Click();
    QCOMPARE(p.result(), QStringLiteral("E09"));
    QVERIFY(spy.texts().isEmpty());
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
