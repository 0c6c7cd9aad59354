// The reminder windows and the chart window, driven through their handlers
// with "today" given by the test: settings read and written, red rows,
// printing only what is there, the start-up pop-ups, the contract range and
// its count, and the chart's statistics (period texts, an empty result, a
// refused statement). With QARVEL_SHOTS set to a folder, the windows are
// also saved there as pictures.
#include "base/configini.h"
#include "base/globals.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/gridlayout.h"
#include "grid/sqlpagemodel.h"
#include "messagespy.h"
#include "stats/contractreminder.h"
#include "stats/remindercommands.h"
#include "stats/tfrmawokegl.h"
#include "stats/tfrmcltstatcx.h"
#include "stats/tfrmhtawokegl.h"
#include "testdatabase.h"
#include "widgets/datebox.h"
#include "widgets/modal.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>

namespace {

// Answers every modal window with "cancel", remembering their titles.
struct ModalTitles {
    // Titles of the modal windows in the order they were opened, so a test can count how many a
    // handler opened.
    QStringList titles;
    // The handler that was active before this one; the destructor puts it back, so declaring
    // ModalTitles on the stack limits the cancel-everything behaviour to that one test.
    ModalHandler previous;
    // Static and inline, so every ModalTitles instance in the run shares one counter and pictures
    // keep numbering upward instead of overwriting modal-1.png in each test.
    static inline int shots = 0;
    ModalTitles()
    {
        // The lambda captures this, so the object must stay alive while the handler is installed;
        // the destructor removing it keeps that true.
        previous = SetModalHandler([this](QDialog *d) {
            titles << d->windowTitle();
            const QString folder = qEnvironmentVariable("QARVEL_SHOTS");
            if (!folder.isEmpty()) {
                // With a picture folder set, the dialog is sized and shown, given 200 ms to paint,
                // grabbed as modal-N.png and hidden again before the answer is returned.
                d->resize(1000, 700);
                d->show();
                QTest::qWait(200);
                d->grab().save(folder + QStringLiteral("/modal-%1.png").arg(++shots));
                d->hide();
            }
            // Rejected makes every caller take its cancel path, so printing or designing never
            // actually runs; only the opening is observed.
            return int(QDialog::Rejected);
        });
    }
    ~ModalTitles() { SetModalHandler(previous); }
};

QVariant dateOrNull(const char *text)
{
    // A null pointer gives a null QVariant of QString type, which the database stores as NULL
    // rather than as an empty string; otherwise the text is passed as written.
    return text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType::fromType<QString>());
}

// Inserts one employee named 张 plus the code, with fixed department, duty and schooling. By
// default it has no end date, is male and starts on 2026-03-01. Returns false and logs the
// database error on failure.
bool addEmployee(const TestDatabase &t, const QString &code, const char *birthday, const char *endDate = nullptr,
                 const char *sex = "男", const char *begin = "2026-03-01")
{
    QString why;
    const bool ok = t.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_birthDay,F_endDate,F_sex,F_beginDate,"
                                          "F_dept,F_duty,F_xueli) values(:c,:n,:b,:e,:s,:bg,'\\\\总公司\\财务部','会计','本科')"),
                           {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), QStringLiteral("张") + code},
                            {QStringLiteral(":b"), dateOrNull(birthday)}, {QStringLiteral(":e"), dateOrNull(endDate)},
                            {QStringLiteral(":s"), QString::fromUtf8(sex)}, {QStringLiteral(":bg"), dateOrNull(begin)}},
                           &why);
    if (!ok)
        qWarning() << why;
    return ok;
}

// The shipped templates, where the program looks for them.
bool copyTemplates(const TestDatabase &t)
{
    QDir source(QStringLiteral(QARVEL_SOURCE_QR));
    const QString target = t.folder() + QStringLiteral("/Qr/");
    // mkpath creates Qr/ together with Qr/partials in one call, so both copy targets exist before
    // the loop.
    if (!QDir().mkpath(target + QStringLiteral("partials")))
        return false;
    // Two passes: the top template folder, then partials/. Only *.html files are copied.
    // QFile::copy refuses to overwrite, so calling this twice on the same database folder returns
    // false.
    for (const QString &sub : {QString(), QStringLiteral("partials/")}) {
        const QStringList files = QDir(source.filePath(sub)).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString &f : files) {
            if (!QFile::copy(source.filePath(sub + f), target + sub + f))
                return false;
        }
    }
    return true;
}

void shot(QWidget *w, const QString &name)
{
    // Without QARVEL_SHOTS this does nothing, so pictures never affect whether a test passes.
    const QString folder = qEnvironmentVariable("QARVEL_SHOTS");
    if (folder.isEmpty())
        return;
    w->show();
    // Cleared so that no highlighted row shows in the picture; the 50 ms wait lets the widgets
    // repaint before grab.
    for (auto *g : w->findChildren<QAbstractItemView *>())
        g->clearSelection();
    QTest::qWait(50);
    w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

template <typename T>
T *child(QWidget *w, const char *name)
{
    // Looks a widget up by object name and returns nullptr if none matches; callers dereference
    // the result directly.
    return w->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Most data functions add the engine column and rows, so those tests run once per database engine.
// birthdaySettings has its own rows and chartOfManyDepartments has none.
class TestReminderWindows : public QObject
{
    Q_OBJECT
private slots:
    void birthdaySettings_data();
    void birthdaySettings();
    void birthdayListsAndClose_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void birthdayListsAndClose();
    void startupPopUps_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void startupPopUps();
    void startupPopUpListsEverythingDue_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void startupPopUpListsEverythingDue();
    void contractWindow_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void contractWindow();
    void chartWindow_data() { TestDatabase::addEngineColumn(); TestDatabase::addEngineRows(); }
    void chartWindow();
    void chartOfManyDepartments();
};

void TestReminderWindows::birthdaySettings_data()
{
    // Each row gives config.ini text, the expected check box state and the expected day count. The
    // expected counts lie in 1..31: -3 gives 1 and 40 gives 31. The "[Set]"/"AwokeDay2" row is
    // read back even though the other rows use lower case.
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("days");
    QTest::newRow("fresh file") << QString() << false << 1;
    QTest::newRow("stored") << "[set]\nawokeflag=1\nawokeday2=7\n" << true << 7;
    QTest::newRow("below 1") << "[Set]\nAwokeDay2=-3\n" << false << 1;
    QTest::newRow("above 31") << "[set]\nawokeday2=40\n" << false << 31;
}

void TestReminderWindows::birthdaySettings()
{
    QFETCH(QString, ini);
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // An empty string means no config.ini is written at all, so the window reads defaults from a
    // missing file.
    if (!ini.isEmpty()) {
        QFile f(t.folder() + QStringLiteral("/config.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    TdmData dm;
    // The third argument is the date the window treats as today.
    TfrmAwokeGl w(&dm, nullptr, QDate(2026, 4, 9));
    w.FormShow();
    QTEST(child<QCheckBox>(&w, "CheckBox1")->isChecked(), "ticked");
    QTEST(child<QSpinBox>(&w, "rseDate2")->value(), "days");
    // 4 is the month of the date handed in, April.
    QCOMPARE(child<QSpinBox>(&w, "rseDate1")->value(), 4);
    QCOMPARE(w.currentPage(), 0);
}

void TestReminderWindows::birthdayListsAndClose()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    MessageSpy spy;
    ModalTitles modals;
    QVERIFY(copyTemplates(t));
    QVERIFY(addEmployee(t, QStringLiteral("today"), "1990-12-30"));
    QVERIFY(addEmployee(t, QStringLiteral("tomorrow"), "1991-12-31"));
    QVERIFY(addEmployee(t, QStringLiteral("january"), "1992-01-01"));
    QVERIFY(addEmployee(t, QStringLiteral("none"), "1900-08-14"));

    // Today is 2026-12-30. The December list shows "today" and "tomorrow"; the 1900-08-14 and
    // January birthdays fall outside it. With the default one day, the second list holds only
    // today's birthday.
    TfrmAwokeGl w(&dm, nullptr, QDate(2026, 12, 30));
    w.FormShow();
    QCOMPARE(w.QryTable1()->rowCount(), 2);
    QCOMPARE(w.QryTable2()->rowCount(), 1);   // one day: today's birthdays only
    QList<bool> red;
    for (int r = 0; r < 2; ++r)
        red << w.isRedRow(0, r);
    QCOMPARE(red.count(true), 1);
    // The row order isn't fixed, so the red row is found first and then checked to belong to the
    // employee born on the 30th.
    QCOMPARE(w.QryTable1()->value(red.indexOf(true), QStringLiteral("F_code")).toString(), QStringLiteral("today"));
    QVERIFY(w.isRedRow(1, 0));

    // Three days reach into January, with negative days.
    child<QSpinBox>(&w, "rseDate2")->setValue(3);
    child<QSpinBox>(&w, "rseDate1")->setValue(1);
    w.btnREFClick();
    QCOMPARE(w.QryTable2()->rowCount(), 3);
    QCOMPARE(w.QryTable2()->locate(QStringLiteral("F_code"), QStringLiteral("january")) >= 0, true);
    const int jan = w.QryTable2()->locate(QStringLiteral("F_code"), QStringLiteral("january"));
    // F_num is a day-of-year difference without wrapping: 1 January is day 1 and 2026-12-30 is day
    // 364, so 1 - 364 = -363.
    QCOMPARE(w.QryTable2()->value(jan, QStringLiteral("F_num")).toInt(), -363);
    QCOMPARE(w.QryTable1()->rowCount(), 1);
    QVERIFY(!w.isRedRow(0, 0));   // born on the 1st, today is the 30th

    // Printing: the page showing; an empty list prints nothing.
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
    // Page 1 lists three rows, so printing opens one modal window.
    w.btnPrintClick();
    QCOMPARE(modals.titles.size(), 1);
    // Month 6 has no birthdays, so page 0 is empty and printing it opens nothing, leaving the
    // count at 1.
    child<QSpinBox>(&w, "rseDate1")->setValue(6);
    w.btnREFClick();
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(0);
    w.btnPrintClick();
    QCOMPARE(modals.titles.size(), 1);
    w.btnSETClick();   // the designer opens over an empty list too
    QCOMPARE(modals.titles.size(), 2);
    QVERIFY(spy.messages().isEmpty());

    // Saving a layout asks first; no means nothing is written.
    spy.answer(MessNo);
    w.N2Click();
    QCOMPARE(spy.messages().size(), 1);
    // The grid layout name is stored in lower case.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from cfg_grid where F_name = 'awokegl1'")).toInt(), 0);

    child<QCheckBox>(&w, "CheckBox1")->setChecked(true);
    // Closing writes the check box, the month (6) and the day count (3) to the config file read
    // back below.
    w.btnCloseClick();
    ConfigIni ini(dm.config().fileName());
    QCOMPARE(ini.ReadBool(QStringLiteral("set"), QStringLiteral("awokeflag")), true);
    QCOMPARE(ini.ReadInteger(QStringLiteral("set"), QStringLiteral("awokeday1")), 6);
    QCOMPARE(ini.ReadInteger(QStringLiteral("set"), QStringLiteral("awokeday2")), 3);

    if (engine == DbEngine::Sqlite) {
        child<QSpinBox>(&w, "rseDate1")->setValue(12);
        w.btnREFClick();
        // Month 12 is set first so that the picture has rows in both lists.
        shot(&w, QStringLiteral("birthday-reminder"));
    }
}

void TestReminderWindows::startupPopUps()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    MessageSpy spy;
    QWidget main;
    // Today is 2026-05-10. "june" ends in 5 days (05-15) and "late" in 51 days (06-30), so only
    // "june" falls within the 10-day window used below.
    const QDate today(2026, 5, 10);
    QVERIFY(addEmployee(t, QStringLiteral("june"), "1990-06-01", "2026-05-15"));
    QVERIFY(addEmployee(t, QStringLiteral("late"), "1990-06-01", "2026-06-30"));
    QVERIFY(dm.config().WriteBool(QStringLiteral("set"), QStringLiteral("awokeflag"), true));

    // No birthday in May: the reminder opens and closes at once, and its close ran.
    BirthdayReminderOnStart = true;
    ShowStartupReminders(&main, &dm, today);
    // The reminder deletes itself with deferred deletion; flushing those events is needed, or the
    // closed window would still be found among main's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.findChildren<TfrmAwokeGl *>().isEmpty());
    // awokeday1 = 5 shows that the window's close handler ran and stored the current month even
    // though the window was never left open.
    QCOMPARE(dm.config().ReadInteger(QStringLiteral("set"), QStringLiteral("awokeday1")), 5);

    // A birthday this month: it stays, modeless and on top.
    QVERIFY(addEmployee(t, QStringLiteral("may"), "1990-05-20"));
    ShowStartupReminders(&main, &dm, today);
    QList<TfrmAwokeGl *> shown = main.findChildren<TfrmAwokeGl *>();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first()->isVisible());
    QVERIFY(!shown.first()->isModal());
    QVERIFY(shown.first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The contract startup flag is not written yet, so only the birthday window appears.
    QVERIFY(main.findChildren<TfrmHTawokeGL *>().isEmpty());   // not configured
    shown.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The contracts too: within the configured days only.
    BirthdayReminderOnStart = false;
    dm.config().WriteBool(QStringLiteral("set"), TfrmHTawokeGL::StartupFlagKey, true);
    dm.config().WriteInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey, 10);
    ShowStartupReminders(&main, &dm, today);
    const QList<TfrmHTawokeGL *> contracts = main.findChildren<TfrmHTawokeGL *>();
    QCOMPARE(contracts.size(), 1);
    QVERIFY(contracts.first()->isVisible());
    QCOMPARE(contracts.first()->QryTable()->rowCount(), 1);
    QCOMPARE(contracts.first()->countText(), QStringLiteral("记录数：1"));
    QVERIFY(main.findChildren<TfrmAwokeGl *>().isEmpty());
    contracts.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With 3 days the 05-15 end date (5 days away) is out of range, so no contract window stays
    // open.
    dm.config().WriteInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey, 3);
    ShowStartupReminders(&main, &dm, today);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(main.findChildren<TfrmHTawokeGL *>().isEmpty());

    // Both at once, the second one beside the first.
    BirthdayReminderOnStart = true;
    dm.config().WriteInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey, 10);
    ShowStartupReminders(&main, &dm, today);
    QCOMPARE(main.findChildren<TfrmAwokeGl *>().size(), 1);
    QCOMPARE(main.findChildren<TfrmHTawokeGL *>().size(), 1);
    // Different positions show that the second window is placed beside the first instead of on top
    // of it.
    QVERIFY(main.findChildren<TfrmHTawokeGL *>().first()->pos() != main.findChildren<TfrmAwokeGl *>().first()->pos());
    QVERIFY(spy.messages().isEmpty());
    // A global flag, reset so later tests don't get birthday pop-ups.
    BirthdayReminderOnStart = false;
}

// A contract kept only in the contract files and a residence permit, both due
// within the set days, pop up at start-up with what each row is about; a
// layout saved before the item column existed gets it back.
void TestReminderWindows::startupPopUpListsEverythingDue()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    MessageSpy spy;
    QWidget main;
    const QDate today(2026, 5, 10);
    // No birthday, so only the contract and permit rows below can be due. Their F_empID values 1
    // and 2 assume these two employees get those ids in insertion order.
    QVERIFY(addEmployee(t, QStringLiteral("ht"), nullptr));
    QVERIFY(addEmployee(t, QStringLiteral("zjz"), nullptr));
    QVERIFY_SQL(t, QStringLiteral("insert into t_HTrec(F_empID,F_code,F_name,F_HTdate,F_endDate,F_YFamount) "
                                  "values(1,'ht','n','2024-05-21','2026-05-20','24')"));
    QVERIFY_SQL(t, QStringLiteral("insert into t_ZJZrec(F_empID,F_code,F_name,F_DQdate) values(2,'zjz','n','2026-05-18')"));
    // The saved layout is the default one without its first column, the item column, as if stored
    // before that column existed.
    GridColumns saved = ContractReminder::defaultColumns(ContractReminder::AllDue);
    saved.removeFirst();
    QVERIFY(ReplaceGridLayout(saved, QStringLiteral("HTawokeGL"), t.db()));

    BirthdayReminderOnStart = false;
    dm.config().WriteBool(QStringLiteral("set"), TfrmHTawokeGL::StartupFlagKey, true);
    dm.config().WriteInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey, 10);
    ShowStartupReminders(&main, &dm, today);
    const QList<TfrmHTawokeGL *> shown = main.findChildren<TfrmHTawokeGL *>();
    QCOMPARE(shown.size(), 1);
    TfrmHTawokeGL *w = shown.first();
    QVERIFY(w->isVisible());
    QCOMPARE(w->countText(), QStringLiteral("记录数：2"));
    const GridColumns columns = w->grid()->columns();
    QCOMPARE(columns.first().field, QStringLiteral("F_DQxiangmu"));
    QCOMPARE(columns.first().caption, QStringLiteral("到期项目"));
    QCOMPARE(columns.size(), saved.size() + 1);
    // The permit due 05-18 comes before the contract due 05-20; column 0 names the item and column
    // 1 holds the employee code.
    QCOMPARE(w->grid()->model()->index(0, 0).data().toString(), QStringLiteral("暂住证"));
    QCOMPARE(w->grid()->model()->index(1, 0).data().toString(), QStringLiteral("合同档案"));
    QCOMPARE(w->grid()->model()->index(1, 1).data().toString(), QStringLiteral("ht"));
    QVERIFY(spy.messages().isEmpty());
    if (engine == DbEngine::Sqlite)
        shot(w, QStringLiteral("contract-popup"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestReminderWindows::contractWindow()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    MessageSpy spy;
    ModalTitles modals;
    // Today is 2026-01-31. The end dates 01-30, 01-31, 02-28 and 03-01 straddle the default range,
    // so each bound is checked for inclusion.
    const QDate today(2026, 1, 31);
    QVERIFY(copyTemplates(t));
    QVERIFY(addEmployee(t, QStringLiteral("last"), nullptr, "2026-02-28"));
    QVERIFY(addEmployee(t, QStringLiteral("first"), nullptr, "2026-01-31"));
    QVERIFY(addEmployee(t, QStringLiteral("after"), nullptr, "2026-03-01"));
    QVERIFY(addEmployee(t, QStringLiteral("before"), nullptr, "2026-01-30"));

    TfrmHTawokeGL w(&dm, nullptr, today);
    w.FormShow();
    auto *from = child<QDateEdit>(&w, "dtpFromDate");
    auto *to = child<QDateEdit>(&w, "dtpToDate");
    QCOMPARE(from->date(), today);
    QCOMPARE(to->date(), QDate(2026, 2, 28));
    // Both bounds are inclusive: "first" (01-31) and "last" (02-28) count; "before" and "after"
    // don't.
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));
    QCOMPARE(w.QryTable()->value(0, QStringLiteral("F_code")).toString(), QStringLiteral("first"));
    QCOMPARE(w.QryTable()->value(1, QStringLiteral("F_code")).toString(), QStringLiteral("last"));
    QCOMPARE(w.memoDate(), QStringLiteral("合同日期：自 2026年01月31日 至 2026年02月28日"));
    // A date change reads the list again at once.
    to->setDate(QDate(2026, 3, 1));
    // Moving the end to 03-01 brings in "after" without a refresh call; moving the start to 02-01
    // then drops "first".
    QCOMPARE(w.countText(), QStringLiteral("记录数：3"));
    from->setDate(QDate(2026, 2, 1));
    QCOMPARE(w.countText(), QStringLiteral("记录数：2"));

    w.btPrintClick();
    QCOMPARE(modals.titles.size(), 1);

    // Another kind in the same window: nothing in the contract files yet, so nothing prints.
    w.setKind(1);
    QCOMPARE(w.countText(), QStringLiteral("记录数：0"));
    w.btPrintClick();
    QCOMPARE(modals.titles.size(), 1);
    QVERIFY_SQL(t, QStringLiteral("insert into t_HTrec(F_empID,F_code,F_name,F_HTcode,F_endDate) values(1,'last','n','HT-7','2026-02-20')"));
    // Inserting a row doesn't refresh the list, so Button2Click is needed to read it again; 02-20
    // lies inside 02-01..03-01.
    w.Button2Click();
    QCOMPARE(w.countText(), QStringLiteral("记录数：1"));
    QCOMPARE(w.grid()->columns().at(3).field, QStringLiteral("F_HTcode"));
    QVERIFY(spy.messages().isEmpty());

    // The layout saved under "HTawokeGL" (made on its first save) is the one the next opening loads.
    w.setKind(0);
    QCOMPARE(w.grid()->columns().at(0).field, QStringLiteral("F_DQxiangmu"));
    w.grid()->setColumnVisible(2, false);
    spy.answer(MessYes);
    w.N2Click();
    QCOMPARE(spy.last(), QStringLiteral("真的要保存当前网格设置吗？"));
    // One cfg_grid row per column, under the lower-case name.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from cfg_grid where F_name = 'htawokegl'")).toInt(),
             w.grid()->columns().size());
    {
        // A second window in its own scope loads the saved layout and is destroyed before w is
        // used again.
        TfrmHTawokeGL again(&dm, nullptr, today);
        again.FormShow();
        QCOMPARE(again.grid()->columns().at(2).field, QStringLiteral("F_name"));
        QVERIFY(!again.grid()->columns().at(2).visible);
    }
    spy.clear();

    child<QCheckBox>(&w, "CheckBox1")->setChecked(true);
    child<QSpinBox>(&w, "rseDays")->setValue(14);
    // FormClose stores the check box and the day count under the startup keys read back by
    // ShowStartupReminders.
    w.FormClose();
    QCOMPARE(dm.config().ReadBool(QStringLiteral("set"), TfrmHTawokeGL::StartupFlagKey), true);
    QCOMPARE(dm.config().ReadInteger(QStringLiteral("set"), TfrmHTawokeGL::StartupDaysKey), 14);

    if (engine == DbEngine::Sqlite) {
        w.setKind(0);
        shot(&w, QStringLiteral("contract-reminder"));
    }
}

void TestReminderWindows::chartWindow()
{
    OPEN_TEST_DATABASE(t);
    TdmData dm;
    MessageSpy spy;
    ModalTitles modals;
    // Counts employees per schooling level whose start date lies in the bound period.
    const QString stat = QStringLiteral("select F_xueli as F_name, count(*) as F_num from t_employee "
                                        "where F_beginDate >= :fromDate and F_beginDate <= :toDate group by F_xueli");
    QVERIFY_SQL(t, QStringLiteral("delete from cfg_stat"));
    const QString insert = QStringLiteral("insert into cfg_stat(F_name,F_SQLtext) values(:n,:s)");
    QVERIFY(t.exec(insert, {{":n", QStringLiteral("学历")}, {":s", stat}}));
    // This one returns rows only for start dates after :toDate. ":fromDate = :fromDate" keeps both
    // placeholders in the text while it is always true.
    QVERIFY(t.exec(insert, {{":n", QStringLiteral("空的")}, {":s", QStringLiteral("select F_sex as F_name, 1 as F_num from t_employee where F_beginDate > :toDate and :fromDate = :fromDate")}}));
    QVERIFY(t.exec(insert, {{":n", QStringLiteral("删除")}, {":s", QStringLiteral("delete from t_employee where :fromDate < :toDate")}}));
    for (int i = 0; i < 3; ++i)
        QVERIFY(addEmployee(t, QString::number(i), nullptr, nullptr, "男", "2026-03-01"));
    QVERIFY_SQL(t, QStringLiteral("update t_Employee set F_xueli = '大专' where F_code = '2'"));
    // Started in 2019, so 本年 leaves this employee out, while the open 历史 range counts it.
    QVERIFY(addEmployee(t, QStringLiteral("old"), nullptr, nullptr, "女", "2019-03-01"));

    TfrmCltStatCx w(&dm, nullptr, QDate(2026, 7, 9));
    w.FormShow();
    QCOMPARE(w.statNames(), (QStringList{"学历", "空的", "删除"}));
    auto *list = child<QListWidget>(&w, "ListBox1");
    QCOMPARE(list->currentRow(), 0);
    // Before any statistic runs, the status line shows the whole employee count, 4.
    QCOMPARE(w.countText(), QStringLiteral("员工总数：4"));
    QCOMPARE(w.series()->count(), 0);   // nothing computed at opening
    QCOMPARE(w.chartNotice(), QStringLiteral("请在左边选择统计方式"));
    QCOMPARE(w.QryTable()->rowCount(), 0);
    // The start picker opens on the first day of the given date's month.
    QCOMPARE(child<DateBox>(&w, "dtpFromDate")->date(), QDate(2026, 7, 1));

    w.ListBox1Click();
    QCOMPARE(w.lastFromText(), QStringLiteral("2026-01-01"));
    QCOMPARE(w.lastToText(), QStringLiteral("2026-12-31"));
    // Period 本年 is 2026-01-01..2026-12-31: 本科 has 2 and 大专 has 1, while "old" is out.
    QCOMPARE(w.QryTable()->rowCount(), 2);
    QCOMPARE(w.series()->count(), 2);
    QCOMPARE(w.chart()->title(), QStringLiteral("学历/员工信息分析图表"));
    QCOMPARE(w.grid()->columns().at(0).caption, QStringLiteral("学历"));
    QStringList labels;
    for (QPieSlice *s : w.series()->slices())
        labels << s->label();
    labels.sort();
    // Slice order isn't asserted, so the labels are sorted first; 2/3 gives 66.7% and 1/3 gives
    // 33.3%.
    QCOMPARE(labels, (QStringList{"大专 33.3%", "本科 66.7%"}));
    QCOMPARE(w.chartNotice(), QString());
    // The status line counts what the pie counts, not every employee.
    QCOMPARE(w.countText(), QStringLiteral("合计：3"));
    QCOMPARE(w.grid()->footerText(1), QStringLiteral("3"));

    // 本年 whatever the pickers show.
    child<DateBox>(&w, "dtpFromDate")->setDate(QDate(2018, 1, 1));
    // With 本年 selected, the pickers are ignored.
    QCOMPARE(w.lastFromText(), QStringLiteral("2026-01-01"));
    // 历史 with unticked pickers: the open ends.
    child<QRadioButton>(&w, "rbHistory")->click();
    QVERIFY(child<QWidget>(&w, "pcsDate")->isVisibleTo(&w));
    // Switching to 历史 shows the pickers and uses them at once, without another ListBox1Click.
    QCOMPARE(w.lastFromText(), QStringLiteral("2018-01-01"));
    child<DateBox>(&w, "dtpFromDate")->setChecked(false);
    child<DateBox>(&w, "dtpToDate")->setChecked(false);
    // Unticked pickers give 1900-08-14 and 3000-08-14 as the bounds, so all 4 employees count.
    QCOMPARE(w.lastFromText(), QStringLiteral("1900-08-14"));
    QCOMPARE(w.lastToText(), QStringLiteral("3000-08-14"));
    QCOMPARE(w.series()->sum(), 4.0);

    // An empty result says so in place of a pie, with the way to the older
    // records while the period is 本年.
    list->setCurrentRow(1);
    w.ListBox1Click();
    // The range is still the open 历史 one; no start date is after 3000-08-14, so the result is
    // empty and the notice is plain.
    QCOMPARE(w.QryTable()->rowCount(), 0);
    QCOMPARE(w.series()->count(), 0);
    QCOMPARE(w.chart()->title(), QStringLiteral("空的/员工信息分析图表"));
    QCOMPARE(w.chartNotice(), QStringLiteral("没有数据"));
    QCOMPARE(w.countText(), QStringLiteral("合计：0"));
    child<QRadioButton>(&w, "rbThisYear")->click();
    // The hint pointing to 历史 is added only while the period is 本年.
    QCOMPARE(w.chartNotice(), QStringLiteral("没有数据\n本年没有记录，选择“历史”可查看全部"));
    QVERIFY(spy.messages().isEmpty());
    list->setCurrentRow(0);
    w.ListBox1Click();
    QCOMPARE(w.series()->count(), 2);
    QCOMPARE(w.chartNotice(), QString());

    // A stored DELETE is refused, not run.
    list->setCurrentRow(2);
    w.ListBox1Click();
    QCOMPARE(spy.messages().size(), 1);
    QCOMPARE(spy.lastStyle(), int(MessError));
    QVERIFY(spy.last().contains(QStringLiteral("删除")));
    // The employee count is unchanged and the previous pie remains after the refusal.
    QCOMPARE(t.scalar(QStringLiteral("select count(*) from t_employee")).toInt(), 4);
    QCOMPARE(w.series()->count(), 2);

    // Printing either page (of the window as the user sees it).
    w.show();
    // Printing draws the window as it is shown, so it is shown and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Button2Click();
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
    w.Button2Click();
    // One modal window for each page's print.
    QCOMPARE(modals.titles.size(), 2);

    if (engine == DbEngine::Sqlite) {
        list->setCurrentRow(0);
        child<QRadioButton>(&w, "rbThisYear")->click();
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(0);
        shot(&w, QStringLiteral("chart"));
    }
}

// Sixty departments: ten slices, the rest as 其他, every label readable
// beside the pie and none on another; the status line has the pie's total.
void TestReminderWindows::chartOfManyDepartments()
{
    TestDatabase t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    TdmData dm;
    MessageSpy spy;
    QStringList parts;
    // Department i has 61 - i employees, so department 1 has 60, department 60 has 1, and the
    // total is 60·61/2 = 1830.
    for (int i = 1; i <= 60; ++i)
        parts << QStringLiteral("select '\\\\华北分公司\\部门%1' as F_name, %2 as F_num").arg(i).arg(61 - i);
    QVERIFY_SQL(t, QStringLiteral("delete from cfg_stat"));
    QVERIFY(t.exec(QStringLiteral("insert into cfg_stat(F_name,F_SQLtext) values(:n,:s)"),
                   {{":n", QStringLiteral("部门")},
                    {":s", QStringLiteral("select * from (%1) d where :fromDate <= :toDate").arg(parts.join(QStringLiteral(" union all ")))}}));

    TfrmCltStatCx w(&dm, nullptr, QDate(2026, 7, 9));
    w.resize(900, 600);
    w.FormShow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.ListBox1Click();
    QCOMPARE(spy.texts(), QStringList());
    QCOMPARE(w.QryTable()->rowCount(), 60);
    QCOMPARE(w.series()->count(), 10);
    QCOMPARE(w.series()->sum(), 1830.0);
    QCOMPARE(w.countText(), QStringLiteral("合计：1830"));
    // Lets the label layout triggered by showing the window finish before the labels are read.
    QCoreApplication::processEvents();

    const QStringList texts = w.labelTexts();
    QCOMPARE(texts.size(), 10);
    // 60/1830 = 3.28%, shown as 3.3%. The label keeps only the last part of the stored name.
    QCOMPARE(texts.first(), QStringLiteral("部门1 3.3%"));
    // Nine named slices plus one for the other 51 departments, whose counts 51..1 sum to 1326;
    // 1326/1830 = 72.46%, shown as 72.5%.
    QCOMPARE(texts.last(), QStringLiteral("其他（51项） 72.5%"));
    const QVector<QRectF> rects = w.labelRects();
    const QRectF chartRect(QPointF(0, 0), w.chart()->size());
    const QRectF plot = w.chart()->plotArea();
    // The pie's radius is half the smaller side of the plot area, scaled by the series' pie size.
    const qreal radius = std::min(plot.width(), plot.height()) / 2 * w.series()->pieSize();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        QVERIFY2(chartRect.contains(rects.at(i)), qPrintable(texts.at(i)));
        // Beside the pie, not on it.
        const qreal dx = std::max({plot.center().x() - rects.at(i).right(), rects.at(i).left() - plot.center().x(), 0.0});
        QVERIFY2(dx > radius, qPrintable(texts.at(i)));
        // Each label is compared with every earlier one, so any overlapping pair fails, naming
        // both labels.
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(!rects.at(i).intersects(rects.at(j)), qPrintable(texts.at(i) + QStringLiteral(" / ") + texts.at(j)));
    }
    // A smaller window lays the labels out again.
    w.resize(700, 460);
    QTest::qWait(50);
    QCOMPARE(w.labelTexts().size(), 10);
    // A first label at the same rectangle after resizing would mean the layout was not redone.
    QVERIFY(w.labelRects().first() != rects.first());
    shot(&w, QStringLiteral("chart-departments"));
}

QTEST_MAIN(TestReminderWindows)
#include "tst_reminderwindows.moc"
