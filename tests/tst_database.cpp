// Opening and creating databases: what is ours, what is not and is left alone,
// versions, and several programs writing one SQLite file at once.
#include "db/autobackup.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/schema.h"
#include "grid/xlsxexport.h"
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>
#include <sys/stat.h>

namespace {

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened, so two
// unreadable files compare equal.
QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Builds SQLite settings for a chosen folder. The trailing slash is added because sqliteFile joins
// folder and file name without one.
DbSettings sqliteIn(const QString &folder)
{
    DbSettings s;
    s.dataFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    s.defaultFolder = false;
    return s;
}

// Writes a file of the given kind where a database is expected.
void writeForeignFile(const QString &path, const QString &kind)
{
    // Makes the parent folders first, so the file can be written even where its folder does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all\n");
    } else if (kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // A real SQLite database of some other program.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("create table t_employee(id integer, who text)")));
            QVERIFY(q.exec(QStringLiteral("insert into t_employee values(1,'someone')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    }
}

} // namespace

// Each test uses its own temporary folder and closes the program's connection before returning, so
// the next open starts with no connection.
class TestDatabaseOpen : public QObject
{
    Q_OBJECT
private slots:
    void createsOnlyWhereAllowed();
    void foreignFileLeftAlone_data();
    void foreignFileLeftAlone();
    void versions();
    void createRefusesExisting();
    void postgresForeignAndNonEmpty();
    void twoWritersLoseNothing();
    void killedWriterRolledBack();
    void filesPrivate();
    // Runs once per engine, using TestDatabase's engine rows.
    void missingTableIsDamage_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void missingTableIsDamage();
    void upgradeWidensDepartmentPaths_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void upgradeWidensDepartmentPaths();
};

void TestDatabaseOpen::createsOnlyWhereAllowed()
{
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path() + QStringLiteral("/data"));

    // Without permission to create, a missing file gives Missing, and neither a file nor the
    // program's named connection is left behind.
    Database::Result r = Database::open(s, false);
    QCOMPARE(r.failure, Database::Failure::Missing);
    QVERIFY(!QFileInfo::exists(s.sqliteFile()));   // not made where it was not asked for
    QVERIFY(!QSqlDatabase::contains(Database::ConnectionName));

    r = Database::open(s, true);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QVERIFY(QFileInfo::exists(s.sqliteFile()));
    Database::close();

    // Reopening finds it ours and creates nothing new.
    r = Database::open(s, false);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QSqlQuery q(QSqlDatabase::database(Database::ConnectionName));
    QVERIFY(q.exec(QStringLiteral("select count(*) from OperList")) && q.next());
    // A newly created database holds exactly one operator row.
    QCOMPARE(q.value(0).toInt(), 1);
    // Releases the query before closing, so nothing still uses the connection when it is closed.
    q = QSqlQuery();
    Database::close();
}

void TestDatabaseOpen::foreignFileLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("other program's database") << "sqlite";
}

// A file that is not our database must be refused whether or not creating is allowed. It must also
// be left unchanged, byte for byte and in its modification time.
void TestDatabaseOpen::foreignFileLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path());
    writeForeignFile(s.sqliteFile(), kind);
    const QByteArray before = fileDigest(s.sqliteFile());
    const QDateTime modified = QFileInfo(s.sqliteFile()).lastModified();

    for (bool create : {false, true}) {
        const Database::Result r = Database::open(s, create);
        QVERIFY(!r.ok());
        // Which of the two failures occurs depends on the kind of file; both are accepted.
        QVERIFY(r.failure == Database::Failure::NotOurs || r.failure == Database::Failure::CannotOpen);
        QVERIFY(!r.message.isEmpty());
    }
    QCOMPARE(fileDigest(s.sqliteFile()), before);
    QCOMPARE(QFileInfo(s.sqliteFile()).lastModified(), modified);
    // The folder holds only the file itself, so no journal or other file was made beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{DbSettings::DatabaseFileName});   // no journal left
}

void TestDatabaseOpen::versions()
{
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path());
    QVERIFY(Database::create(s).ok());

    // Writes a version straight into cfg_schema through a separate connection, going around the
    // program's open checks.
    const auto setVersion = [&](int v) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v"));
            db.setDatabaseName(s.sqliteFile());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("update cfg_schema set F_version = %1").arg(v)));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v"));
    };

    // Made by a newer build: refused and not changed.
    setVersion(Schema::CurrentVersion + 1);
    const QByteArray before = fileDigest(s.sqliteFile());
    QCOMPARE(Database::open(s, false).failure, Database::Failure::TooNew);
    QCOMPARE(fileDigest(s.sqliteFile()), before);

    // Made by an older build: brought up to date (version 0 means "not ours").
    if (Schema::CurrentVersion > 1) {
        setVersion(Schema::CurrentVersion - 1);
        const Database::Result r = Database::open(s, false);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(DatabaseCreator::storedVersion(QSqlDatabase::database(Database::ConnectionName)), Schema::CurrentVersion);
        Database::close();

        // Through a runner on another thread, as the program runs it: the
        // work makes its own connection there. A runner that fails fails the open.
        setVersion(Schema::CurrentVersion - 1);
        QThread *ranOn = nullptr;
        // The runner receives the upgrade as a function, runs it on a fresh thread, waits for it
        // and returns its result. ranOn records that thread, so the test can show it was not the
        // caller's.
        Database::setUpgradeRunner([&](const std::function<bool()> &work) {
            bool ok = false;
            std::unique_ptr<QThread> worker(QThread::create([&] {
                ranOn = QThread::currentThread();
                ok = work();
            }));
            worker->start();
            worker->wait();
            return ok;
        });
        const Database::Result threaded = Database::open(s, false);
        QVERIFY2(threaded.ok(), qPrintable(threaded.message));
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QCOMPARE(DatabaseCreator::storedVersion(QSqlDatabase::database(Database::ConnectionName)), Schema::CurrentVersion);
        Database::close();
        setVersion(Schema::CurrentVersion - 1);
        // A runner that reports failure without running the work makes the open fail with
        // CannotOpen.
        Database::setUpgradeRunner([](const std::function<bool()> &) { return false; });
        QCOMPARE(Database::open(s, false).failure, Database::Failure::CannotOpen);
        // Clears the runner, so later opens go without it.
        Database::setUpgradeRunner({});
    }
}

void TestDatabaseOpen::createRefusesExisting()
{
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path());
    QVERIFY(Database::create(s).ok());
    const QByteArray before = fileDigest(s.sqliteFile());
    // A second create on the same file is refused and leaves its bytes unchanged.
    QCOMPARE(Database::create(s).failure, Database::Failure::Exists);
    QCOMPARE(fileDigest(s.sqliteFile()), before);

    // A folder that cannot be made leaves nothing behind.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(Database::create(sqliteIn(blocker.fileName() + QStringLiteral("/sub"))).failure, Database::Failure::CannotCreate);
    // Two entries remain, the database and the blocking file; the failed create added nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

void TestDatabaseOpen::postgresForeignAndNonEmpty()
{
    // Runs only when QARVEL_TEST_PG is set; TestDatabase makes an empty PostgreSQL database for
    // it.
    if (!TestDatabase::postgresConfigured())
        QSKIP("QARVEL_TEST_PG is not set");
    QString error;
    const QString name = TestDatabase::createPostgresDatabase(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    DbSettings s = TestDatabase::postgresServer();
    s.pgDatabase = name;

    // Without permission to create, an empty database is refused.
    QCOMPARE(Database::open(s, false).failure, Database::Failure::Missing);
    {
        // A separate connection adds one table of another program to the empty database.
        QSqlDatabase db = Database::addConnection(s, QStringLiteral("pg-other"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table something(x integer)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pg-other"));
    // Another program's tables: neither opened nor given ours.
    QCOMPARE(Database::open(s, true).failure, Database::Failure::NotOurs);
    // Create refuses any database that already has tables, even tables of another program.
    QCOMPARE(Database::create(s).failure, Database::Failure::Exists);
    TestDatabase::dropPostgresDatabase(name);

    // An unreachable server says which server.
    DbSettings nowhere = TestDatabase::postgresServer();
    // Port 1 leaves the server unreachable. The result is Missing, and the message must name host,
    // port and database as describe() gives them.
    nowhere.pgPort = 1;
    const Database::Result r = Database::open(nowhere, true);
    QCOMPARE(r.failure, Database::Failure::Missing);
    QVERIFY2(r.message.contains(nowhere.describe()), qPrintable(r.message));
}

// Two copies of the writer program share one SQLite file, each writing Rounds rows under its own
// type; every row of both must survive.
void TestDatabaseOpen::twoWritersLoseNothing()
{
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path());
    QVERIFY(Database::create(s).ok());

    constexpr int Rounds = 300;
    QProcess a, b;
    for (QProcess *p : {&a, &b})
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // QARVEL_WRITER is a macro holding the writer program's path. Its arguments here are the
    // folder, the row count and the type its rows carry.
    a.start(QStringLiteral(QARVEL_WRITER), {dir.path(), QString::number(Rounds), QStringLiteral("wa")});
    b.start(QStringLiteral(QARVEL_WRITER), {dir.path(), QString::number(Rounds), QStringLiteral("wb")});
    // Each writer gets up to 120000 ms, two minutes, and must exit with code 0.
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    QVERIFY(Database::open(s, false).ok());
    QSqlQuery q(QSqlDatabase::database(Database::ConnectionName));
    // Grouping by type in order gives wa first, then wb; each needs Rounds distinct names, 300.
    QVERIFY(q.exec(QStringLiteral("select F_type, count(distinct F_name) from t_code where F_type in ('wa','wb') group by F_type order by F_type")));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), Rounds);
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toInt(), Rounds);
    q = QSqlQuery();
    Database::close();
}

// A program killed in the middle of a large transaction leaves a hot journal:
// the next start rolls it back and finds the database as it was before.
void TestDatabaseOpen::killedWriterRolledBack()
{
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path());
    QVERIFY(Database::create(s).ok());
    // 50000 employees in one department make the rename below a long transaction.
    constexpr int Employees = 50000;
    {
        QVERIFY(Database::open(s, false).ok());
        QSqlQuery q(QSqlDatabase::database(Database::ConnectionName));
        // A recursive count from 1 to Employees inserts codes E000001 to E050000, all in the
        // department 总公司\生产部. The doubled backslash in the C++ text is a single one in SQL.
        QVERIFY2(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                       "insert into t_Employee(F_code, F_name, F_dept) "
                                       "select printf('E%06d', i), '员工' || i, '总公司\\生产部' from n").arg(Employees)),
                 qPrintable(q.lastError().text()));
        q = QSqlQuery();
        Database::close();
    }
    // Digest of the committed state, kept to show later that the crash did change the file.
    const QByteArray before = fileDigest(s.sqliteFile());

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The writer is given the old and new department names. The test waits for it to print
    // "ready", expects it still running, and kills it.
    writer.start(QStringLiteral(QARVEL_WRITER), {dir.path(), QStringLiteral("--rename-and-wait"),
                                                 QStringLiteral("总公司\\生产部"), QStringLiteral("总公司\\制造部")});
    QVERIFY(writer.waitForStarted());
    QByteArray said;
    // The rename moves every employee's name keys too: most of a minute on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT((said += writer.readAllStandardOutput()).contains("ready") || writer.state() != QProcess::Running,
                             240000);
    QCOMPARE(writer.state(), QProcess::Running);
    writer.kill();
    QVERIFY(writer.waitForFinished());
    // The crash left changed pages in the file and the journal to undo them.
    QVERIFY(QFileInfo(s.sqliteFile() + QStringLiteral("-journal")).size() > 0);
    QVERIFY(fileDigest(s.sqliteFile()) != before);

    // The open must succeed with the journal still present.
    const Database::Result r = Database::open(s, false);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QSqlQuery q(QSqlDatabase::database(Database::ConnectionName));
    QVERIFY(q.exec(QStringLiteral("select F_dept, count(*) from t_Employee group by F_dept")));
    QVERIFY(q.next());
    // Only one group remains, with the old department name and all 50000 rows, and integrity_check
    // reports "ok".
    QCOMPARE(q.value(0).toString(), QStringLiteral("总公司\\生产部"));
    QCOMPARE(q.value(1).toInt(), Employees);
    QVERIFY(!q.next());
    QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    q = QSqlQuery();
    Database::close();
    // After close, no journal is left.
    QVERIFY(!QFileInfo::exists(s.sqliteFile() + QStringLiteral("-journal")));
}

// A database of ours with a table gone is named as damaged when it is opened.
void TestDatabaseOpen::missingTableIsDamage()
{
    // TestDatabase's scope ends inside the test, so the fixture cleans up after the failed open.
    QFETCH(DbEngine, engine);
    DbSettings s;
    {
        TestDatabase t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QVERIFY_SQL(t, QStringLiteral("drop table t_code"));
        s = t.settings();
        // Opens under its own connection name, kept apart from the fixture's; a failed open must
        // not leave that name registered.
        const Database::Result r = Database::open(s, false, QStringLiteral("tst-damaged"));
        QCOMPARE(r.failure, Database::Failure::Damaged);
        QVERIFY2(r.message.contains(s.describe()) && r.message.contains(QStringLiteral("t_code")), qPrintable(r.message));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("tst-damaged")));
    }
}

// A database from before the paths were widened: after the upgrade a path as
// long as the tree's fits, and the rows, their F_IDs and the indexes stay.
void TestDatabaseOpen::upgradeWidensDepartmentPaths()
{
    // The macro provides the fixture t and the row's engine.
    OPEN_TEST_DATABASE(t);
    const bool sqlite = engine == DbEngine::Sqlite;
    // SQLite cannot change a check constraint in place, so the stored table SQL is edited to
    // restore the old 50-character limit on F_dept. PostgreSQL drops and re-adds the constraint
    // instead.
    if (sqlite) {
        QVERIFY_SQL(t, QStringLiteral("PRAGMA writable_schema = ON"));
        QVERIFY_SQL(t, QStringLiteral("update sqlite_master set sql = replace(sql, 'length(F_dept) <= 255', 'length(F_dept) <= 50') "
                                      "where name = 't_Employee'"));
        QVERIFY_SQL(t, QStringLiteral("PRAGMA writable_schema = OFF"));
    } else {
        QVERIFY_SQL(t, QStringLiteral("alter table t_employee drop constraint t_employee_f_dept_check"));
        QVERIFY_SQL(t, QStringLiteral("alter table t_employee add constraint t_employee_f_dept_check check (char_length(f_dept) <= 50)"));
    }
    // E3 is inserted and then deleted, so the highest F_ID used is 3 while only E1 and E2 remain.
    for (const char *code : {"E1", "E2", "E3"})
        QVERIFY_SQL(t, QStringLiteral("insert into t_Employee(F_code, F_dept) values('%1', '总公司')").arg(QLatin1String(code)));
    QVERIFY_SQL(t, QStringLiteral("delete from t_Employee where F_code = 'E3'"));
    const QStringList before = t.column(QStringLiteral("select F_ID || ' ' || F_code from t_Employee order by F_ID"));
    // Version 1 makes the next open run the upgrade.
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 1"));
    const DbSettings s = t.settings();
    // The fixture's connection is closed, so the open below starts without it.
    Database::close();
    // Two backslashes, three characters and 200 more make 205 characters: over the old 50 and
    // within 255.
    const QString longPath = QStringLiteral("\\\\总公司") + QString(200, u'部');
    {
        const Database::Result r = Database::open(s, false, QStringLiteral("tst-upgrade"));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("tst-upgrade"));
        QCOMPARE(DatabaseCreator::storedVersion(db), Schema::CurrentVersion);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update t_Employee set F_dept = :d where F_code = 'E1'"));
        q.bindValue(QStringLiteral(":d"), longPath);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QVERIFY(q.exec(QStringLiteral("insert into t_Employee(F_code) values('E4')")));
        QVERIFY(q.exec(QStringLiteral("select F_ID || ' ' || F_code from t_Employee order by F_ID")));
        QStringList after;
        while (q.next())
            after << q.value(0).toString();
        // The first two rows keep their F_IDs and codes.
        QCOMPARE(after.mid(0, 2), before);
        // On SQLite, E4 must get F_ID 4 rather than the freed 3, showing the upgrade kept the ID
        // counter. On PostgreSQL the empty prefix lets any row pass.
        QVERIFY2(after.value(2).startsWith(sqlite ? QStringLiteral("4 ") : QString()), qPrintable(after.join(u',')));
        // The department index must exist exactly once after the upgrade.
        QVERIFY(q.exec(sqlite ? QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = 'ix_employee_dept'")
                              : QStringLiteral("select count(*) from pg_indexes where indexname = 'ix_employee_dept'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Query and database handles are dropped before the named connection is closed.
        q = QSqlQuery();
        db = QSqlDatabase();
        Database::close(QStringLiteral("tst-upgrade"));
    }
    QVERIFY(Database::open(s, false).ok());   // the fixture's own connection, closed by it
}

// Personnel records are readable by their owner only, whatever the umask.
void TestDatabaseOpen::filesPrivate()
{
    // Under umask 022, new files would normally be readable by group and others; the checks below
    // require that they are not.
    const mode_t oldMask = umask(022);
    QTemporaryDir dir;
    const DbSettings s = sqliteIn(dir.path() + QStringLiteral("/data"));
    const auto ownerOnly = [](const QString &path) {
        const QFileDevice::Permissions p = QFileInfo(path).permissions();
        // Requires owner read and write set and every group and other bit clear; 0x00ff covers
        // Qt's group and other permission flags.
        return QFileInfo::exists(path) && p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && (p & 0x00ff) == 0;
    };
    QVERIFY(Database::open(s, true).ok());
    QVERIFY2(ownerOnly(s.dataFolder), "data folder");
    QVERIFY2(ownerOnly(s.sqliteFile()), "database");
    // The folder keeps owner execute, which is needed to enter it.
    QVERIFY(QFileInfo(s.dataFolder).permissions().testFlag(QFileDevice::ExeOwner));

    // The journal of a transaction in progress.
    QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
    QSqlQuery q(db);
    // BEGIN IMMEDIATE followed by an insert keeps the transaction open, so the journal file exists
    // while it is checked.
    QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(q.exec(QStringLiteral("insert into t_code(F_type, F_name) values('x', 'y')")));
    QVERIFY2(ownerOnly(s.sqliteFile() + QStringLiteral("-journal")), "journal");
    QVERIFY(q.exec(QStringLiteral("COMMIT")));

    const QString backup = dir.path() + QStringLiteral("/backup/Employee.bak");
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/backup")));
    QString why;
    // The backup copy and the spreadsheet export are checked the same way.
    QVERIFY2(AutoBackup(db).copyTo(backup, &why), qPrintable(why));
    QVERIFY2(ownerOnly(backup), "backup");

    // Two empty rows under one F_code column, enough to write a workbook file.
    QStandardItemModel list(2, 1);
    list.setHorizontalHeaderLabels({QStringLiteral("F_code")});
    GridColumn code;
    code.field = QStringLiteral("F_code");
    code.caption = QStringLiteral("员工编号");
    const QString exported = dir.path() + QStringLiteral("/export.xlsx");
    QVERIFY2(XlsxExport::write(exported, QStringLiteral("员工"), list, {code}, &why), qPrintable(why));
    QVERIFY2(ownerOnly(exported), "export");
    q = QSqlQuery();
    db = QSqlDatabase();
    Database::close();
    // Puts back the previous umask for the tests after this one.
    umask(oldMask);
}

QTEST_GUILESS_MAIN(TestDatabaseOpen)
#include "tst_database.moc"
