// Backup and restore, data clearing, company information and the about box.
#include "admin/companyinfo.h"
#include "admin/databackup.h"
#include "admin/databaserestore.h"
#include "admin/dataclearing.h"
#include "admin/inputbox.h"
#include "admin/systemcommands.h"
#include "admin/tdlgselectpath.h"
#include "admin/tfrmaboutinfo.h"
#include "admin/tfrmdataback.h"
#include "admin/tfrmdataclear.h"
#include "admin/tfrmuserinfo.h"
#include "base/apppaths.h"
#include "base/configini.h"
#include "base/globals.h"
#include "base/jobcontrol.h"
#include "db/autobackup.h"
#include "db/database.h"
#include "db/databasecreator.h"
#include "db/pgclient.h"
#include "db/schema.h"
#include "db/tdmdata.h"
#include "messagespy.h"
#include "personnel/mainactions.h"
#include "personnel/tfrmmain.h"
#include "report/reportrenderer.h"
#include "rowtexts.h"
#include "testdatabase.h"
#include "widgets/desktop.h"
#include "widgets/filedialogs.h"
#include "widgets/jobprogress.h"
#include "widgets/modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <memory>

namespace {

const QDate Today = QDate::currentDate();

void engineRows()
{
    TestDatabase::addEngineColumn();
    TestDatabase::addEngineRows();
}

// The rows the tests change, as text, table by table.
QStringList snapshot(const QSqlDatabase &db)
{
    QStringList out;
    const QStringList statements{
        QStringLiteral("select F_type || '|' || F_name from t_code order by F_ID"),
        QStringLiteral("select F_code || '|' || F_name from t_Employee order by F_ID"),
        QStringLiteral("select F_code || '|' || F_name from t_KHrec order by F_ID"),
        QStringLiteral("select F_Code || '|' || F_Name from SysInfo order by F_ID"),
    };
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            out << QStringLiteral("error: ") + q.lastError().text();
            continue;
        }
        out << RowTexts(q) << QStringLiteral("--");
    }
    return out;
}

QSqlDatabase openAgain(const DbSettings &settings)
{
    const Database::Result r = Database::open(settings, false);
    if (!r.ok())
        qWarning() << r.message;
    return QSqlDatabase::database(Database::ConnectionName, false);
}

void addRows(const TestDatabase &t, const QString &tag, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString n = tag + QString::number(i);
        t.exec(QStringLiteral("insert into t_code(F_type,F_name) values(:t,:n)"), {{QStringLiteral(":t"), tag}, {QStringLiteral(":n"), n}});
        t.exec(QStringLiteral("insert into t_Employee(F_code,F_name) values(:c,:n)"), {{QStringLiteral(":c"), n}, {QStringLiteral(":n"), n}});
        t.exec(QStringLiteral("insert into t_KHrec(F_code,F_name) values(:c,:n)"), {{QStringLiteral(":c"), n}, {QStringLiteral(":n"), n}});
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A PostgreSQL connection string for a helper program.
QString connectionString(const DbSettings &s)
{
    QString text = QStringLiteral("host=%1 port=%2 dbname=%3").arg(s.pgHost).arg(s.pgPort).arg(s.pgDatabase);
    if (!s.pgUser.isEmpty())
        text += QStringLiteral(" user=") + s.pgUser;
    if (!s.pgPassword.isEmpty())
        text += QStringLiteral(" password=") + s.pgPassword;
    return text;
}

// Answers the modal windows in order: each answerer fills the window and returns its result.
class ModalAnswers
{
public:
    ModalAnswers()
    {
        m_previous = SetModalHandler([this](QDialog *d) {
            if (m_answers.isEmpty())
                return int(QDialog::Rejected);
            return m_answers.takeFirst()(d);
        });
    }
    ~ModalAnswers() { SetModalHandler(std::move(m_previous)); }
    void add(std::function<int(QDialog *)> answer) { m_answers << std::move(answer); }
    void typeIntoInputBox(const QString &text)
    {
        add([text](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("edtInput"))->setText(text);
            return int(QDialog::Accepted);
        });
    }

private:
    QList<std::function<int(QDialog *)>> m_answers;
    ModalHandler m_previous;
};

// The GUI thread's longest stall while it runs: the worst lateness of a
// 10-ms timer, as the main window's clock would feel it.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_worst = std::max(m_worst, now - m_last - m_timer.interval());
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    void stop()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        // A stall at the end counts as well.
        m_worst = std::max(m_worst, m_clock.elapsed() - m_last - m_timer.interval());
    }
    qint64 worst() const { return m_worst; }
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// Makes every long job slow, a pause at each of its ticks until the pauses
// add up to totalMs; and cancels it when it reaches the step named.
class SlowJobs
{
public:
    explicit SlowJobs(int pauseMs, int totalMs, const QString &cancelAtStep = QString())
    {
        m_previous = JobControl::setTickHook([this, pauseMs, totalMs, cancelAtStep](JobControl &job) {
            if (!cancelAtStep.isEmpty() && job.step().startsWith(cancelAtStep))
                job.cancel();
            if (m_paused.load() < totalMs) {
                QThread::msleep(pauseMs);
                m_paused += pauseMs;
            }
        });
    }
    ~SlowJobs() { JobControl::setTickHook(std::move(m_previous)); }

private:
    std::atomic<int> m_paused{0};
    JobControl::Hook m_previous;
};

QStringList backupFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestSystem : public QObject
{
    Q_OBJECT

private slots:
    void init() { CurrentCompany.clear(); }

    void restoreGivesBackTheBackedUpRows_data() { engineRows(); }
    void restoreGivesBackTheBackedUpRows();
    void refusedBackupsLeaveTheDataAlone_data();
    void refusedBackupsLeaveTheDataAlone();
    void busyDatabaseMakesTheRestoreFail_data() { engineRows(); }
    void busyDatabaseMakesTheRestoreFail();
    void postgresPasswordStaysOffTheCommandLine();
    void backupMissingATableOrColumnIsRefused_data();
    void backupMissingATableOrColumnIsRefused();
    void olderBackupsNeedOnlyWhatTheirVersionHad();

    void longJobsKeepTheWindowAlive_data();
    void longJobsKeepTheWindowAlive();
    void cancelledJobsChangeNothing_data();
    void cancelledJobsChangeNothing();
    void compactionAsksWhenItWouldGainLittle();
    void backupGoesOnWhileOthersSave();

    void backupWindowMakesAndReplacesTheDaysBackup();
    void backupFolderIsCreatedOnlyAfterYes();
    void restoreWindow();
    void settingsAreStored();

    void clearingEmptiesTheChosenTables_data() { engineRows(); }
    void clearingEmptiesTheChosenTables();
    void clearingFailingOnItsLastTableRollsBack_data() { engineRows(); }
    void clearingFailingOnItsLastTableRollsBack();
    void clearingWindow();

    void emailRule_data();
    void emailRule();
    void homepageAddress();
    void companyWindowSavesAndReportsShowTheName_data() { engineRows(); }
    void companyWindowSavesAndReportsShowTheName();
    void addressWidenedByTheUpgrade_data() { engineRows(); }
    void addressWidenedByTheUpgrade();

    void commandsOfTheMainWindow();
    void captionsFit();
};

void TestSystem::restoreGivesBackTheBackedUpRows()
{
    OPEN_TEST_DATABASE(t);
    addRows(t, QStringLiteral("kept"), 3);
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_Code = '甲公司'"));
    const QStringList atBackup = snapshot(t.db());

    QString file;
    QString why;
    QVERIFY(QDir().mkpath(t.folder() + QStringLiteral("back")));
    QCOMPARE(DataBackup::Make(t.db(), t.folder() + QStringLiteral("back"), Today, &file, &why), DataBackup::Outcome::Made);
    QVERIFY2(QFileInfo::exists(file), qPrintable(why));

    addRows(t, QStringLiteral("later"), 2);
    QVERIFY_SQL(t, QStringLiteral("delete from t_KHrec where F_name = 'kept0'"));
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_Code = '乙公司'"));
    const QStringList changed = snapshot(t.db());
    QVERIFY(changed != atBackup);

    Database::close();
    DatabaseRestore restore(t.settings());
    QCOMPARE(restore.restore(file, t.folder() + QStringLiteral("back")), DatabaseRestore::Outcome::Restored);
    QCOMPARE(snapshot(openAgain(t.settings())), atBackup);

    // The data replaced is kept beside the backups and can itself be restored.
    QVERIFY(QFileInfo(restore.safetyCopy()).fileName().endsWith(QLatin1String("-before-restore.back")));
    Database::close();
    DatabaseRestore undo(t.settings());
    QCOMPARE(undo.restore(restore.safetyCopy(), t.folder() + QStringLiteral("back")), DatabaseRestore::Outcome::Restored);
    QCOMPARE(snapshot(openAgain(t.settings())), changed);
}

void TestSystem::refusedBackupsLeaveTheDataAlone_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("kind");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        for (const char *kind : {"text", "empty", "truncated", "damaged", "foreign sqlite", "newer version"})
            QTest::newRow(qPrintable(name + u' ' + QString::fromLatin1(kind))) << engine << QString::fromLatin1(kind);
    });
}

void TestSystem::refusedBackupsLeaveTheDataAlone()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QString, kind);
    addRows(t, QStringLiteral("row"), 200);
    const QStringList before = snapshot(t.db());
    const QString file = t.folder() + QStringLiteral("offered.back");

    if (kind == QLatin1String("text")) {
        writeFile(file, "这不是数据库，只是一个文本文件。\n");
    } else if (kind == QLatin1String("empty")) {
        writeFile(file, QByteArray());
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(AutoBackup(t.db()).copyTo(file));
        QFile f(file);
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == QLatin1String("damaged")) {
        // Whole in length, but a stretch near the end overwritten.
        QVERIFY(AutoBackup(t.db()).copyTo(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() * 3 / 4));
        f.write(QByteArray(4096, '\xA5'));
    } else if (kind == QLatin1String("foreign sqlite")) {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("create table notes(id integer primary key, body text)")));
        QVERIFY(q.exec(QStringLiteral("insert into notes(body) values('x')")));
        q.finish();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else {
        // A backup made by a later build of the program.
        QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = %1").arg(Schema::CurrentVersion + 1));
        QVERIFY(AutoBackup(t.db()).copyTo(file));
        QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = %1").arg(Schema::CurrentVersion));
    }

    DatabaseRestore restore(t.settings());
    QVERIFY(!restore.verify(file));
    QVERIFY(!restore.lastError().isEmpty());
    Database::close();
    QCOMPARE(restore.restore(file, t.folder() + QStringLiteral("back")), DatabaseRestore::Outcome::Refused);
    QVERIFY(restore.safetyCopy().isEmpty());
    QCOMPARE(snapshot(openAgain(t.settings())), before);
}

void TestSystem::busyDatabaseMakesTheRestoreFail()
{
    OPEN_TEST_DATABASE(t);
    addRows(t, QStringLiteral("old"), 2);
    const QString file = t.folder() + QStringLiteral("dp.back");
    QVERIFY(AutoBackup(t.db()).copyTo(file));
    addRows(t, QStringLiteral("new"), 2);
    const QStringList before = snapshot(t.db());
    Database::close();

    // A second workstation in the middle of a save.
    QProcess holder;
    holder.start(QStringLiteral(QARVEL_HOLDER),
                 {engine == DbEngine::PostgreSql ? connectionString(t.settings()) : t.settings().dataFolder});
    QVERIFY(holder.waitForStarted());
    const auto stop = qScopeGuard([&] {
        holder.write("done\n");
        holder.closeWriteChannel();
        holder.waitForFinished();
    });
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));

    DatabaseRestore restore(t.settings());
    restore.setBusyTimeout(1500);
    QCOMPARE(restore.restore(file, t.folder() + QStringLiteral("back")), DatabaseRestore::Outcome::Busy);

    holder.write("done\n");
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(snapshot(openAgain(t.settings())), before);

    // Once the other save is over, the same restore goes through.
    Database::close();
    QCOMPARE(restore.restore(file, t.folder() + QStringLiteral("back")), DatabaseRestore::Outcome::Restored);
    QVERIFY(snapshot(openAgain(t.settings())) != before);
}

void TestSystem::backupMissingATableOrColumnIsRefused_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("missing");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        QTest::newRow(qPrintable(name + QStringLiteral(" table"))) << engine << QStringLiteral("drop table cfg_stat")
                                                                   << QStringLiteral("表 cfg_stat");
        QTest::newRow(qPrintable(name + QStringLiteral(" column")))
            << engine << QStringLiteral("alter table t_KHrec drop column F_Memo2") << QStringLiteral("t_KHrec.F_Memo2");
    });
}

// A file with the right version row but not the tables of that version is no
// backup: restoring it would leave a database the next start calls damaged.
void TestSystem::backupMissingATableOrColumnIsRefused()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QString, statement);
    QFETCH(QString, missing);
    addRows(t, QStringLiteral("row"), 5);
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY(QDir().mkpath(folder));
    const QString good = t.folder() + QStringLiteral("good.back");
    const QString fake = t.folder() + QStringLiteral("fake.back");
    QVERIFY(AutoBackup(t.db()).copyTo(good));
    // The fake is this database with one part taken away; then the database is made whole again.
    QVERIFY_SQL(t, statement);
    QVERIFY(AutoBackup(t.db()).copyTo(fake));
    Database::close();
    QCOMPARE(DatabaseRestore(t.settings()).restore(good, folder), DatabaseRestore::Outcome::Restored);
    const QStringList before = snapshot(openAgain(t.settings()));
    QVERIFY(!before.join(u' ').contains(QLatin1String("error")));
    const QStringList backupsBefore = backupFiles(folder);

    DatabaseRestore restore(t.settings());
    QVERIFY(!restore.verify(fake));
    QVERIFY2(restore.lastError().contains(missing), qPrintable(restore.lastError()));
    Database::close();
    QCOMPARE(restore.restore(fake, folder), DatabaseRestore::Outcome::Refused);
    QVERIFY2(restore.lastError().contains(missing), qPrintable(restore.lastError()));
    QVERIFY(restore.safetyCopy().isEmpty());
    QCOMPARE(backupFiles(folder), backupsBefore);
    QCOMPARE(snapshot(openAgain(t.settings())), before);
}

void TestSystem::olderBackupsNeedOnlyWhatTheirVersionHad()
{
    DatabaseRestore::Contents whole;
    for (const TableDef &table : Schema::tables()) {
        QSet<QString> &columns = whole[table.name.toLower()];
        for (const ColumnDef &column : table.columns)
            columns.insert(column.name.toLower());
    }
    QCOMPARE(DatabaseRestore::missingParts(whole, Schema::CurrentVersion), QStringList());

    // As version 7 left it: no row versions, no audit trail, no workstations,
    // no retirement category, no contract kind.
    DatabaseRestore::Contents v7 = whole;
    v7.remove(QStringLiteral("t_auditlog"));
    v7.remove(QStringLiteral("t_workstation"));
    for (QSet<QString> &columns : v7)
        columns.remove(QStringLiteral("f_version"));
    v7[QStringLiteral("t_employee")].remove(QStringLiteral("f_txlb"));
    v7[QStringLiteral("t_code")].remove(QStringLiteral("f_kind"));
    QCOMPARE(DatabaseRestore::missingParts(v7, 7), QStringList());
    const QStringList asCurrent = DatabaseRestore::missingParts(v7, Schema::CurrentVersion);
    for (const char *part : {"表 t_AuditLog", "t_KHrec.F_version", "t_Employee.F_txlb", "t_code.F_kind"})
        QVERIFY2(asCurrent.contains(QString::fromUtf8(part)), part);

    // What version 7 had is still required of it.
    v7[QStringLiteral("t_employee")].remove(QStringLiteral("f_name"));
    v7.remove(QStringLiteral("limits"));
    QCOMPARE(DatabaseRestore::missingParts(v7, 7), (QStringList{QStringLiteral("t_Employee.F_name"), QStringLiteral("表 Limits")}));
}

void TestSystem::longJobsKeepTheWindowAlive_data()
{
    TestDatabase::addEngineColumn();
    QTest::addColumn<QString>("job");
    TestDatabase::forEachEngine([&](const QString &name, DbEngine engine) {
        for (const char *job : {"backup", "automatic backup", "restore", "compaction", "clearing"})
            QTest::newRow(qPrintable(name + u' ' + QLatin1String(job))) << engine << QString::fromLatin1(job);
    });
}

// Each job is made slow by a pause at each of its steps; meanwhile the GUI
// thread never stalls for more than 100 ms and the main window's clock goes on.
void TestSystem::longJobsKeepTheWindowAlive()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QString, job);
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder));
    addRows(t, QStringLiteral("row"), 20);
    const QString earlier = t.folder() + QStringLiteral("earlier.back");
    QVERIFY(AutoBackup(dm.ADOcnn()).copyTo(earlier));
    const bool automatic = job == QLatin1String("automatic backup");
    ConfigIni(AppPaths::configFile()).WriteInteger(QStringLiteral("config"), QStringLiteral("ibak"), automatic ? 1 : 0);
    const auto resetMode = qScopeGuard([] { AutoBackupMode = 0; });

    MessageSpy spy;
    // One step of each job takes over a second.
    SlowJobs slow(1200, 1200);
    // The start's own work (the list) is no job: measured is what follows.
    auto main = std::make_unique<TFrmMain>(&dm);
    main->FormShow();
    const QString clockBefore = main->panelText(3);
    StallMeter meter;
    if (job == QLatin1String("backup")) {
        TFrmDataBack window(&dm);
        spy.answer(MessNo);   // no compaction
        window.BackDataClick();
        QCOMPARE(spy.last(), QStringLiteral("数据备份成功！"));
    } else if (automatic) {
        // The list is there while the backup runs, with its bar in the status bar.
        QCOMPARE(main->employeeCount(), 20);
        QVERIFY(main->autoBackupRunning());
        QVERIFY(main->statusBar()->findChild<QWidget *>(QStringLiteral("JobProgressBar")));
        QTRY_VERIFY_WITH_TIMEOUT(!main->autoBackupRunning(), 30000);
        meter.stop();   // the checks below are the test's, not the program's
        QVERIFY(!main->statusBar()->findChild<QWidget *>(QStringLiteral("JobProgressBar")));
        QVERIFY(DatabaseRestore(t.settings()).verify(AutoBackup::targetPath(folder, Today)));
        QCOMPARE(spy.texts(), QStringList());
    } else if (job == QLatin1String("restore")) {
        const OpenFileHandler previous =
            SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) { return earlier; });
        const auto restoreHandler = qScopeGuard([&] { SetOpenFileHandler(previous); });
        TFrmDataBack window(&dm);
        ModalAnswers modal;
        modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
        spy.answer(MessYes);
        spy.answer(MessNo);   // no restart
        window.RecoverDataClick();
        QVERIFY2(spy.last().startsWith(QStringLiteral("数据恢复成功")), qPrintable(spy.last()));
        QVERIFY(dm.DbReady);
    } else if (job == QLatin1String("compaction")) {
        spy.answer(MessYes);   // compact even if it gains little
        main->Action504Execute();
        QVERIFY2(spy.texts().contains(QStringLiteral("压缩数据库成功！")), qPrintable(spy.texts().join(u'|')));
        QVERIFY(dm.DbReady);
    } else {
        TFrmDataClear window(&dm);
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox10"))->setChecked(true);
        spy.answer(MessYes);
        spy.answer(MessNo);   // no backup first
        window.Button1Click();
        QCOMPARE(spy.last(), QStringLiteral("数据清理成功！"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_KHrec")).toInt(), 0);
    }
    meter.stop();
    QVERIFY2(meter.elapsed() >= 1000, "the job was not slow: the test shows nothing");
    // A job on the GUI thread would stall it for the whole second it runs;
    // the 100 ms goal itself is the job benchmark's, on a quiet machine.
    QVERIFY2(meter.worst() <= 400, qPrintable(QStringLiteral("the GUI thread stalled for %1 ms").arg(meter.worst())));
    QVERIFY(main->panelText(3) != clockBefore);
}

void TestSystem::cancelledJobsChangeNothing_data()
{
    longJobsKeepTheWindowAlive_data();
}

void TestSystem::cancelledJobsChangeNothing()
{
    OPEN_TEST_DATABASE(t);
    QFETCH(QString, job);
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder));
    addRows(t, QStringLiteral("old"), 3);
    const QString earlier = t.folder() + QStringLiteral("earlier.back");
    QVERIFY(AutoBackup(dm.ADOcnn()).copyTo(earlier));
    addRows(t, QStringLiteral("new"), 3);
    const QStringList before = snapshot(dm.ADOcnn());
    const bool automatic = job == QLatin1String("automatic backup");
    ConfigIni(AppPaths::configFile()).WriteInteger(QStringLiteral("config"), QStringLiteral("ibak"), automatic ? 1 : 0);
    const auto resetMode = qScopeGuard([] { AutoBackupMode = 0; });

    MessageSpy spy;
    if (job == QLatin1String("backup")) {
        // The operator's cancel button, half a second in.
        SlowJobs slow(200, 4000);
        QTimer::singleShot(500, [] {
            if (QDialog *d = JobProgress::currentDialog())
                d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        });
        TFrmDataBack window(&dm);
        window.BackDataClick();
        QCOMPARE(spy.texts(), QStringList());
    } else if (automatic) {
        SlowJobs slow(200, 4000);
        {
            TFrmMain main(&dm);
            main.FormShow();
            QVERIFY(main.autoBackupRunning());
            spy.answer(MessYes);   // the closing question
            main.close();
            QVERIFY(!main.autoBackupRunning());
        }
        QVERIFY(!spy.texts().contains(QStringLiteral("数据备份失败！")));
    } else if (job == QLatin1String("restore")) {
        SlowJobs slow(0, 0, QStringLiteral("正在恢复数据"));
        const OpenFileHandler previous =
            SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) { return earlier; });
        const auto restoreHandler = qScopeGuard([&] { SetOpenFileHandler(previous); });
        TFrmDataBack window(&dm);
        ModalAnswers modal;
        modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
        spy.answer(MessYes);
        window.RecoverDataClick();
        QCOMPARE(spy.last(), QStringLiteral("恢复已取消，数据没有任何改动。"));
        QVERIFY(dm.DbReady);
        QVERIFY(!window.restored());
    } else if (job == QLatin1String("compaction")) {
        SlowJobs slow(0, 0, QStringLiteral("正在压缩数据"));
        TFrmMain main(&dm);
        spy.answer(MessYes);
        main.Action504Execute();
        QCOMPARE(spy.last(), QStringLiteral("压缩已取消，数据库没有任何改动。"));
        QVERIFY(dm.DbReady);
    } else {
        SlowJobs slow(0, 0, QStringLiteral("正在清理数据"));
        TFrmDataClear window(&dm);
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox10"))->setChecked(true);
        spy.answer(MessYes);
        spy.answer(MessNo);   // no backup first
        window.Button1Click();
        QCOMPARE(spy.last(), QStringLiteral("数据清理已取消，数据没有任何改动。"));
    }
    // No backup, no part of one, no safety copy; the data as it was.
    QCOMPARE(backupFiles(folder), QStringList());
    QCOMPARE(snapshot(dm.ADOcnn()), before);
}

void TestSystem::compactionAsksWhenItWouldGainLittle()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    MessageSpy spy;
    TFrmMain main(&dm);
    const qint64 sizeBefore = QFileInfo(t.settings().sqliteFile()).size();
    // A new database has next to nothing to give back: no says leave it.
    main.Action504Execute();
    QCOMPARE(spy.texts().size(), 1);
    QVERIFY2(spy.last().startsWith(QStringLiteral("数据库文件中可回收的空间只有约")), qPrintable(spy.last()));
    QCOMPARE(spy.lastStyle(), int(MessQuestion));
    QVERIFY(dm.DbReady);

    // Many rows gone: it compacts without asking, and the file shrinks.
    QVERIFY_SQL(t, QStringLiteral("insert into t_KHrec(F_code, F_Memo1) with recursive n(i) as (select 1 union all "
                                  "select i + 1 from n where i < 3000) select 'x' || i, replace(hex(zeroblob(1000)), '0', 'y') from n"));
    QVERIFY_SQL(t, QStringLiteral("delete from t_KHrec"));
    const qint64 grown = QFileInfo(t.settings().sqliteFile()).size();
    QVERIFY(grown > sizeBefore + 4 * 1024 * 1024);
    spy.clear();
    main.Action504Execute();
    QCOMPARE(spy.texts(), QStringList{QStringLiteral("压缩数据库成功！")});
    QVERIFY(QFileInfo(t.settings().sqliteFile()).size() < grown / 2);
    QVERIFY(dm.DbReady);
}

// Another workstation saves at every step of a long backup: the first saves
// go through between the steps, and the copy, started over by them, still
// ends, whole and consistent, instead of starting over for ever.
void TestSystem::backupGoesOnWhileOthersSave()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // About 12 MB: a dozen steps of the copy.
    QVERIFY_SQL(t, QStringLiteral("insert into t_KHrec(F_code, F_Memo1) with recursive n(i) as (select 1 union all "
                                  "select i + 1 from n where i < 6000) select 'x' || i, replace(hex(zeroblob(1000)), '0', 'y') from n"));
    const QString file = t.settings().sqliteFile();
    std::atomic<int> saved{0};
    std::atomic<int> waited{0};
    int ticks = 0;
    const JobControl::Hook previous = JobControl::setTickHook([&](JobControl &) {
        if (++ticks > 40)
            return;
        const QString name = QStringLiteral("other-workstation");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(file);
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
            if (other.open()) {
                QSqlQuery q(other);
                if (q.exec(QStringLiteral("insert into t_code(F_type, F_name) values('saved', 'x')")))
                    ++saved;
                else
                    ++waited;
            }
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    const auto restoreHook = qScopeGuard([&] { JobControl::setTickHook(previous); });

    const QString backup = t.folder() + QStringLiteral("busy.back");
    QString why;
    JobControl control;
    QVERIFY2(AutoBackup::copy(AutoBackup::Source::of(t.settings()), backup, &why, &control), qPrintable(why));
    QVERIFY2(saved.load() >= 3, qPrintable(QString::number(saved.load())));
    QVERIFY(DatabaseRestore(t.settings()).verify(backup));
    // The copy holds the rows of one moment: at least the saves that made it start over.
    QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
    copy.setDatabaseName(backup);
    QVERIFY(copy.open());
    {
        QSqlQuery q(copy);
        QVERIFY(q.exec(QStringLiteral("select count(*) from t_code where F_type = 'saved'")) && q.next());
        QVERIFY(q.value(0).toInt() >= 3 && q.value(0).toInt() <= saved.load());
        QVERIFY(q.exec(QStringLiteral("select count(*) from t_KHrec")) && q.next());
        QCOMPARE(q.value(0).toInt(), 6000);
    }
    copy.close();
    copy = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}

void TestSystem::backupWindowMakesAndReplacesTheDaysBackup()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder));
    const QString file = AutoBackup::targetPath(folder, Today);

    TFrmDataBack window(&dm);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("edtBackPath"))->text(), folder);
    {
        MessageSpy spy;
        spy.answer(MessNo);   // no compaction
        window.BackDataClick();
        QCOMPARE(spy.texts(), QStringList({QStringLiteral("是否需要压缩当前数据库！"), QStringLiteral("数据备份成功！")}));
    }
    QVERIFY(DatabaseRestore(t.settings()).verify(file));
    const QDateTime first = QFileInfo(file).lastModified();
    addRows(t, QStringLiteral("after"), 1);

    {
        // The second backup of the day asks; no keeps the first.
        MessageSpy spy;
        spy.answer(MessNo);
        window.BackDataClick();
        QCOMPARE(spy.messages().size(), 1);
        QCOMPARE(spy.last(), QStringLiteral("备份文件 \"%1\" 已经存在，\n真的要复盖当前备份吗？").arg(file));
        QCOMPARE(QFileInfo(file).lastModified(), first);
    }
    {
        // Yes replaces it, and the compaction leaves the program connected.
        MessageSpy spy;
        spy.answer(MessYes);
        spy.answer(MessYes);
        window.BackDataClick();
        QCOMPARE(spy.last(), QStringLiteral("数据备份成功！"));
        QVERIFY(dm.DbReady);
        QCOMPARE(dm.GetSingleInt(QStringLiteral("select count(*) from t_code where F_type = 'after'")), 1);
    }
    QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
    copy.setDatabaseName(file);
    QVERIFY(copy.open());
    QSqlQuery q(copy);
    QVERIFY(q.exec(QStringLiteral("select count(*) from t_code where F_type = 'after'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.finish();
    copy.close();
    copy = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}

void TestSystem::backupFolderIsCreatedOnlyAfterYes()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QString folder = t.folder() + QStringLiteral("a/b/c");
    {
        MessageSpy spy;
        QCOMPARE(DataBackup::Make(t.db(), folder, Today), DataBackup::Outcome::Stopped);
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("当前目录%1 不存在，是否创建！").arg(folder)});
        QVERIFY(!QFileInfo::exists(t.folder() + QStringLiteral("a")));
    }
    {
        MessageSpy spy;
        spy.answer(MessYes);
        QCOMPARE(DataBackup::Make(t.db(), QStringLiteral("  ") + folder + QStringLiteral(" "), Today), DataBackup::Outcome::Made);
        QVERIFY(QFileInfo::exists(AutoBackup::targetPath(folder, Today)));
    }
    {
        // A folder that cannot be made: the message of the backup has a blank, the settings' none.
        writeFile(t.folder() + QStringLiteral("plain"), "x");
        const QString bad = t.folder() + QStringLiteral("plain/sub");
        MessageSpy spy;
        spy.answer(MessYes);
        spy.answer(MessYes);
        QVERIFY(!DataBackup::EnsureFolder(bad, true));
        QVERIFY(!DataBackup::EnsureFolder(bad, false));
        QCOMPARE(spy.texts().value(1), QStringLiteral("目录%1 创建失败,请检测路径是否合法!").arg(bad));
        QCOMPARE(spy.texts().value(3), QStringLiteral("目录%1创建失败,请检测路径是否合法!").arg(bad));
    }
}

void TestSystem::restoreWindow()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder));
    addRows(t, QStringLiteral("old"), 2);
    QVERIFY(QDir().mkpath(folder));
    {
        MessageSpy spy;
        QCOMPARE(DataBackup::Make(dm.ADOcnn(), folder, Today), DataBackup::Outcome::Made);
    }
    const QString backup = AutoBackup::targetPath(folder, Today);
    const QStringList atBackup = snapshot(dm.ADOcnn());
    addRows(t, QStringLiteral("new"), 2);
    const QStringList changed = snapshot(dm.ADOcnn());

    TFrmDataBack window(&dm);
    auto *recover = window.findChild<QPushButton *>(QStringLiteral("RecoverData"));
    QString offeredFolder;
    const OpenFileHandler previous = SetOpenFileHandler([&](QWidget *, const QString &, const QString &dir, const QString &filter) {
        offeredFolder = dir;
        [&] { QCOMPARE(filter, TFrmDataBack::Filter); }();
        return backup;
    });
    const auto restoreHandler = qScopeGuard([&] { SetOpenFileHandler(previous); });

    {
        // A wrong access code restores nothing and the program keeps its connection.
        ModalAnswers modal;
        modal.typeIntoInputBox(QStringLiteral("123456"));
        MessageSpy spy;
        window.RecoverDataClick();
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("对不起,恢复密码错误，你没有恢复数据的权限！")});
        QCOMPARE(snapshot(dm.ADOcnn()), changed);
        QVERIFY(dm.DbReady);
    }
    {
        // The question answered no changes nothing.
        ModalAnswers modal;
        modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
        MessageSpy spy;
        window.RecoverDataClick();
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？")});
        QCOMPARE(offeredFolder, folder);
        QCOMPARE(snapshot(dm.ADOcnn()), changed);
    }
    {
        // Yes, and no to the restart: the program goes on with the restored data.
        ModalAnswers modal;
        modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
        MessageSpy spy;
        spy.answer(MessYes);
        spy.answer(MessNo);
        window.RecoverDataClick();
        QCOMPARE(spy.messages().size(), 2);
        QCOMPARE(spy.texts().first(), QStringLiteral("此操作将使上次备份以来的所有数据丢失，是否继续？"));
        QVERIFY(spy.messages().first().defaultNo);
        // The question says where the replaced data went.
        const QStringList safety = QDir(folder).entryList({QStringLiteral("*-before-restore.back")});
        QCOMPARE(safety.size(), 1);
        QCOMPARE(spy.last(), QStringLiteral("数据恢复成功,重新启动当前程序吗？\n\n恢复前的数据已另存为：\n")
                                 + QDir::toNativeSeparators(QDir(folder).filePath(safety.first())));
        QVERIFY(dm.DbReady);
        QVERIFY(window.restored());
        QCOMPARE(snapshot(dm.ADOcnn()), atBackup);
        QVERIFY(recover->isEnabled());
        QCOMPARE(window.windowTitle(), QStringLiteral("数据备份及恢复"));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*-before-restore.back")}).size(), 1);
    }
    {
        // Another workstation in the middle of a save: the restore waits, gives up and changes nothing.
        addRows(t, QStringLiteral("since"), 1);
        const QStringList before = snapshot(dm.ADOcnn());
        QVERIFY(before != atBackup);
        QProcess holder;
        holder.start(QStringLiteral(QARVEL_HOLDER), {t.settings().dataFolder});
        QVERIFY(holder.waitForStarted());
        const auto stop = qScopeGuard([&] {
            holder.closeWriteChannel();
            holder.waitForFinished();
        });
        QVERIFY(holder.waitForReadyRead(20000));
        window.setBusyTimeout(1000);
        ModalAnswers modal;
        modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
        MessageSpy spy;
        spy.answer(MessYes);
        window.RecoverDataClick();
        QCOMPARE(spy.texts().mid(1), QStringList({QStringLiteral("数据库正在被使用！请确定已关闭其它使用该数据库程序！"),
                                                  QStringLiteral("恢复失败！")}));
        QCOMPARE(spy.messages().value(1).style, int(MessWarning));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QVERIFY(dm.DbReady);
        QCOMPARE(snapshot(dm.ADOcnn()), before);
    }
    {
        // Another program's file is refused before the connection is touched.
        const QStringList current = snapshot(dm.ADOcnn());
        const QString foreign = t.folder() + QStringLiteral("foreign.back");
        writeFile(foreign, "plain text");
        SetOpenFileHandler([&](QWidget *, const QString &, const QString &, const QString &) { return foreign; });
        ModalAnswers modal;
        modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
        MessageSpy spy;
        spy.answer(MessYes);
        window.RecoverDataClick();
        QCOMPARE(spy.lastStyle(), int(MessError));
        QVERIFY(spy.last().startsWith(QStringLiteral("所选文件不能用来恢复，数据没有任何改动。")));
        QVERIFY(dm.DbReady);
        QCOMPARE(spy.texts().size(), 2);
        QCOMPARE(snapshot(dm.ADOcnn()), current);
    }
}

// Other users of the machine can read a program's command line, not its environment.
void TestSystem::postgresPasswordStaysOffTheCommandLine()
{
    DbSettings s;
    s.engine = DbEngine::PostgreSql;
    s.pgHost = QStringLiteral("db.example");
    s.pgPort = 5433;
    s.pgUser = QStringLiteral("hr");
    s.pgPassword = QStringLiteral("s3cret");
    const QStringList args = PgClient::connectionArguments(s);
    QCOMPARE(args, (QStringList{QStringLiteral("--no-password"), QStringLiteral("--host=db.example"),
                                QStringLiteral("--port=5433"), QStringLiteral("--username=hr")}));
    const QProcessEnvironment env = PgClient::environment(s, 1500);
    QCOMPARE(env.value(QStringLiteral("PGPASSWORD")), s.pgPassword);
    QCOMPARE(env.value(QStringLiteral("PGOPTIONS")), QStringLiteral("-c lock_timeout=1500"));
    // Unset parts are left to libpq's defaults (a local socket); no lock timeout unless asked for.
    DbSettings local;
    local.engine = DbEngine::PostgreSql;
    local.pgHost.clear();
    local.pgPort = 0;
    QCOMPARE(PgClient::connectionArguments(local), QStringList{QStringLiteral("--no-password")});
    QVERIFY(!PgClient::environment(local).contains(QStringLiteral("PGOPTIONS"))
            || qEnvironmentVariableIsSet("PGOPTIONS"));
}

void TestSystem::settingsAreStored()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    AutoBackupMode = 0;
    TFrmDataBack window(&dm);
    QVERIFY(window.findChild<QRadioButton *>(QStringLiteral("RadioButton0"))->isChecked());
    const QString folder = t.folder() + QStringLiteral("new back");
    window.findChild<QLineEdit *>(QStringLiteral("edtBackPath"))->setText(folder);
    window.findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);   // 每周星期一备份
    MessageSpy spy;
    spy.answer(MessYes);
    window.Button1Click();
    QCOMPARE(spy.texts(), QStringList({QStringLiteral("当前目录%1 不存在，是否创建！").arg(folder),
                                       QStringLiteral("当前软件设置更改成功！")}));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(AutoBackupMode, 2);
    QCOMPARE(ConfigIni(AppPaths::configFile()).ReadInteger(QStringLiteral("config"), QStringLiteral("ibak")), 2);
    QCOMPARE(t.scalar(QStringLiteral("select F_BakPath from SysInfo")).toString(), folder);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    AutoBackupMode = 0;
}

void TestSystem::clearingEmptiesTheChosenTables()
{
    OPEN_TEST_DATABASE(t);
    addRows(t, QStringLiteral("r"), 2);
    QVERIFY_SQL(t, QStringLiteral("insert into t_jiaoyuJL(F_empID) values(1)"));
    const int codes = t.scalar(QStringLiteral("select count(*) from t_code")).toInt();

    QString why;
    QVERIFY2(DataClearing::run(t.db(), {}, &why), qPrintable(why));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 2);

    // Only the employee records: the history keeps rows of employees that are gone.
    QVERIFY2(DataClearing::run(t.db(), {QStringLiteral("CheckBox1")}, &why), qPrintable(why));
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 0);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_jiaoyuJL")).toInt(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_code")).toInt(), codes);

    QVERIFY2(DataClearing::run(t.db(), {QStringLiteral("CheckBox3"), QStringLiteral("CheckBox6"), QStringLiteral("CheckBox10")}, &why),
             qPrintable(why));
    for (const char *table : {"t_jiaoyuJL", "t_code", "t_KHrec"})
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 0);
}

void TestSystem::clearingFailingOnItsLastTableRollsBack()
{
    OPEN_TEST_DATABASE(t);
    addRows(t, QStringLiteral("r"), 2);
    // The appraisal table, emptied last, is gone: its statement fails.
    QVERIFY_SQL(t, QStringLiteral("drop table t_KHrec"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values('001','总公司','\\\\总公司','dept')"));
    const int codes = t.scalar(QStringLiteral("select count(*) from t_code")).toInt();
    QStringList all;
    for (const DataClearing::Item &item : DataClearing::items())
        all << item.box;
    QString why;
    QVERIFY(!DataClearing::run(t.db(), all, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 2);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_code")).toInt(), codes);
    QVERIFY(t.scalar(QStringLiteral("select count(*) from t_treecode")).toInt() > 0);
}

void TestSystem::clearingWindow()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder));
    addRows(t, QStringLiteral("r"), 2);
    QVERIFY_SQL(t, QStringLiteral("insert into t_jiaoyuJL(F_empID) values(1)"));
    QVERIFY(QDir().mkpath(folder));

    // The day's backup, made earlier: the clearing's own backup leaves it alone.
    const QString daily = AutoBackup::targetPath(folder, Today);
    {
        QFile earlier(daily);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }

    TFrmDataClear window(&dm);
    const auto box = [&](int i) { return window.findChild<QCheckBox *>(QStringLiteral("CheckBox%1").arg(i)); };
    QList<bool> ticked;
    for (int i = 1; i <= 10; ++i)
        ticked << box(i)->isChecked();
    {
        // Nothing ticked: the operator is asked to tick something, nothing is asked or done.
        window.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
        MessageSpy spy;
        window.Button1Click();
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("请先勾选要清理的数据！")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 2);
    }
    for (int i = 1; i <= 10; ++i)
        box(i)->setChecked(ticked.at(i - 1));
    box(1)->setChecked(true);
    QVERIFY(box(2)->isChecked() && box(3)->isChecked() && box(4)->isChecked());
    QVERIFY(!box(7)->isChecked());
    box(3)->setChecked(false);

    {
        MessageSpy spy;   // no to the question: nothing happens
        window.Button1Click();
        QCOMPARE(spy.messages().size(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 2);
    }
    {
        MessageSpy spy;
        spy.answer(MessYes);
        spy.answer(MessYes);   // backup first
        window.Button1Click();
        const QStringList made = QDir(folder).entryList({QStringLiteral("*-before-clearing.back")});
        QCOMPARE(made.size(), 1);
        QCOMPARE(spy.texts(), QStringList({QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，\n"
                                                          "建议您在清理之前，备份当前数据，真的要清除当前数据吗？"),
                                           QStringLiteral("清理前先备份当前数据吗？"),
                                           QStringLiteral("数据清理成功！\n清理前的数据已备份在：%1")
                                               .arg(QDir::toNativeSeparators(QDir(folder).filePath(made.first())))}));
        QVERIFY(spy.messages().first().defaultNo);
        // The backup holds the data as it was before the clearing.
        QVERIFY(DatabaseRestore(t.settings()).verify(QDir(folder).filePath(made.first())));
    }
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_Employee")).toInt(), 0);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_jiaoyuJL")).toInt(), 1);
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_KHrec")).toInt(), 2);
    {
        QFile earlier(daily);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    window.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    for (int i = 1; i <= 10; ++i)
        QVERIFY(box(i)->isChecked());
    window.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!box(i)->isChecked());
}

void TestSystem::emailRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("three, dot, three") << "li@abc.com" << true;
    QTest::newRow("one, dot, two") << "li@a.cn" << false;
    QTest::newRow("domain begins with a dot") << "li@.com" << true;
    QTest::newRow("two dots in the name") << "li..wang@abc.com" << false;
    QTest::newRow("two dots in the domain") << "li@abc..com" << false;
    QTest::newRow("blank") << "li wang@abc.com" << false;
    QTest::newRow("chinese") << "李@abc.com" << false;
    QTest::newRow("nothing before @") << "@abcd.com" << false;
    QTest::newRow("no @") << "abc.com" << false;
    QTest::newRow("no dot after @") << "li@abcdef" << false;
    QTest::newRow("two chars after the dot") << "li@abcdef.cn" << false;
    QTest::newRow("allowed signs") << "li-wang_1.x@mail.abc.com" << true;
}

void TestSystem::emailRule()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(CompanyInfo::isValidEmail(address), valid);
    QCOMPARE(CompanyInfo::mailUrl(QStringLiteral(" ") + address + QStringLiteral(" ")),
             valid ? QStringLiteral("mailto:") + address + QStringLiteral("?subject") : QString());
}

void TestSystem::homepageAddress()
{
    QCOMPARE(CompanyInfo::homepageUrl(QStringLiteral(" www.abc.com ")), QStringLiteral("http://www.abc.com"));
    QCOMPARE(CompanyInfo::homepageUrl(QStringLiteral("http://www.abc.com")), QStringLiteral("http://www.abc.com"));
    QCOMPARE(CompanyInfo::homepageUrl(QStringLiteral("https://www.abc.com")), QStringLiteral("https://www.abc.com"));
    QCOMPARE(CompanyInfo::homepageUrl(QStringLiteral("  ")), QString());
}

void TestSystem::companyWindowSavesAndReportsShowTheName()
{
    OPEN_TEST_DATABASE(t);
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QStringList opened;
    const auto previous = Desktop::setOpenHandler([&](const QString &url) {
        opened << url;
        return true;
    });
    const auto restoreOpen = qScopeGuard([&] { Desktop::setOpenHandler(previous); });

    TFrmUserInfo window(&dm);
    const auto edit = [&](const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); };
    const QString address = QStringLiteral("浙江省杭州市西湖区文三路 90 号东部软件园 3 号楼 5 层");
    const QString bak = t.folder() + QStringLiteral("company back");
    edit("edtCode")->setText(QStringLiteral(" 杭州启明科技有限公司 "));
    edit("edtName")->setText(address);
    edit("edtManager")->setText(QStringLiteral("王总"));
    edit("edtHomepage")->setText(QStringLiteral("www.qm.com"));
    edit("edtEmail")->setText(QStringLiteral("hr@qm.com"));
    edit("edtBakPath")->setText(bak);
    window.findChild<QPlainTextEdit *>(QStringLiteral("Mem"))->setPlainText(QStringLiteral("它's 简介"));
    {
        MessageSpy spy;
        spy.answer(MessYes);
        window.BitBtn2Click();
        QCOMPARE(spy.texts(), QStringList({QStringLiteral("当前目录%1 不存在，是否创建！").arg(bak),
                                           QStringLiteral("公司信息保存成功！")}));
    }
    QVERIFY(QFileInfo(bak).isDir());
    QCOMPARE(CurrentCompany, QStringLiteral("杭州启明科技有限公司"));
    QCOMPARE(t.column(QStringLiteral("select F_Name from SysInfo")), QStringList{address});
    QCOMPARE(t.column(QStringLiteral("select F_Mem from SysInfo")), QStringList{QStringLiteral("它's 简介")});

    // A report printed now carries the company in its header.
    QStandardItemModel rows(1, 1);
    rows.setHorizontalHeaderLabels({QStringLiteral("F_name")});
    rows.setData(rows.index(0, 0), QStringLiteral("张三"));
    const RenderedReport report = ReportRenderer::render(
        ReportTemplate::fromFile(QStringLiteral(QARVEL_SOURCE_QR "/frBXdetailTj.html")),
        ReportData::forList(ReportDataSource::fromItemModel(ReportData::ListSource, &rows)));
    QVERIFY2(report.ok(), qPrintable(report.error.message));
    QVERIFY(report.html.contains(QStringLiteral("杭州启明科技有限公司")) || report.pageHeader.contains(QStringLiteral("杭州启明科技有限公司")));

    // The web and mail boxes open by double click.
    QTest::mouseDClick(edit("edtHomepage"), Qt::LeftButton);
    QTest::mouseDClick(edit("edtEmail"), Qt::LeftButton);
    QCOMPARE(opened, QStringList({QStringLiteral("http://www.qm.com"), QStringLiteral("mailto:hr@qm.com?subject")}));

    // 重填 then 修改 reads the row again; 重填 then 保存 empties every column.
    window.BitBtn1Click();
    QVERIFY(edit("edtCode")->text().isEmpty());
    window.BitBtn3Click();
    QCOMPARE(edit("edtCode")->text(), QStringLiteral("杭州启明科技有限公司"));
    window.BitBtn1Click();
    window.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(edit("edtBakPath")->text(), AppPaths::programDir() + QStringLiteral("back"));
    edit("edtBakPath")->setText(bak);
    {
        MessageSpy spy;
        window.BitBtn2Click();
        QCOMPARE(spy.texts(), QStringList{QStringLiteral("公司信息保存成功！")});
    }
    QCOMPARE(t.column(QStringLiteral("select F_Code || F_Name || F_Manager || F_Phone || F_HandPhone || F_Homepage || "
                                     "F_Email || F_Enroler || F_Mem from SysInfo")),
             QStringList{QString()});
    QCOMPARE(CurrentCompany, QString());
}

void TestSystem::addressWidenedByTheUpgrade()
{
    OPEN_TEST_DATABASE(t);
    // The company table as builds before version 3 made it: a ten-character address.
    TableDef old = *Schema::table(QStringLiteral("SysInfo"));
    for (ColumnDef &c : old.columns) {
        if (c.name == QLatin1String("F_Name"))
            c.size = 10;
    }
    QVERIFY_SQL(t, QStringLiteral("drop table SysInfo"));
    QVERIFY_SQL(t, t.dialect().createTable(old));
    QVERIFY_SQL(t, QStringLiteral("insert into SysInfo(F_Code,F_Name,F_BakPath) values('老公司','短地址','/srv/back')"));
    QVERIFY(!t.exec(QStringLiteral("update SysInfo set F_Name = :n"), {{QStringLiteral(":n"), QString(11, u'长')}}));
    QVERIFY_SQL(t, QStringLiteral("update cfg_schema set F_version = 2"));

    QString why;
    QVERIFY2(DatabaseCreator::upgrade(t.db(), 2, &why), qPrintable(why));
    QCOMPARE(t.column(QStringLiteral("select F_Code || '|' || F_Name || '|' || F_BakPath from SysInfo")),
             QStringList{QStringLiteral("老公司|短地址|/srv/back")});
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_Name = '%1'").arg(QString(255, u'长')));
    QVERIFY(!t.exec(QStringLiteral("update SysInfo set F_Name = :n"), {{QStringLiteral(":n"), QString(256, u'长')}}));
    // The other limits of the table are as they were.
    QVERIFY(!t.exec(QStringLiteral("update SysInfo set F_Code = :n"), {{QStringLiteral(":n"), QString(51, u'长')}}));
}

void TestSystem::commandsOfTheMainWindow()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    QVERIFY(dm.openDirect(t.settings(), false).ok());
    const QString folder = t.folder() + QStringLiteral("back");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_SQL(t, QStringLiteral("update SysInfo set F_BakPath = '%1'").arg(folder));
    addRows(t, QStringLiteral("old"), 2);
    {
        MessageSpy spy;
        QCOMPARE(DataBackup::Make(dm.ADOcnn(), folder, Today), DataBackup::Outcome::Made);
    }
    addRows(t, QStringLiteral("new"), 3);

    MessageSpy spy;
    TFrmMain main(&dm);
    main.FormShow();
    ConnectSystemCommands(&main, &dm);
    QCOMPARE(main.employeeCount(), 5);

    // 公司信息 → 保存: the company is the one reports print from now on.
    {
        ModalAnswers modal;
        modal.add([](QDialog *d) {
            auto *w = qobject_cast<TFrmUserInfo *>(d);
            if (!w)
                return int(QDialog::Rejected);
            w->findChild<QLineEdit *>(QStringLiteral("edtCode"))->setText(QStringLiteral("启明科技"));
            w->BitBtn2Click();
            return int(QDialog::Rejected);
        });
        main.actions()->action(QStringLiteral("Action101"))->trigger();
    }
    QCOMPARE(CurrentCompany, QStringLiteral("启明科技"));

    // 数据备份恢复 → 恢复: the employee list shows the restored rows.
    const OpenFileHandler previous = SetOpenFileHandler(
        [&](QWidget *, const QString &, const QString &, const QString &) { return AutoBackup::targetPath(folder, Today); });
    const auto restoreHandler = qScopeGuard([&] { SetOpenFileHandler(previous); });
    {
        ModalAnswers modal;
        modal.add([&modal](QDialog *d) {
            auto *w = qobject_cast<TFrmDataBack *>(d);
            if (!w)
                return int(QDialog::Rejected);
            modal.typeIntoInputBox(TFrmDataBack::RestoreCode);
            w->RecoverDataClick();
            return int(QDialog::Rejected);
        });
        spy.answer(MessYes);
        spy.answer(MessNo);
        main.actions()->action(QStringLiteral("Action503"))->trigger();
    }
    QVERIFY(spy.last().startsWith(QStringLiteral("数据恢复成功,重新启动当前程序吗？")));
    QCOMPARE(main.employeeCount(), 2);

    // 系统数据清理 and 关于我们 open their windows.
    QStringList titles;
    {
        ModalAnswers modal;
        for (int i = 0; i < 2; ++i) {
            modal.add([&titles](QDialog *d) {
                titles << d->windowTitle();
                return int(QDialog::Rejected);
            });
        }
        main.actions()->action(QStringLiteral("Action502"))->trigger();
        main.actions()->action(QStringLiteral("actAbout"))->trigger();
    }
    QCOMPARE(titles, QStringList({QStringLiteral("数据清理"), QStringLiteral("关于我们")}));
}

void TestSystem::captionsFit()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    AppPaths::setProgramDir(t.folder());
    TdmData dm;
    TFrmDataBack back(&dm);
    TFrmDataClear clear(&dm);
    TFrmUserInfo info(&dm);
    TfrmAboutInfo about;
    TDlgSelectPath path;
    path.setCurrent(t.folder());
    const QString shots = qEnvironmentVariable("QARVEL_SHOTS");
    for (QDialog *window : std::initializer_list<QDialog *>{&back, &clear, &info, &about, &path}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        const auto checkFit = [&](QWidget *page) {
            for (QWidget *w : page->findChildren<QWidget *>()) {
                if (!w->isVisible())
                    continue;
                if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
                    const QLabel *label = qobject_cast<QLabel *>(w);
                    if (label && (label->wordWrap() || label->pixmap().isNull() == false))
                        continue;
                    QVERIFY2(w->width() >= w->sizeHint().width(),
                             qPrintable(QStringLiteral("%1 in %2: %3 < %4").arg(w->objectName(), window->objectName())
                                            .arg(w->width()).arg(w->sizeHint().width())));
                }
            }
        };
        if (auto *tabs = window->findChild<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                checkFit(tabs->widget(i));
                if (!shots.isEmpty())
                    window->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, window->objectName()).arg(i));
            }
        } else {
            checkFit(window);
            if (!shots.isEmpty())
                window->grab().save(QStringLiteral("%1/%2.png").arg(shots, window->objectName()));
        }
        window->hide();
    }
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), ProductTitle + ProductVersion);
}

QTEST_MAIN(TestSystem)
#include "tst_system.moc"
