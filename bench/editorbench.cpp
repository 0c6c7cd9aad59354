// qarvel-editorbench: times the employee editor's save with the refresh and
// locate of the list it came from, and the opening of the employee picker, on
// a generated database (see gendata.cpp), through the program's own classes.
//
//   qarvel-editorbench [--runs R] FOLDER
//   qarvel-editorbench [--runs R] --pg "host=... dbname=..."
//
// One line per operation: the median of R runs after one warm-up run, the
// target and whether it is met. Exits with 1 when a target is missed. The
// database is left as it was: the changed employee is saved with his own
// values, and the added employees are deleted again (outside the timing).
#include "benchsupport.h"
#include "base/showmess.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/sqldialect.h"
#include "db/tdmdata.h"
#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"
#include "personnel/employeelistquery.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"
#include "personnel/tdlgempxz.h"
#include "personnel/tfrmempedit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int ScreenRows = 40;

using Bench::median;

// Reads the cells of a screen of rows from `first` on, as a grid showing them would.
void readScreen(const QAbstractItemModel *model, int first)
{
    for (int r = std::max(0, first); r < std::min(model->rowCount(), first + ScreenRows); ++r) {
        for (int c = 0; c < model->columnCount(); ++c)
            (void)model->index(r, c).data();
    }
}

struct Bench {
    int runs;
    bool missed = false;

    void time(const char *what, double targetMs, const std::function<void()> &before, const std::function<void()> &body,
              const std::function<void()> &after = {})
    {
        QVector<double> ms;
        for (int i = 0; i <= runs; ++i) {
            if (before)
                before();
            QElapsedTimer t;
            t.start();
            body();
            const double elapsed = t.nsecsElapsed() / 1e6;
            if (after)
                after();
            if (i > 0)
                ms << elapsed;
        }
        const double m = median(ms);
        const bool ok = targetMs <= 0 || m <= targetMs;
        missed = missed || !ok;
        std::printf("%-52s %9.1f  %-14s %s\n", what, m,
                    targetMs > 0 ? qPrintable(QStringLiteral("<= %1 ms").arg(targetMs)) : "-",
                    targetMs > 0 ? (ok ? "met" : "MISSED") : "");
    }
};

int run(TdmData &dm, int runs);

int fail(const QString &why)
{
    std::fprintf(stderr, "qarvel-editorbench: %s\n", qPrintable(why));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs per operation."), QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("A generated PostgreSQL database."),
                                      QStringLiteral("CONN"));
    parser.addOptions({runsOption, pgOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);

    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, nullptr, &why);
    if (!named)
        return fail(why);
    const DbSettings settings = *named;
    TdmData dm;
    const Database::Result opened = dm.openDirect(settings, false);
    if (!opened.ok())
        return fail(opened.message);
    const int rc = run(dm, std::max(1, parser.value(runsOption).toInt()));
    dm.CloseConnection();
    return rc;
}

namespace {

int run(TdmData &dm, int runs)
{
    QSqlDatabase db = dm.ADOcnn();

    // Questions (a common name repeats) are answered no: save anyway.
    int messages = 0;
    SetMessageHandler([&messages](const QString &, int) {
        ++messages;
        return MessNo;
    });

    QSqlQuery count(db);
    count.exec(QStringLiteral("select count(*), sum(case when F_useFlag = false then 1 else 0 end) from t_employee"));
    count.next();
    const qint64 employees = count.value(0).toLongLong();
    const qint64 working = count.value(1).toLongLong();
    count.finish();
    // A working employee in the middle of the list.
    QSqlQuery middle(db);
    middle.prepare(QStringLiteral("select F_ID from t_employee where F_useFlag = false order by F_ID limit 1 offset :n"));
    middle.bindValue(QStringLiteral(":n"), working / 2);
    middle.exec();
    if (!middle.next())
        return fail(QStringLiteral("the database holds no working employee"));
    const qint64 middleId = middle.value(0).toLongLong();
    middle.finish();

    Bench bench{runs};
    std::printf("%lld employees (%lld working), median of %d runs\n\n", employees, working, bench.runs);
    std::printf("%-52s %9s  %-14s %s\n", "operation", "median ms", "target", "result");

    // The main list as it stands open while the editor works.
    SqlPageModel list;
    list.setDatabase(db);
    if (!list.setQuery(EmployeeListQuery::compose(SqlDialect::of(db), EmployeeListQuery::Filter{})))
        return fail(list.lastError().text());
    const auto refreshAndLocate = [&list](qint64 id) {
        list.setQuery(EmployeeListQuery::compose(SqlDialect::of(list.database()), EmployeeListQuery::Filter{}));
        readScreen(&list, list.locate(QStringLiteral("F_ID"), id));
    };

    std::optional<EmployeeRecord> record = EmployeeRecord::read(db, middleId);
    if (!record)
        return fail(QStringLiteral("employee %1 cannot be read").arg(middleId));
    // Read again before each save, as the editor reads the row it opens on.
    bench.time("change: save, refresh the list, locate", 300, [&] { record = EmployeeRecord::read(db, middleId); }, [&] {
        if (EmployeeSave::save(db, *record).outcome != EmployeeSave::Saved)
            std::fprintf(stderr, "change not saved\n");
        refreshAndLocate(middleId);
    });
    bench.time("  the locate alone", 0, {}, [&] { readScreen(&list, list.locate(QStringLiteral("F_ID"), middleId)); });

    qint64 added = 0;
    int serial = 0;
    EmployeeRecord fresh = *record;
    fresh.id = 0;
    fresh.setText(QStringLiteral("F_name"), QStringLiteral("王明"));
    bench.time("new: save, refresh the list, locate", 300,
        [&] { fresh.setText(QStringLiteral("F_code"), QStringLiteral("BENCH%1").arg(++serial)); },
        [&] {
            const EmployeeSave::Result r = EmployeeSave::save(db, fresh);
            added = r.id;
            refreshAndLocate(added);
        },
        [&] {
            QSqlQuery drop(db);
            drop.prepare(QStringLiteral("delete from t_employee where F_ID = :id"));
            drop.bindValue(QStringLiteral(":id"), added);
            drop.exec();
        });

    bench.time("picker open: tree, list, first screen", 150, {}, [&] {
        TDLGempXZ picker(&dm);
        picker.prepare(QString());
        readScreen(picker.grid()->model(), 0);
    });

    bench.time("editor open on an employee (change)", 0, {}, [&] {
        TfrmEmpEdit editor(&dm);
        editor.setSource({[middleId] { return middleId; }, {}, {}});
        editor.prepare(1);
    });

    std::printf("\nmessages answered: %d\n", messages);
    return bench.missed ? 1 : 0;
}

} // namespace
