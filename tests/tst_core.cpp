// Plain functions of the core: picture types, LIKE patterns, password hashes,
// the no-date rule, the database settings, the message seam and the message
// of a value the engine refused for its size.
#include "base/apppaths.h"
#include "base/configini.h"
#include "base/imagetype.h"
#include "base/nodate.h"
#include "base/passwordhash.h"
#include "base/qttranslations.h"
#include "base/showmess.h"
#include "db/dbsettings.h"
#include "db/fieldcaptions.h"
#include "db/likepattern.h"
#include "messagespy.h"
#include "testdatabase.h"

#include <QTemporaryDir>
#include <QTest>

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    void imageType_data();
    void imageType();
    void likePattern_data();
    void likePattern();
    void passwordHash();
    void noDate_data();
    void noDate();
    void settingsFromConfig();
    void messageSeam();
    void qtDialogsInChinese();
    void programLocale_data();
    void programLocale();
    void sizeRefusals_data();
    void sizeRefusals();
    void sizeRefusalTexts_data();
    void sizeRefusalTexts();
};

// Each row pairs a path with the number ImageTypeOfFile must return. Only the suffix of the last
// path part counts, in any letter case, so "a.JpEg" gives 2 and an extensionless file under a
// folder named "x.jpg" gives 0. Both png and no suffix give 0.
void TestCore::imageType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::newRow("bmp") << "photo.bmp" << 1;
    QTest::newRow("BMP upper") << "/x/PHOTO.BMP" << 1;
    QTest::newRow("jpg") << "a.jpg" << 2;
    QTest::newRow("jpeg mixed") << "a.JpEg" << 2;
    QTest::newRow("gif") << "a.gif" << 3;
    QTest::newRow("png") << "a.png" << 0;
    QTest::newRow("none") << "photo" << 0;
    QTest::newRow("dot folder") << "/tmp/x.jpg/photo" << 0;
}

void TestCore::imageType()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QCOMPARE(ImageTypeOfFile(file), type);
}

// Each row gives what the operator typed and the two patterns expected. The characters %, _ and !
// gain a leading !, so "50%" becomes "50!%" before the wildcards are added. Quote and backslash
// pass unchanged, since the pattern goes behind a bound parameter such as :dept rather than into
// the SQL text.
void TestCore::likePattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("prefix");
    // contains() wraps the escaped text in % on both sides; startsWith() only appends one.
    QTest::newRow("plain") << "王" << "%王%" << "王%";
    QTest::newRow("percent") << "50%" << "%50!%%" << "50!%%";
    QTest::newRow("underscore") << "a_b" << "%a!_b%" << "a!_b%";
    QTest::newRow("escape char") << "hi!" << "%hi!!%" << "hi!!%";
    QTest::newRow("quote and backslash") << "O'x\\y" << "%O'x\\y%" << "O'x\\y%";
    QTest::newRow("department path") << "\\\\总公司\\财务部" << "%\\\\总公司\\财务部%" << "\\\\总公司\\财务部%";
}

void TestCore::likePattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, contains);
    QFETCH(QString, prefix);
    QCOMPARE(LikePattern::contains(typed), contains);
    QCOMPARE(LikePattern::startsWith(typed), prefix);
    // The escape character named in the clause has to be the same ! that contains() and
    // startsWith() put in front of wildcards, or a typed % would match any text.
    QCOMPARE(LikePattern::condition(QStringLiteral("F_dept"), QStringLiteral(":dept")),
             QStringLiteral("F_dept like :dept ESCAPE '!'"));
}

// Hashes of an empty password and of a non-ASCII password with a quote, each checked against the
// exact text, a single space and a case-changed copy.
void TestCore::passwordHash()
{
    const QString empty = PasswordHash::hash(QString());
    const QString secret = PasswordHash::hash(QStringLiteral("密码 O'Neil"));
    QVERIFY(empty.startsWith(QLatin1String("$argon2id$")));
    // Even for this multi-byte password the stored text stays within 255 characters.
    QVERIFY(secret.size() <= 255);
    QVERIFY(PasswordHash::verify(empty, QString()));
    // A single space is not the empty password.
    QVERIFY(!PasswordHash::verify(empty, QStringLiteral(" ")));
    QVERIFY(PasswordHash::verify(secret, QStringLiteral("密码 O'Neil")));
    QVERIFY(!PasswordHash::verify(secret, QStringLiteral("密码 o'neil")));
    // Salted: the same password never gives the same stored text twice.
    QVERIFY(PasswordHash::hash(QStringLiteral("x")) != PasswordHash::hash(QStringLiteral("x")));
    // A stored text that is no hash (such as a clear password) matches nothing.
    QVERIFY(!PasswordHash::verify(QStringLiteral("secret"), QStringLiteral("secret")));
    // A null stored text verifies nothing, not even the empty password.
    QVERIFY(!PasswordHash::verify(QString(), QString()));
}

// The limit is 1901-08-14. Stored dates up to the day before, including the no-date value
// 1900-08-14, show as blank; from that day on they show as yyyy-MM-dd. A QDateTime shows only its
// date part.
void TestCore::noDate_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("null") << QVariant() << "";
    QTest::newRow("empty text") << QVariant(QString()) << "";
    QTest::newRow("no-date value") << QVariant(QStringLiteral("1900-08-14")) << "";
    QTest::newRow("day before limit") << QVariant(QStringLiteral("1901-08-13")) << "";
    QTest::newRow("limit shows") << QVariant(QStringLiteral("1901-08-14")) << "1901-08-14";
    QTest::newRow("QDate") << QVariant(QDate(2026, 12, 11)) << "2026-12-11";
    QTest::newRow("QDate no-date") << QVariant(NoDate) << "";
    QTest::newRow("QDateTime") << QVariant(QDateTime(QDate(2020, 2, 29), QTime(13, 5))) << "2020-02-29";
}

void TestCore::noDate()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QCOMPARE(DisplayDate(stored), shown);
    // IsNoDate must agree with the display: true exactly where the row expects a blank.
    QCOMPARE(IsNoDate(stored), shown.isEmpty());
    // With false, StoredDate ignores the date it is given and stores NoDate; with true it stores
    // the date unchanged.
    QCOMPARE(StoredDate(false, QDate(2026, 1, 1)), NoDate);
    QCOMPARE(StoredDate(true, QDate(2026, 1, 1)), QDate(2026, 1, 1));
}

// Points the program folder at an empty temporary folder, so the config file does not exist yet.
// Values are then layered into it and the settings are read back after each step.
void TestCore::settingsFromConfig()
{
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    const QString programDir = dir.path() + u'/';

    ConfigIni ini(AppPaths::configFile());
    // With no file the defaults apply: SQLite, in the "data/" folder under the program folder,
    // marked as the default folder.
    DbSettings s = DbSettings::fromConfig(ini);   // no file at all
    QCOMPARE(s.engine, DbEngine::Sqlite);
    QCOMPARE(s.dataFolder, programDir + QStringLiteral("data/"));
    QVERIFY(s.defaultFolder);

    ini.WriteString(QStringLiteral("Config"), QStringLiteral("DS"), QStringLiteral("   "));
    QVERIFY(DbSettings::fromConfig(ini).defaultFolder);   // blanks count as empty

    ini.WriteString(QStringLiteral("config"), QStringLiteral("ds"), QStringLiteral("/srv/hr"));
    s = DbSettings::fromConfig(ini);
    QVERIFY(!s.defaultFolder);
    // sqliteFile appends the file name to the folder text with no separator, so "/srv/hr" gives
    // "/srv/hrEmployee.db"; a folder needs its own trailing slash.
    QCOMPARE(s.sqliteFile(), QStringLiteral("/srv/hrEmployee.db"));   // used exactly as stored

    ini.WriteString(QStringLiteral("config"), QStringLiteral("engine"), QStringLiteral("PostgreSQL"));
    ini.WriteString(QStringLiteral("config"), QStringLiteral("pghost"), QStringLiteral("db.local"));
    ini.WriteInteger(QStringLiteral("config"), QStringLiteral("pgport"), 5433);
    ini.WriteString(QStringLiteral("config"), QStringLiteral("pgdatabase"), QStringLiteral("hr"));
    s = DbSettings::fromConfig(ini);
    QCOMPARE(s.engine, DbEngine::PostgreSql);
    // describe() is host:port/database, here db.local, 5433 and hr.
    QCOMPARE(s.describe(), QStringLiteral("db.local:5433/hr"));

    // A connection string of space-separated key=value pairs fills the same fields.
    const DbSettings c = DbSettings::fromConnectionString(QStringLiteral("host=127.0.0.1 port=55432 user=postgres dbname=postgres"));
    QCOMPARE(c.describe(), QStringLiteral("127.0.0.1:55432/postgres"));
    QCOMPARE(c.pgUser, QStringLiteral("postgres"));
    // Clears the program folder again, so later tests do not resolve paths inside this temporary
    // folder, which is removed when the test ends.
    AppPaths::setProgramDir(QString());
}

void TestCore::messageSeam()
{
    {
        // While the spy lives, ShowMess goes to it instead of a dialog. It records each message
        // and answers questions from the queue filled by answer().
        MessageSpy spy;
        spy.answer(MessYes);
        QCOMPARE(ShowMess(QStringLiteral("真的要删除当前行吗？"), MessQuestion | MessDefaultNo), MessYes);
        // The recorded style is the plain question style; the default-no flag is reported
        // separately by lastDefaultsToNo.
        QCOMPARE(spy.lastStyle(), int(MessQuestion));
        QVERIFY(spy.lastDefaultsToNo());
        QCOMPARE(ShowMess(QStringLiteral("again?"), MessQuestion), MessNo);   // queue empty: no
        ShowMess(QStringLiteral("操作失败，请检查数据连接... "), MessError);
        // All three calls are recorded, including the error, which takes no answer.
        QCOMPARE(spy.messages().size(), 3);
        QCOMPARE(spy.lastStyle(), int(MessError));
    }
    // Without a handler a question is never taken as yes.
    const MessageHandler previous = SetMessageHandler({});
    QCOMPARE(ShowMess(QStringLiteral("q"), MessQuestion), MessNo);
    SetMessageHandler(previous);
}

void TestCore::qtDialogsInChinese()
{
    // Installs Qt's own translations into the running application; the failure text names the
    // package that provides them.
    QVERIFY2(LoadQtTranslations(*QCoreApplication::instance()), "qt6-translations-l10n is not installed");
    // The file and print dialogs, the standard buttons and the pop-up menu of text boxes.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("文件名称(&N)："));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
    // The line-edit context menu is only checked for not being English, not for an exact text.
    QVERIFY(!QCoreApplication::translate("QLineEdit", "&Undo").contains(QStringLiteral("Undo")));
}

// Every non-Chinese system locale, C and POSIX included, is replaced by zh_CN. A Chinese system
// locale keeps its region, so Taiwan, Hong Kong and Singapore stay as they are.
void TestCore::programLocale_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("used");
    const QString china = QStringLiteral("zh_CN");
    QTest::newRow("C") << QStringLiteral("C") << china;
    QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8") << china;
    QTest::newRow("POSIX") << QStringLiteral("POSIX") << china;
    QTest::newRow("en_US") << QStringLiteral("en_US.UTF-8") << china;
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << china;
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << china;
    QTest::newRow("ja_JP") << QStringLiteral("ja_JP") << china;
    QTest::newRow("zh_CN kept") << QStringLiteral("zh_CN.UTF-8") << china;
    QTest::newRow("zh_TW kept") << QStringLiteral("zh_TW") << QStringLiteral("zh_TW");
    QTest::newRow("zh_HK kept") << QStringLiteral("zh_HK") << QStringLiteral("zh_HK");
    QTest::newRow("zh_SG kept") << QStringLiteral("zh_SG") << QStringLiteral("zh_SG");
}

void TestCore::programLocale()
{
    QFETCH(QString, system);
    QFETCH(QString, used);
    const QLocale locale = ProgramLocale(QLocale(system));
    QCOMPARE(locale.name(), used);
    // What the file dialog's date column and the number boxes show.
    QCOMPARE(locale.language(), QLocale::Chinese);
    // A short date of 2024-12-13 must not carry the English month name "Dec".
    QVERIFY(!locale.toString(QDate(2024, 12, 13), QLocale::ShortFormat).contains(QStringLiteral("Dec")));
}

void TestCore::sizeRefusals_data()
{
    // What the engine says when a row is refused, turned into the operator's
    // message; empty: not a refusal for size, and a save shows its own message.
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // forEachEngine calls the lambda once per engine under test, so each row appears once per
    // engine, with the engine name in front of its tag.
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        // Returning the QTestData by reference lets each line stream the remaining four columns
        // after the engine.
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::newRow(qPrintable(name + u' ' + QString::fromLatin1(what))) << engine;
        };
        // 200 characters against a 50-character limit; the message names the column's caption and
        // the limit.
        row("employee name") << "t_Employee" << "F_name" << QString(200, u'张') << "“员工名称”太长，最多可输入50个字。";
        row("employee code") << "t_Employee" << "F_code" << QString(60, u'7') << "“员工编号”太长，最多可输入50个字。";
        row("employee address") << "t_Employee" << "F_address" << QString(300, u'路') << "“现居住地”太长，最多可输入255个字。";
        // Column names several tables share are told apart by the table written.
        row("training place") << "t_PXrec" << "F_address" << QString(300, u'路') << "“培训地点”太长，最多可输入255个字。";
        row("company address") << "SysInfo" << "F_Name" << QString(300, u'路') << "“联系地址”太长，最多可输入255个字。";
        row("option") << "t_code" << "F_name" << QString(101, u'x') << "“名称”太长，最多可输入100个字。";
        // Exactly 50 characters: the only row whose insert succeeds.
        row("just fits") << "t_Employee" << "F_name" << QString(50, u'张') << "";
        // This row and the next fail for reasons other than size, so TooLongText gives empty text.
        row("repeated operator") << "OperList" << "F_Name" << "ADMIN" << "";
        row("not a date") << "t_Employee" << "F_birthDay" << "不是日期" << "";
    });
}

void TestCore::sizeRefusals()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // The macro provides the test database t for the row's engine.
    OPEN_TEST_DATABASE(t);
    QString why;
    // The engine's failure text goes into why and is handed to both message functions.
    const bool inserted = t.exec(QStringLiteral("insert into %1(%2) values(:v)").arg(table, column), {{QStringLiteral(":v"), value}}, &why);
    // Tags carry the engine name in front, so only the tag's ending tells which row should insert.
    QCOMPARE(inserted, QByteArray(QTest::currentDataTag()).endsWith("just fits"));
    QCOMPARE(TooLongText(table, why), message);
    // SaveFailureText gives the size message when there is one, and otherwise the general
    // save-failure text.
    QCOMPARE(SaveFailureText(table, why), message.isEmpty() ? QStringLiteral("保存失败，请检测数据库连接！") : message);
}

// Raw error texts, checked directly without a database.
void TestCore::sizeRefusalTexts_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    // PostgreSQL in another language: only the quoted constraint counts.
    QTest::newRow("postgresql in Chinese")
        << "错误:  关系 \"t_ddrec\" 的新列违反了检查约束 \"t_ddrec_f_newdept_check\"\n描述:  失败, 行包含(\"x_check\")。(23514)"
        << "“新部门”太长，最多可输入255个字。";
    // A trailing number on the constraint name, as in "check1", still maps to the column.
    QTest::newRow("numbered constraint") << "violates check constraint \"t_employee_f_name_check1\"" << "“员工名称”太长，最多可输入50个字。";
    // A length error from a sized column type names no column, so only the general too-long text
    // is possible.
    QTest::newRow("value too long for a sized type")
        << "ERROR:  value too long for type character varying(20)\n(22001)" << "保存失败：输入的文字太长，超过了字段允许的长度。";
    // Here the constraint name appears only among the row's values in a unique-key error, not as
    // the violated check, so no size message results.
    QTest::newRow("name in the row's values")
        << "ERROR:  duplicate key value violates unique constraint \"ix_x\"\nDETAIL:  Key (f_name)=(\"t_employee_f_name_check\") already exists."
        << "";
    QTest::newRow("lost connection") << "server closed the connection unexpectedly" << "";
}

void TestCore::sizeRefusalTexts()
{
    QFETCH(QString, error);
    QFETCH(QString, message);
    // Every row passes t_DDrec as the table.
    QCOMPARE(TooLongText(QStringLiteral("t_DDrec"), error), message);
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
