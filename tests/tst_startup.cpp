// Start-up: the connection procedure with its folder-picking retry, the main
// window's start and stop handlers, and `qarvel-hr --create-database`.

#include "app/tfrmsplash.h"
#include "base/apppaths.h"
#include "base/configini.h"
#include "base/globals.h"
#include "base/showmess.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/dbsettings.h"
#include "db/schema.h"
#include "db/tdmdata.h"
#include "messagespy.h"
#include "personnel/tfrmmain.h"
#include "widgets/filedialogs.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <memory>

namespace {

// The two status texts a connection attempt reports, in this order, when it reaches the database;
// FirstTry, FailThenPick and RetrySucceeds are built from them.
const QString Connecting = QStringLiteral("正在连接数据库 .....");
const QString Connected = QStringLiteral("连接成功，正在登录 ...");
// The fixed file name looked for in a data folder. It is joined to folder strings with no
// separator in between, so a folder without a trailing slash yields a wrong path such as
// ".../netEmployee.db", which folderWithoutSeparator checks for.
const QString DbFile = QStringLiteral("Employee.db");
// Any write to a file whose time was set back to this shows in its time.
const QDateTime OldTime = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));

// Gives an empty array when the file cannot be opened, so a missing file and an empty file read
// alike; FileState keeps a separate exists flag for that reason.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so tests can write into folders that are not there yet. It
// succeeds only when every byte is written; an empty array writes 0 bytes, which equals its size,
// so it gives an empty file and true.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What a file looks like: whether it is there, its bytes and its time.
struct FileState {
    bool exists = false;
    QByteArray bytes;
    QDateTime modified;

    // Takes existence, content and modification time in one snapshot. After setOld, comparing two
    // snapshots shows any write, even one that puts back identical bytes, because the time moves
    // away from OldTime.
    static FileState of(const QString &path)
    {
        const QFileInfo info(path);
        return {info.exists(), readBytes(path), info.lastModified()};
    }
    bool operator==(const FileState &o) const
    {
        return exists == o.exists && bytes == o.bytes && modified == o.modified;
    }
};

// Moves the file's modification time back to OldTime through an open handle, which
// QFile::setFileTime needs. Call it after the last write the test itself makes and before taking
// the snapshot.
bool setOld(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(OldTime, QFileDevice::FileModificationTime);
}

// Every file and folder below `dir`, relative to it, to see that nothing was added.
QStringList treeOf(const QString &dir)
{
    // Takes hidden entries and recurses into subfolders, so side files left next to a database
    // count as well. The list is sorted so that comparing two lists does not depend on the order
    // the iterator returns entries.
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Adds a slash only when one is missing: "/t/net" becomes "/t/net/", and "/t/net/" stays as it is.
QString withSlash(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// A new database of ours in `folder`, made by the program's creation code.
QString makeOurDatabase(const QString &folder)
{
    // Returns the creation result's message. Callers compare it with QString(), so any message
    // text fails the test.
    DbSettings s;
    s.dataFolder = withSlash(folder);
    s.defaultFolder = false;
    return Database::create(s).message;
}

// Runs statements on a SQLite file over a connection of its own.
QString execOn(const QString &file, const QStringList &statements)
{
    // A fixed connection name, separate from the program's own connection, so the program's open
    // connection is never replaced.
    const QString name = QStringLiteral("tst-raw");
    QString error;
    {
        // The inner block makes sure the handle and the query are destroyed before removeDatabase;
        // a handle still alive at that call keeps the connection in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // The QSQLITE driver creates a missing file on open. The OtherApp case relies on this to
        // make a new SQLite file that has none of the program's tables.
        if (!db.open()) {
            error = QStringLiteral("cannot open ") + file;
        } else {
            QSqlQuery q(db);
            for (const QString &sql : statements) {
                // Stops at the first statement that fails and reports that statement with the
                // driver's error. An empty result means the file opened and every statement ran.
                if (!q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

QString configValue(const QString &section, const QString &key)
{
    // Reads through the program's own ConfigIni at AppPaths::configFile(), which follows the
    // program folder that init sets. This way the tests see the settings as the program reads
    // them.
    return ConfigIni(AppPaths::configFile()).ReadString(section, key);
}

// One call of the file dialog, with how many messages had been shown before it.
struct DialogCall {
    // Recorded so changeFolderCancelled can check that the dialog is parented to the main window.
    QWidget *parent;
    QString caption;
    QString dir;
    // The spy's message count at the moment of the call. A value of 1 proves that the explanation
    // was shown before this dialog opened.
    qsizetype messagesBefore;
};

// Plays the screen for the connection procedure the way the program's start
// sequence does (the file dialog through its seam, server trouble through
// ShowMess) and records every call in order.
struct ConnectScript {
    // One entry per callback, in call order; tests compare the whole list with the expected
    // sequences.
    QStringList events;

    // The callbacks capture this, so the script must outlive the DataModuleCreate call that is
    // given its ui().
    TdmData::ConnectUi ui()
    {
        TdmData::ConnectUi ui;
        ui.status = [this](const QString &text) { events << QStringLiteral("status ") + text; };
        ui.failed = [this] { events << QStringLiteral("failed"); };
        // Logs the step and also shows the reason through ShowMess as an error, so the message spy
        // counts it before the folder dialog is recorded.
        ui.explain = [this](const QString &why) {
            events << QStringLiteral("explain");
            ShowMess(why, MessError);
        };
        // Goes through PickOpenFile, the seam that init replaces with a recorder that answers from
        // m_picks.
        ui.pickDatabaseFile = [this](const QString &dir) {
            events << QStringLiteral("pick");
            return PickOpenFile(nullptr, TdmData::PickCaption, dir, TdmData::PickFilter);
        };
        ui.retrying = [this] { events << QStringLiteral("retrying"); };
        return ui;
    }
};

// The whole event list when the first attempt connects: no failure, no explanation, no dialog.
const QStringList FirstTry = {QStringLiteral("status ") + Connecting, QStringLiteral("status ") + Connected};
// Each failure is explained (which file, and why) before the folder dialog.
const QStringList FailThenPick = {QStringLiteral("status ") + Connecting, QStringLiteral("failed"), QStringLiteral("explain"),
                                  QStringLiteral("pick")};
// What follows a FailThenPick round once the picked file leads to a usable database. One failed
// round then success gives 4 + 3 = 7 events.
const QStringList RetrySucceeds = {QStringLiteral("retrying"), QStringLiteral("status ") + Connecting,
                                   QStringLiteral("status ") + Connected};

} // namespace

// What lies where the database is expected.
enum class Foreign { Text, Empty, OtherApp, OtherProduct, Newer };

// Needed so Foreign can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Foreign)

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Connection procedure.
    void freshInstall_data();
    void freshInstall();
    void lostSettingNeverMakesEmptyDatabase();
    void existingDatabaseReused();
    void folderWithoutSeparator();
    void otherFileNameInFolder();
    void pickedFolderWithoutDatabaseAsksAgain();
    void cancel_data();
    void cancel();
    void foreignFileUntouched_data();
    void foreignFileUntouched();
    void serverUnreachableFallsBackToFile();

    void splashWindow();

    // Main window.
    void captionAndStatusPanels();
    void clockTicks();
    void closeQuestion_data();
    void closeQuestion();
    void changeFolderCancelled_data();
    void changeFolderCancelled();
    void changeFolderPicked();
    void startSettingsRead_data();
    void startSettingsRead();

    // Command line.
    void createDatabaseCommand_data();
    void createDatabaseCommand();
    void createDatabaseRefusesExisting_data();
    void createDatabaseRefusesExisting();
    void createDatabaseUnwritable_data();
    void createDatabaseUnwritable();
    void commandLineOptions_data();
    void commandLineOptions();

private:
    // Joins with '/', so relative must not begin with a slash; for example "data/Employee.db"
    // gives "<tmp>/data/Employee.db".
    QString path(const QString &relative) const { return m_dir->path() + u'/' + relative; }
    // The default folder's database, the place where a fresh start creates it.
    QString defaultDatabase() const { return path(QStringLiteral("data/Employee.db")); }
    bool connectDefault(TdmData &dm);
    static int runCreate(const QStringList &args, const QString &workDir, QByteArray *err = nullptr);
    static int runProgram(const QStringList &args, const QString &workDir, QByteArray *out, QByteArray *err);

    // Created anew for each test in init and reset last in cleanup, after the connection is
    // closed, so the folder is removed with nothing open inside it.
    std::unique_ptr<QTemporaryDir> m_dir;   // the program folder
    // Records shown messages with their styles and gives the answer set with answer() to
    // questions.
    std::unique_ptr<MessageSpy> m_spy;
    QStringList m_picks;                    // the dialog's answers in order; cancel once used up
    // One entry per file dialog call, in order; cleared in init and at each pass of cancel.
    QList<DialogCall> m_dialogs;
};

// Each test gets an empty program folder. setProgramDir comes before any TdmData is made, so
// config.ini and data/ are looked up inside it.
void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    AppPaths::setProgramDir(m_dir->path());
    m_spy = std::make_unique<MessageSpy>();
    m_picks.clear();
    m_dialogs.clear();
    // Answers with the next queued pick; an empty m_picks gives QString(), which the procedure
    // treats as a cancel.
    SetOpenFileHandler([this](QWidget *parent, const QString &caption, const QString &dir, const QString &) {
        m_dialogs.append({parent, caption, dir, m_spy->messages().size()});
        return m_picks.isEmpty() ? QString() : m_picks.takeFirst();
    });
    // Cleared so an operator name set by one test does not appear in another test's window.
    CurrentOperator.clear();
}

// Order matters. The connection is closed before m_dir removes the folder that holds its file, and
// the handler is dropped because its lambda captures this.
void TestStartup::cleanup()
{
    Database::close(Database::ConnectionName);
    SetOpenFileHandler({});
    m_spy.reset();
    AppPaths::setProgramDir(QString());
    CurrentOperator.clear();
    m_dir.reset();
}

// True only when the connection succeeded and the database sits at the default path, so a
// connection that went anywhere else fails the calling test.
bool TestStartup::connectDefault(TdmData &dm)
{
    // Where a config.ini exists already, the new database is asked for; the
    // answer is not one of the test's own messages.
    MessageSpy yes;
    yes.answer(MessYes);
    ConnectScript script;
    return dm.DataModuleCreate(script.ui()) && QFileInfo::exists(defaultDatabase());
}

// ---------------------------------------------------------------------------
// Connection procedure

void TestStartup::freshInstall_data()
{
    QTest::addColumn<QByteArray>("config");   // null: no config.ini at all

    // Only without config.ini is the database made without asking.
    QTest::newRow("no config.ini") << QByteArray();
    QTest::newRow("empty config.ini") << QByteArray("");
    // Rows with a config.ini but no usable ds: missing, empty, blanks and a tab only, or only
    // other keys. The last row spells the section "[Config]" and uses CRLF line ends.
    QTest::newRow("ds empty") << QByteArray("[config]\nds=\n");
    QTest::newRow("ds only blanks") << QByteArray("[config]\nds =    \t  \n");
    QTest::newRow("other keys only") << QByteArray("[Config]\r\nCurOperName=张三\r\n[set]\r\nawokeflag=1\r\n");
}

void TestStartup::freshInstall()
{
    QFETCH(QByteArray, config);
    const QString ini = path(QStringLiteral("config.ini"));
    if (!config.isNull())
        QVERIFY(writeBytes(ini, config));
    const FileState iniBefore = FileState::of(ini);

    // Any config.ini, even an empty one, makes the procedure ask before it creates; the question
    // is answered yes.
    const bool asked = !config.isNull();
    if (asked)
        m_spy->answer(MessYes);
    TdmData dm;
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    QVERIFY(dm.DbReady);
    QCOMPARE(script.events, FirstTry);
    QVERIFY(m_dialogs.isEmpty());
    if (asked) {
        QCOMPARE(m_spy->messages().size(), 1);
        QCOMPARE(m_spy->lastStyle(), int(MessQuestion));
        // The question names the relative location data/Employee.db.
        QVERIFY2(m_spy->last().contains(QStringLiteral("data/Employee.db")), qPrintable(m_spy->last()));
    } else {
        QVERIFY(m_spy->messages().isEmpty());
    }

    // The new database is in the program folder's data/ and is the one ADOcnn has open.
    QVERIFY(QFileInfo::exists(defaultDatabase()));
    QVERIFY(dm.ADOcnn().isOpen());
    // Compared through canonical paths because the temporary folder may be reached through a
    // symbolic link, and the two spellings of the path could then differ.
    QCOMPARE(QFileInfo(dm.ADOcnn().databaseName()).canonicalFilePath(), QFileInfo(defaultDatabase()).canonicalFilePath());
    // The stored version equals CurrentVersion, so the schema was written to its end.
    QCOMPARE(DatabaseCreator::storedVersion(dm.ADOcnn()), Schema::CurrentVersion);
    // Connecting only reads the settings.
    QVERIFY(FileState::of(ini) == iniBefore);
}

// config.ini exists but the default folder's database is gone: declining the
// question makes nothing and goes to the folder dialog.
void TestStartup::lostSettingNeverMakesEmptyDatabase()
{
    // A config.ini with no ds makes the question come up; it is answered no.
    QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nCurOperName=张三\n"));
    m_spy->answer(MessNo);
    TdmData dm;
    ConnectScript script;
    QVERIFY(!dm.DataModuleCreate(script.ui()));
    QCOMPARE(script.events, FailThenPick);
    QCOMPARE(m_spy->messages().size(), 2);   // the question, then the explanation
    QCOMPARE(m_spy->messages()[0].style, int(MessQuestion));
    // Declining creates nothing, not even the data folder's database file.
    QVERIFY(!QFileInfo::exists(defaultDatabase()));
}

void TestStartup::existingDatabaseReused()
{
    {
        // The first TdmData is destroyed at the end of the block, before the second start.
        TdmData dm;
        QVERIFY(connectDefault(dm));
        QSqlQuery q(dm.ADOcnn());
        // A table that a newly created database would not have; finding it later shows the old
        // file was reopened.
        QVERIFY(q.exec(QStringLiteral("create table tst_marker(x integer)")));
    }
    TdmData dm;
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    QCOMPARE(script.events, FirstTry);
    // A second start opens the same database instead of making a new one.
    QVERIFY(dm.dialect().tableExists(dm.ADOcnn(), QStringLiteral("tst_marker")));
}

void TestStartup::folderWithoutSeparator()
{
    // ds is stored without a trailing separator, for example "<tmp>/net".
    const QString net = path(QStringLiteral("net"));
    QCOMPARE(makeOurDatabase(net), QString());
    QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nds=" + net.toUtf8() + "\n"));
    const QStringList before = treeOf(m_dir->path());

    m_picks << net + QStringLiteral("/Employee.db");
    TdmData dm;
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    QVERIFY(dm.DbReady);
    QCOMPARE(script.events, FailThenPick + RetrySucceeds);
    QCOMPARE(m_spy->messages().size(), 1);
    // The failure names ".../netEmployee.db": the stored folder was joined to the file name as it
    // stands, and that path fails.
    QVERIFY2(m_spy->last().contains(net + DbFile), qPrintable(m_spy->last()));

    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs[0].caption, QStringLiteral("连接网络数据库"));
    // The dialog opens in the program folder.
    QCOMPARE(QDir::cleanPath(m_dialogs[0].dir), QDir::cleanPath(m_dir->path()));

    // After the pick, ds is stored with a trailing separator.
    QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("ds")), net + u'/');
    QCOMPARE(dm.ADOcnn().databaseName(), net + QStringLiteral("/Employee.db"));
    // The wrong path "<folder>Employee.db" was never made into a file.
    QVERIFY(!QFileInfo::exists(net + DbFile));
    // treeOf lists names only, so config.ini being rewritten does not change it; any new file or
    // folder would.
    QCOMPARE(treeOf(m_dir->path()), before);
}

void TestStartup::otherFileNameInFolder()
{
    const QString net = path(QStringLiteral("net"));
    QCOMPARE(makeOurDatabase(net), QString());
    QVERIFY(writeBytes(net + QStringLiteral("/readme.txt"), "not a database"));
    // The configured folder holds no database; the picked file is not Employee.db.
    QVERIFY(QDir().mkpath(path(QStringLiteral("empty"))));
    QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nds=" + path(QStringLiteral("empty/")).toUtf8() + "\n"));

    // Only the folder of the picked file counts: picking readme.txt connects to Employee.db beside
    // it.
    m_picks << net + QStringLiteral("/readme.txt");
    TdmData dm;
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    QCOMPARE(script.events, FailThenPick + RetrySucceeds);
    QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("ds")), net + u'/');
    QCOMPARE(dm.ADOcnn().databaseName(), net + QStringLiteral("/Employee.db"));
    // The picked file itself is left byte for byte.
    QCOMPARE(readBytes(net + QStringLiteral("/readme.txt")), QByteArray("not a database"));
}

void TestStartup::pickedFolderWithoutDatabaseAsksAgain()
{
    const QString net = path(QStringLiteral("net"));
    const QString empty = path(QStringLiteral("empty"));
    QCOMPARE(makeOurDatabase(net), QString());
    QVERIFY(writeBytes(empty + QStringLiteral("/notes.txt"), "x"));
    // ds points at a folder that does not exist.
    QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nds=" + path(QStringLiteral("nowhere/")).toUtf8() + "\n"));

    // First a folder without a database, then the right one.
    m_picks << empty + QStringLiteral("/notes.txt") << net + QStringLiteral("/Employee.db");
    TdmData dm;
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    // Twelve events: 4 for the first failure and pick of notes.txt, 1 for retrying, 4 for the
    // second failure and pick, then 3 for the successful retry.
    QCOMPARE(script.events, FailThenPick + QStringList{QStringLiteral("retrying")} + FailThenPick + RetrySucceeds);
    QCOMPARE(m_dialogs.size(), 2);
    QCOMPARE(m_spy->messages().size(), 2);
    // Two explanations came before the second dialog, one for each failure.
    QCOMPARE(m_dialogs[1].messagesBefore, 2);
    QCOMPARE(treeOf(empty), QStringList{QStringLiteral("notes.txt")});
    // The missing configured folder is never created.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("nowhere"))));
    QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("ds")), net + u'/');
}

void TestStartup::cancel_data()
{
    QTest::addColumn<QString>("ds");   // relative to the program folder
    QTest::addColumn<bool>("makeFolder");

    // Each row covers an existing or missing folder; the last stores the folder without a trailing
    // slash.
    QTest::newRow("empty folder") << "empty/" << true;
    QTest::newRow("missing folder") << "nowhere/" << false;
    QTest::newRow("missing nested folder") << "a/b/c/" << false;
    QTest::newRow("folder without separator") << "empty" << true;
}

void TestStartup::cancel()
{
    QFETCH(QString, ds);
    QFETCH(bool, makeFolder);
    if (makeFolder)
        QVERIFY(QDir().mkpath(path(ds)));
    // Stored as an absolute folder, and once relative to the program folder.
    for (const QString &stored : {path(ds), ds}) {
        QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nds=" + stored.toUtf8() + "\n"));
        // Backdated so that even an identical rewrite of config.ini would show in its time.
        QVERIFY(setOld(path(QStringLiteral("config.ini"))));
        const QStringList before = treeOf(m_dir->path());
        const FileState iniBefore = FileState::of(path(QStringLiteral("config.ini")));
        // Reset at the start of each pass, so the second pass counts only its own dialogs and
        // messages.
        m_dialogs.clear();
        m_spy->clear();

        TdmData dm;
        ConnectScript script;
        QVERIFY(!dm.DataModuleCreate(script.ui()));
        QVERIFY(!dm.DbReady);
        QCOMPARE(script.events, FailThenPick);
        QCOMPARE(m_dialogs.size(), 1);
        // The file is named, and the reason given, before the dialog.
        QCOMPARE(m_spy->messages().size(), 1);
        QCOMPARE(m_spy->lastStyle(), int(MessError));
        QVERIFY2(m_spy->last().contains(DbFile), qPrintable(m_spy->last()));
        // When the folder is missing, the explanation must also contain the folder wording checked
        // here, in addition to the file name.
        QVERIFY2(makeFolder || m_spy->last().contains(QStringLiteral("文件夹")), qPrintable(m_spy->last()));
        // The explanation came before the dialog.
        QCOMPARE(m_dialogs[0].messagesBefore, 1);
        QVERIFY(!dm.ADOcnn().isOpen());
        // A configured folder never gets a new database, nor the folder itself.
        QCOMPARE(treeOf(m_dir->path()), before);
        QVERIFY(FileState::of(path(QStringLiteral("config.ini"))) == iniBefore);
    }
}

void TestStartup::foreignFileUntouched_data()
{
    QTest::addColumn<Foreign>("kind");
    QTest::addColumn<bool>("configured");   // false: in the default folder, where creating is allowed

    // Each kind yields two rows, 5 × 2 = 10 in all, for example "empty file, configured folder".
    const struct {
        const char *name;
        Foreign kind;
    } kinds[] = {
        {"text file", Foreign::Text},
        {"empty file", Foreign::Empty},
        {"SQLite of another application", Foreign::OtherApp},
        {"another product's mark", Foreign::OtherProduct},
        {"made by a newer build", Foreign::Newer},
    };
    for (const auto &k : kinds) {
        QTest::addRow("%s, default folder", k.name) << k.kind << false;
        QTest::addRow("%s, configured folder", k.name) << k.kind << true;
    }
}

void TestStartup::foreignFileUntouched()
{
    QFETCH(Foreign, kind);
    QFETCH(bool, configured);

    // Both folders end in '/', so folder + DbFile is a file inside the folder.
    const QString folder = configured ? path(QStringLiteral("net/")) : path(QStringLiteral("data/"));
    const QString file = folder + DbFile;
    QVERIFY(QDir().mkpath(folder));
    switch (kind) {
    case Foreign::Text:
        QVERIFY(writeBytes(file, "姓名,部门\n张三,财务\n"));
        break;
    case Foreign::Empty:
        QVERIFY(writeBytes(file, QByteArray()));
        break;
    // A valid SQLite file whose only table is unknown to the program.
    case Foreign::OtherApp:
        QCOMPARE(execOn(file, {QStringLiteral("create table customers(id integer primary key, name text)"),
                               QStringLiteral("insert into customers(name) values('ACME')")}),
                 QString());
        break;
    case Foreign::OtherProduct:
        // First one of the program's own databases; then its product mark in cfg_schema is
        // changed.
        QCOMPARE(makeOurDatabase(folder), QString());
        QCOMPARE(execOn(file, {QStringLiteral("update cfg_schema set F_product = 'other-hr'")}), QString());
        break;
    case Foreign::Newer:
        QCOMPARE(makeOurDatabase(folder), QString());
        // The program's own database with its version set one above Schema::CurrentVersion.
        QCOMPARE(execOn(file, {QStringLiteral("update cfg_schema set F_version = %1").arg(Schema::CurrentVersion + 1)}),
                 QString());
        break;
    }
    // Without config.ini the default data/ folder is used, where creating is allowed, but the
    // existing file there must still be left alone.
    if (configured)
        QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nds=" + folder.toUtf8() + "\n"));
    // Backdated after every write the test makes, so a write by the program shows.
    QVERIFY(setOld(file));
    const FileState before = FileState::of(file);
    const QStringList folderBefore = treeOf(folder);

    TdmData dm;
    ConnectScript script;
    QVERIFY(!dm.DataModuleCreate(script.ui()));
    QVERIFY(!dm.DbReady);
    QCOMPARE(script.events, FailThenPick);
    QCOMPARE(m_spy->messages().size(), 1);
    QVERIFY2(m_spy->last().contains(file), qPrintable(m_spy->last()));
    // Closed before comparing, so no open connection holds the file.
    Database::close(Database::ConnectionName);

    QVERIFY(FileState::of(file) == before);
    QCOMPARE(treeOf(folder), folderBefore);   // no journal or side file left either
}

void TestStartup::serverUnreachableFallsBackToFile()
{
    const QString net = path(QStringLiteral("net"));
    QCOMPARE(makeOurDatabase(net), QString());
    QVERIFY(writeBytes(path(QStringLiteral("config.ini")),
                       "[config]\nengine=postgresql\npghost=127.0.0.1\npgport=1\n"));

    m_picks << net + QStringLiteral("/Employee.db");
    TdmData dm;
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    QVERIFY(dm.DbReady);
    // The same steps as FailThenPick, followed by a successful retry on the picked file.
    QCOMPARE(script.events, QStringList({QStringLiteral("status ") + Connecting, QStringLiteral("failed"),
                                         QStringLiteral("explain"), QStringLiteral("pick")})
                                + RetrySucceeds);

    // One error naming the server, before the dialog.
    QCOMPARE(m_spy->messages().size(), 1);
    QCOMPARE(m_spy->messages()[0].style, int(MessError));
    // The error names the server as host:port/.
    QVERIFY2(m_spy->last().contains(QStringLiteral("127.0.0.1:1/")), qPrintable(m_spy->last()));
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs[0].messagesBefore, 1);

    // Once a file is picked, the engine in config.ini is switched to sqlite and ds is set to the
    // picked folder.
    QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("engine")), QStringLiteral("sqlite"));
    QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("ds")), net + u'/');
    QCOMPARE(dm.settings().engine, DbEngine::Sqlite);
    QCOMPARE(dm.ADOcnn().driverName(), QStringLiteral("QSQLITE"));
    QCOMPARE(dm.ADOcnn().databaseName(), net + QStringLiteral("/Employee.db"));
}

void TestStartup::splashWindow()
{
    TfrmSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // A fixed window size, with no frame.
    QCOMPARE(splash.size(), QSize(470, 294));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash.status(), QStringLiteral("系统正在启动，请稍候 ....."));
    const QPoint centre = QApplication::primaryScreen()->availableGeometry().center();
    // Up to 2 pixels of rounding are allowed when centring.
    QVERIFY2((splash.geometry().center() - centre).manhattanLength() <= 2, "the splash is centred on the screen");
    splash.setStatus(Connecting);
    QCOMPARE(splash.status(), Connecting);
}

// ---------------------------------------------------------------------------
// Main window

void TestStartup::captionAndStatusPanels()
{
    TdmData dm;
    QVERIFY(connectDefault(dm));
    CurrentOperator = QStringLiteral("张三");
    TFrmMain w(&dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken after the window is shown; the clock may differ from it by up to 3 seconds.
    const QDateTime now = QDateTime::currentDateTime();

    QCOMPARE(w.windowTitle(), QStringLiteral("Qarvel人力资源管理软件 v3.18(企业版)"));
    QCOMPARE(w.panelText(0), QStringLiteral(" 当前用户"));
    QCOMPARE(w.panelText(1), QStringLiteral(" 张三"));
    QCOMPARE(w.panelText(2), QStringLiteral(" 当前日期时间"));
    QCOMPARE(w.panelText(4).trimmed(), QStringLiteral("Qarvel软件工作室"));

    const QString clock = w.panelText(3);
    // One leading space plus "yyyy-MM-dd hh:mm:ss" (19 characters) gives 20.
    QVERIFY2(clock.startsWith(u' ') && clock.size() == 20, qPrintable(clock));
    const QDateTime shown = QDateTime::fromString(clock.mid(1), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(shown.isValid(), qPrintable(clock));
    QVERIFY2(qAbs(shown.secsTo(now)) <= 3, qPrintable(clock));

    // Every panel gets at least the room its text needs.
    for (int i = 0; i < 5; ++i) {
        const auto *panel = w.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i));
        QVERIFY(panel);
        QVERIFY2(panel->width() >= panel->sizeHint().width(), qPrintable(panel->text()));
    }
}

void TestStartup::clockTicks()
{
    TdmData dm;
    QVERIFY(connectDefault(dm));
    TFrmMain w(&dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString first = w.panelText(3);
    // A clock updated each second changes within the 2.5 s allowed.
    QTRY_VERIFY_WITH_TIMEOUT(w.panelText(3) != first, 2500);
    const QDateTime shown = QDateTime::fromString(w.panelText(3).mid(1), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) <= 2);
}

void TestStartup::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");

    QTest::newRow("yes") << MessYes << true;
    QTest::newRow("no") << MessNo << false;
}

void TestStartup::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);

    TdmData dm;
    QVERIFY(connectDefault(dm));
    TFrmMain w(&dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Set after the window is shown, so it applies only to the close question.
    m_spy->answer(answer);

    // close() returns false when the question is answered no, and the window stays visible.
    QCOMPARE(w.close(), closes);
    QCOMPARE(w.isVisible(), !closes);
    QCOMPARE(m_spy->messages().size(), 1);
    QCOMPARE(m_spy->last(), QStringLiteral("真的要退出“Qarvel人力资源管理软件 ”软件吗？"));
    QCOMPARE(m_spy->lastStyle(), int(MessQuestion));
    // The connection is not touched by the question.
    QVERIFY(dm.ADOcnn().isOpen());
    // After a refusal, a second close asks again and this time closes.
    if (!closes) {
        // Still running: the next close asks again.
        m_spy->answer(MessYes);
        QVERIFY(w.close());
        QCOMPARE(m_spy->messages().size(), 2);
    }
}

void TestStartup::changeFolderCancelled_data()
{
    QTest::addColumn<QByteArray>("config");   // null: no config.ini

    QTest::newRow("no config.ini") << QByteArray();
    // Comments, CRLF and a blank line must survive unchanged when the dialog is cancelled.
    QTest::newRow("settings with comments and CRLF")
        << QByteArray("; kept as it is\r\n[Config]\r\nds=\r\nibak = 0\r\nCurOperName=李四\r\n\r\n[set]\r\nawokeflag=0\r\n");
}

void TestStartup::changeFolderCancelled()
{
    QFETCH(QByteArray, config);
    const QString ini = path(QStringLiteral("config.ini"));
    if (!config.isNull()) {
        QVERIFY(writeBytes(ini, config));
        // Backdated so that an identical rewrite would show.
        QVERIFY(setOld(ini));
    }
    TdmData dm;
    QVERIFY(connectDefault(dm));
    TFrmMain w(&dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken after the start, so only the effect of the menu command is measured.
    const FileState before = FileState::of(ini);

    // No picks are queued, so the dialog answers with a cancel.
    w.Action505Execute();
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs[0].caption, QStringLiteral("连接网络数据库"));
    QCOMPARE(QDir::cleanPath(m_dialogs[0].dir), QDir::cleanPath(m_dir->path()));
    QCOMPARE(m_dialogs[0].parent, &w);
    QVERIFY(FileState::of(ini) == before);
    QVERIFY(m_spy->messages().isEmpty());
    QVERIFY(dm.ADOcnn().isOpen());
}

void TestStartup::changeFolderPicked()
{
    const QString net = path(QStringLiteral("net"));
    QCOMPARE(makeOurDatabase(net), QString());
    // A different key is set first, to check that writing ds keeps it.
    QVERIFY(writeBytes(path(QStringLiteral("config.ini")), "[config]\nibak=2\n"));
    TdmData dm;
    QVERIFY(connectDefault(dm));
    {
        TFrmMain w(&dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // The name of the picked file does not matter; only its folder is stored.
        m_picks << net + QStringLiteral("/anything.db");
        // Through the menu command, as the operator does it.
        QAction *a505 = w.action(QStringLiteral("Action505"));
        QVERIFY(a505);
        QCOMPARE(a505->text(), QStringLiteral("连接网络数据"));
        a505->trigger();
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("ds")), net + u'/');
        QCOMPARE(configValue(QStringLiteral("config"), QStringLiteral("ibak")), QStringLiteral("2"));
        QVERIFY(m_spy->messages().isEmpty());

        // The open connection stays on the old database for this run.
        QVERIFY(dm.ADOcnn().isOpen());
        // Both the settings held in dm and the open connection still point at the default database
        // for this run.
        QCOMPARE(dm.ADOcnn().databaseName(), dm.settings().sqliteFile());
        QCOMPARE(QFileInfo(dm.ADOcnn().databaseName()).canonicalFilePath(),
                 QFileInfo(defaultDatabase()).canonicalFilePath());
    }

    // The next start uses the chosen folder.
    ConnectScript script;
    QVERIFY(dm.DataModuleCreate(script.ui()));
    QCOMPARE(script.events, FirstTry);
    QCOMPARE(dm.ADOcnn().databaseName(), net + QStringLiteral("/Employee.db"));
}

void TestStartup::startSettingsRead_data()
{
    QTest::addColumn<QByteArray>("config");   // null: no config.ini
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("reminder");

    // Keys and sections are matched regardless of case, and "True" reads as on; keys in the wrong
    // section give the defaults 0 and false.
    QTest::newRow("no config.ini") << QByteArray() << 0 << false;
    QTest::newRow("empty config.ini") << QByteArray("") << 0 << false;
    QTest::newRow("every start, reminder on") << QByteArray("[config]\nibak=1\n[set]\nawokeflag=1\n") << 1 << true;
    QTest::newRow("Mondays, reminder off") << QByteArray("[config]\nibak=2\n[set]\nawokeflag=0\n") << 2 << false;
    QTest::newRow("names in other case") << QByteArray("[CONFIG]\nIBak = 3\n[Set]\nAwokeFlag = True\n") << 3 << true;
    QTest::newRow("keys in the wrong sections") << QByteArray("[set]\nibak=2\n[config]\nawokeflag=1\n") << 0 << false;
}

void TestStartup::startSettingsRead()
{
    QFETCH(QByteArray, config);
    QFETCH(int, mode);
    QFETCH(bool, reminder);
    if (!config.isNull())
        QVERIFY(writeBytes(path(QStringLiteral("config.ini")), config));
    // Values left from before must not survive the reading.
    AutoBackupMode = 99;
    BirthdayReminderOnStart = !reminder;

    TdmData dm;
    QVERIFY(connectDefault(dm));
    TFrmMain w(&dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(AutoBackupMode, mode);
    QCOMPARE(BirthdayReminderOnStart, reminder);
}

// ---------------------------------------------------------------------------
// Command line

int TestStartup::runCreate(const QStringList &args, const QString &workDir, QByteArray *err)
{
    // Runs the program under test, QARVEL_BIN, on the offscreen platform so that no display is
    // needed. It returns -1000 when the run times out after 60 s or crashes, and then puts the
    // process error into err.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(QARVEL_BIN), QStringList{QStringLiteral("--create-database")} + args);
    const bool finished = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    if (err)
        *err = finished ? p.readAllStandardError() : p.errorString().toUtf8();
    return finished ? p.exitCode() : -1000;
}

void TestStartup::createDatabaseCommand_data()
{
    QTest::addColumn<QString>("arg");      // "@" stands for the temporary folder
    QTest::addColumn<QString>("folder");   // where Employee.db is to appear, relative to it

    QTest::newRow("existing empty folder") << "@" << "";
    QTest::newRow("with trailing separator") << "@/" << "";
    QTest::newRow("folders to be made") << "@/a/b" << "a/b/";
    // A name of its own, so a wrong result beside the program is recognised and removed.
    const QString rel = QStringLiteral("tst-startup-rel-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QTest::newRow("relative to the working folder") << rel << rel + u'/';
}

void TestStartup::createDatabaseCommand()
{
    QFETCH(QString, arg);
    QFETCH(QString, folder);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());

    QByteArray err;
    // "@" becomes the temporary folder, for example "@/a/b" becomes "<tmp>/a/b". The program runs
    // in that folder, so a relative name resolves inside it.
    const int code = runCreate({QString(arg).replace(u'@', tmp.path())}, tmp.path(), &err);
    if (!arg.startsWith(u'@')) {
        // Whatever appeared beside the binary is removed before the check, so a failure leaves
        // nothing behind.
        const QString besideProgram = QFileInfo(QStringLiteral(QARVEL_BIN)).absolutePath() + u'/' + arg;
        const bool misplaced = QFileInfo::exists(besideProgram);
        QDir(besideProgram).removeRecursively();
        QVERIFY2(!misplaced, "a relative folder is taken from the working folder, not the program's");
    }
    QVERIFY2(code == 0, err.constData());

    // folder is empty or ends in '/', for example "a/b/" gives "<tmp>/a/b/Employee.db".
    const QString file = tmp.path() + u'/' + folder + DbFile;
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));

    const QString name = QStringLiteral("tst-created");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Opened read-only so that checking cannot change the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QCOMPARE(DatabaseCreator::storedVersion(db), Schema::CurrentVersion);
        // Every table and column that the schema declares must exist in the created file.
        for (const TableDef &table : Schema::tables()) {
            const QSqlRecord record = db.record(table.name);
            QVERIFY2(!record.isEmpty(), qPrintable(table.name));
            for (const ColumnDef &column : table.columns)
                QVERIFY2(record.indexOf(column.name) >= 0, qPrintable(table.name + u'.' + column.name));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);

    // The program itself accepts it as its own.
    DbSettings s;
    // Reopened through the program's own open path, under the test's connection name, and closed
    // before the result is checked.
    s.dataFolder = QFileInfo(file).absolutePath() + u'/';
    s.defaultFolder = false;
    const Database::Result r = Database::open(s, false, name);
    Database::close(name);
    QVERIFY2(r.ok(), qPrintable(r.message));
}

void TestStartup::createDatabaseRefusesExisting_data()
{
    QTest::addColumn<bool>("ours");

    QTest::newRow("our database") << true;
    QTest::newRow("another file named Employee.db") << false;
}

void TestStartup::createDatabaseRefusesExisting()
{
    QFETCH(bool, ours);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString file = tmp.path() + u'/' + DbFile;
    // The first run makes one of the program's own databases; the other row writes a plain file
    // under the same name.
    if (ours) {
        QByteArray err;
        QVERIFY2(runCreate({tmp.path()}, tmp.path(), &err) == 0, err.constData());
    }
    else
        QVERIFY(writeBytes(file, "something else\n"));
    // Snapshots taken after backdating, so a second run that touches anything shows.
    QVERIFY(setOld(file));
    const FileState before = FileState::of(file);
    const QStringList treeBefore = treeOf(tmp.path());

    QByteArray err;
    const int code = runCreate({tmp.path()}, tmp.path(), &err);
    // -1000 means the program hung or crashed, which is distinct from a refusal.
    QVERIFY2(code != -1000, err.constData());
    QVERIFY(code != 0);
    QVERIFY2(!err.trimmed().isEmpty(), "the refusal is explained on stderr");
    QVERIFY(FileState::of(file) == before);
    QCOMPARE(treeOf(tmp.path()), treeBefore);
}

void TestStartup::createDatabaseUnwritable_data()
{
    QTest::addColumn<QString>("arg");   // relative to the temporary folder, which holds the file "plain"

    // Each folder lies at or below the regular file "plain", so none of them can be created as a
    // folder.
    QTest::newRow("below a regular file") << "plain/sub";
    QTest::newRow("deeper below a regular file") << "plain/a/b";
    QTest::newRow("a regular file itself") << "plain";
}

void TestStartup::createDatabaseUnwritable()
{
    QFETCH(QString, arg);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // "plain" is written first, then the tree is recorded.
    QVERIFY(writeBytes(tmp.path() + QStringLiteral("/plain"), "plain text\n"));
    const QStringList before = treeOf(tmp.path());

    QByteArray err;
    const int code = runCreate({tmp.path() + u'/' + arg}, tmp.path(), &err);
    QVERIFY2(code != -1000, err.constData());
    QVERIFY(code != 0);
    QVERIFY(!err.trimmed().isEmpty());
    QCOMPARE(treeOf(tmp.path()), before);
    QCOMPARE(readBytes(tmp.path() + QStringLiteral("/plain")), QByteArray("plain text\n"));
}

// Like runCreate, but with no option added, a 20 s limit, and it collects stdout and stderr even
// after a timeout.
int TestStartup::runProgram(const QStringList &args, const QString &workDir, QByteArray *out, QByteArray *err)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(QARVEL_BIN), args);
    // A program that opened its windows instead of answering would wait here.
    const bool finished = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit;
    if (!finished) {
        // Killed and then waited for, so the process has ended before QProcess is destroyed.
        p.kill();
        p.waitForFinished();
    }
    *out = p.readAllStandardOutput();
    *err = p.readAllStandardError();
    return finished ? p.exitCode() : -1000;
}

void TestStartup::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("shown");   // texts the answer holds (stdout when ok, stderr otherwise)

    // Help output must mention all three options.
    const QStringList allOptions{"--create-database", "--version", "--help"};
    QTest::newRow("--version") << QStringList{"--version"} << true << QStringList{ProductVersion};
    QTest::newRow("--help") << QStringList{"--help"} << true << allOptions;
    QTest::newRow("-h") << QStringList{"-h"} << true << allOptions;
    // The refusal names the unknown option and points to --help.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << false << QStringList{"--frobnicate", "--help"};
    QTest::newRow("unknown plain word") << QStringList{"employees"} << false << QStringList{"employees"};
    // A word after --version is refused, and the message names it.
    QTest::newRow("argument too many") << QStringList{"--version", "x"} << false << QStringList{"x"};
    // Qt's own options are QApplication's: taken, never refused as unknown.
    QTest::newRow("Qt's options with ours") << QStringList{"-platform", "offscreen", "-reverse", "--version"} << true
                                            << QStringList{ProductVersion};
    // A Qt option in the "-name=value" form.
    QTest::newRow("Qt's option with =") << QStringList{"-style=fusion", "--help"} << true << allOptions;
    QTest::newRow("unknown after Qt's option") << QStringList{"-style", "fusion", "--frobnicate"} << false
                                               << QStringList{"--frobnicate"};
    // The double-dash form of a Qt option; its value "offscreen" must not be read as an option or
    // word of the program's own.
    QTest::newRow("Qt's option's value is not ours") << QStringList{"--platform", "offscreen", "--version"} << true
                                                     << QStringList{ProductVersion};
}

void TestStartup::commandLineOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(QStringList, shown);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // The folder beside the binary is recorded too, because settings or data could otherwise be
    // created there.
    const QString binDir = QFileInfo(QStringLiteral(QARVEL_BIN)).absolutePath();
    const QStringList binBefore = treeOf(binDir);

    QByteArray out, err;
    const int code = runProgram(args, work.path(), &out, &err);
    QVERIFY2(code != -1000, "the program answers and ends without opening a window");
    // Checks stdout on success and stderr on failure.
    const QString answer = QString::fromLocal8Bit(ok ? out : err);
    if (ok)
        QCOMPARE(code, 0);
    else
        QVERIFY(code != 0);
    for (const QString &text : shown)
        QVERIFY2(answer.contains(text), qPrintable(text + QStringLiteral(" missing from: ") + answer));
    // Nothing is opened or created: no settings, no data folder, no database.
    QCOMPARE(treeOf(binDir), binBefore);
    // The working folder must still be empty after the run.
    QVERIFY(treeOf(work.path()).isEmpty());
}

// Builds the test's main function; the .moc include that follows is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
