// qarvel-querybench: times the event query lists on a generated database (see
// gendata.cpp): a query with three conditions (a name fragment, a department
// subtree and 本年) composed as the window composes it, opened through
// SqlPageModel: its count and first page, and the cells of a first screen.
//
//   qarvel-querybench [--runs R] FOLDER
//   qarvel-querybench [--runs R] --pg "host=... dbname=..."
//
// One line per list: the median of R runs after one warm-up run, the rows
// found, and for the reward/punishment list on SQLite the target. Then each
// page of 员工信息明细统计 over 本年 and over everything (历史, no picker
// ticked), the contract archive with its from-date unticked, and the chart's
// statistics 年龄段 and 学历 over the same periods.
#include "benchsupport.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/sqldialect.h"
#include "events/eventlistquery.h"
#include "events/eventmember.h"
#include "grid/sqlpagemodel.h"
#include "stats/querylists.h"
#include "stats/querystatement.h"
#include "stats/statquery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ScreenRows = 40;
constexpr double TargetMs = 200.0;
const QDate GeneratorToday(2024, 6, 28);   // the generator's "today"

int fail(const QString &why)
{
    std::fprintf(stderr, "qarvel-querybench: %s\n", qPrintable(why));
    return 2;
}

// The first level-2 department that has employees below it.
QString department(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("select F_likecode from t_treecode where F_flag = 'dept' and F_code like '______' order by F_code"));
    return q.next() ? q.value(0).toString() : QString();
}

struct Timing {
    double medianMs = 0;
    int rows = 0;
};

Timing timeQuery(const QSqlDatabase &db, const ListQuery &query, int runs)
{
    QVector<double> times;
    Timing t;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        SqlPageModel model;
        model.setDatabase(db);
        if (!model.setQuery(query)) {
            std::fprintf(stderr, "query failed: %s\n", qPrintable(model.lastError().text()));
            return t;
        }
        const int screen = std::min(ScreenRows, model.rowCount());
        for (int r = 0; r < screen; ++r) {
            for (int c = 0; c < model.columnCount(); ++c)
                model.data(model.index(r, c));
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        t.rows = model.rowCount();
        if (i > 0)   // the first run warms the caches
            times << ms;
    }
    std::sort(times.begin(), times.end());
    t.medianMs = times.isEmpty() ? 0 : times.at(times.size() / 2);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the event query lists."));
    parser.addHelpOption();
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs (default 7)."), QStringLiteral("R"),
                                  QStringLiteral("7"));
    QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("PostgreSQL connection string."), QStringLiteral("CONN"));
    parser.addOption(runsOption);
    parser.addOption(pgOption);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, nullptr, &why);
    if (!named)
        return fail(why);
    const DbSettings settings = *named;
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok())
        return fail(opened.message);
    int status = 0;
    {
    const QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
    const bool sqlite = settings.engine == DbEngine::Sqlite;

    QueryStatement::SetTodayProvider([] { return GeneratorToday; });
    const QString dept = department(db);
    std::printf("qarvel-querybench (%s): 姓名 contains 明, 部门 %s and below, 本年 %d; median of %d runs\n",
                sqlite ? "SQLite" : "PostgreSQL", qPrintable(dept), GeneratorToday.year(), runs);
    std::printf("%-18s %10s %8s %s\n", "list", "ms", "rows", "target");

    for (const QueryLists::Member &m : QueryLists::members()) {
        if (m.employeeList)
            continue;
        QueryConditions c;
        c.today = GeneratorToday;
        c.texts.insert(QStringLiteral("edtName"), QStringLiteral("明"));
        const QString deptControl = m.name == QStringLiteral("TfrmDDdetailTJ") ? QStringLiteral("cbeNewDept")
                                                                              : QStringLiteral("cbeDept");
        c.texts.insert(deptControl, dept);
        const Timing t = timeQuery(db, QueryStatement::compose(SqlDialect::of(db), m, c), runs);
        QString target;
        if (sqlite && m.name == QStringLiteral("TfrmQCdetailTJ")) {
            const bool met = t.medianMs <= TargetMs;
            target = QStringLiteral("<= %1 ms %2").arg(TargetMs).arg(met ? QStringLiteral("met") : QStringLiteral("MISSED"));
            if (!met)
                status = 1;
        }
        std::printf("%-18s %10.1f %8d %s\n", qPrintable(m.name), t.medianMs, t.rows, qPrintable(target));
    }

    // 员工合同档案管理 with the from-date unticked (every contract up to
    // today), read as the window reads it; at most 100 ms.
    {
        const EventMember *contracts = EventMembers::find(QStringLiteral("HT"));
        if (!contracts)
            return fail(QStringLiteral("no contract window"));
        EventListQuery::Filter f;
        f.toTicked = true;
        f.to = GeneratorToday;
        const Timing t = timeQuery(db, EventListQuery::compose(SqlDialect::of(db), *contracts, f), runs);
        constexpr double ContractTargetMs = 100.0;
        const bool met = t.medianMs <= ContractTargetMs;
        status = met ? status : 1;
        std::printf("\n%-18s %10s %8s %s\n", "event list", "ms", "rows", "target");
        std::printf("%-18s %10.1f %8d <= %.0f ms %s\n", "合同 from unticked", t.medianMs, t.rows, ContractTargetMs,
                    met ? "met" : "MISSED");
    }

    // 员工信息明细统计: each page with nothing filled in, over 本年 and over
    // 历史 with both pickers unticked (everything); at most 200 ms.
    std::printf("\n%-18s %10s %8s %s\n", "detail page", "ms", "rows", "target");
    for (const QueryLists::Member &m : QueryLists::detailPages()) {
        for (const bool history : {false, true}) {
            QueryConditions c;
            c.today = GeneratorToday;
            c.history = history;
            const Timing t = timeQuery(db, QueryStatement::compose(SqlDialect::of(db), m, c), runs);
            const bool met = t.medianMs <= TargetMs;
            status = met ? status : 1;
            std::printf("%-18s %10.1f %8d <= %.0f ms %s\n",
                        qPrintable(m.layoutKey.right(1) + (history ? QStringLiteral(" 历史") : QStringLiteral(" 本年"))),
                        t.medianMs, t.rows, TargetMs, met ? "met" : "MISSED");
        }
    }

    // 员工统计分析: the stored statistics 年龄段 and 学历 over 本年 and over
    // every date (历史, pickers unticked), as the chart window runs them.
    std::printf("\n%-18s %10s %8s %s\n", "chart", "ms", "rows", "target");
    for (const QString &name : {QStringLiteral("年龄段"), QStringLiteral("学历")}) {
        QSqlQuery stored(db);
        stored.prepare(QStringLiteral("select F_SQLtext from cfg_stat where F_name = :n"));
        stored.bindValue(QStringLiteral(":n"), name);
        if (!stored.exec() || !stored.next())
            return fail(QStringLiteral("no statistic %1").arg(name));
        const QString sql = stored.value(0).toString();
        stored.finish();
        for (const bool history : {false, true}) {
            const auto [from, to] = StatQuery::period(!history, GeneratorToday, false, {}, false, {});
            QVector<double> times;
            int rows = 0;
            for (int i = 0; i <= runs; ++i) {
                QElapsedTimer clock;
                clock.start();
                const StatQuery::Result r = StatQuery::run(db, sql, from, to);
                if (!r.ok())
                    return fail(StatQuery::failureText(name, r));
                rows = int(r.rows.size());
                if (i > 0)
                    times << clock.nsecsElapsed() / 1e6;
            }
            const double ms = Bench::median(times);
            const bool met = ms <= TargetMs;
            status = met ? status : 1;
            std::printf("%-18s %10.1f %8d <= %.0f ms %s\n", qPrintable(name + (history ? QStringLiteral(" 历史") : QStringLiteral(" 本年"))),
                        ms, rows, TargetMs, met ? "met" : "MISSED");
        }
    }
    }   // the connection's handle is gone before it closes
    Database::close();
    return status;
}
