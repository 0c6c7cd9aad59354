// The event management windows on a generated database (see README.md):
// for each of the eight windows, the list it opens with (its statement, the
// count, the first page and a first screen of cells, and the value list of
// the value-list windows) and the list after one keystroke in its search box
// (员工姓名 王), the median of R runs after one warm-up run; then the plans of
// the joins to t_Employee of the windows with a status choice.
//
//   qarvel-eventbench [--runs R] FOLDER          SQLite (works on a copy)
//   qarvel-eventbench [--runs R] --pg "host=..."  PostgreSQL
//
// The generator writes no permits: the copy (or the PostgreSQL database) gets
// one residence and one family-planning record per employee first.
#include "benchsupport.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/sqldialect.h"
#include "events/eventlistquery.h"
#include "events/eventmember.h"
#include "grid/sqlpagemodel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The generator's "today".
const QDate Today(2024, 6, 28);
constexpr double TargetMs = 150;

using Bench::median;

// The filter a window opens with on the generator's today.
EventListQuery::Filter startFilter(const EventMember &m)
{
    EventListQuery::Filter f;
    f.fromTicked = f.toTicked = m.pickersTicked;
    f.from = QDate(Today.year(), Today.month(), 1);
    f.to = Today;
    if (m.variant == EventVariant::ValueList)
        f.queryType = 0;
    return f;
}

int nameQueryType(const EventMember &m)
{
    for (int i = 0; i < m.queryTypes.size(); ++i) {
        if (m.queryTypes.at(i).caption.startsWith(QStringLiteral("员工姓名"))
            || m.queryTypes.at(i).caption.startsWith(QStringLiteral("员工名称")))
            return i;
    }
    return -1;
}

// The list read as the window shows it: count, first page, a screen of cells.
bool openList(SqlPageModel &model, const ListQuery &q)
{
    if (!model.setQuery(q))
        return false;
    const int rows = std::min(model.rowCount(), 40);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
    }
    return true;
}

bool fillPermits(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select count(*) from t_ZJZrec")) && q.next() && q.value(0).toInt() > 0)
        return true;
    q.finish();
    // Entered over the year before the generator's today.
    const QString day = SqlDialect::of(db).engine() == DbEngine::PostgreSql
                            ? QStringLiteral("(date '2024-06-28' - (F_ID % 365))")
                            : QStringLiteral("date('2024-06-28', '-' || (F_ID % 365) || ' days')");
    return db.transaction()
           && q.exec(QStringLiteral("insert into t_ZJZrec(F_editDate,F_empID,F_code,F_name,F_Sex,F_jiguan,F_beginDate,"
                                    "F_address,F_QZdate,F_DQdate,F_IFyou) select %1,F_ID,F_code,F_name,F_sex,"
                                    "F_jiguan,F_beginDate,F_address,F_beginDate,F_endDate,'有证' from t_Employee").arg(day))
           && q.exec(QStringLiteral("insert into t_JSZrec(F_editDate,F_empID,F_code,F_name,F_IFhun,F_jiguan,F_Address,"
                                    "F_beginDate,F_QZdate,F_DQdate,F_IFnei) select %1,F_ID,F_code,F_name,F_IFhun,"
                                    "F_jiguan,F_address,F_beginDate,F_beginDate,F_endDate,'省内' from t_Employee").arg(day))
           && db.commit()
           && (SqlDialect::of(db).engine() != DbEngine::PostgreSql
               || (q.exec(QStringLiteral("analyze t_ZJZrec")) && q.exec(QStringLiteral("analyze t_JSZrec"))));
}

void printPlan(QSqlDatabase &db, const ListQuery &q)
{
    const bool pg = SqlDialect::of(db).engine() == DbEngine::PostgreSql;
    // The values are the benchmark's own dates, written into the text: a
    // prepared EXPLAIN takes no parameters on PostgreSQL.
    QString where = q.where;
    for (auto it = q.values.begin(); it != q.values.end(); ++it)
        where.replace(it.key(), u'\'' + it.value().toDate().toString(Qt::ISODate) + u'\'');
    QSqlQuery plan(db);
    if (!plan.exec((pg ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + QStringLiteral("select count(*) from ")
                   + q.from + u' ' + where)) {
        std::printf("    plan failed: %s\n", qPrintable(plan.lastError().text()));
        return;
    }
    while (plan.next())
        std::printf("    %s\n", qPrintable(plan.value(pg ? 0 : 3).toString()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs per operation."),
                                        QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("A generated PostgreSQL database."),
                                      QStringLiteral("conninfo"));
    parser.addOptions({runsOption, pgOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder of a generated Employee.db."));
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir copy;
    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, &copy, &why);
    if (!named) {
        std::fprintf(stderr, "qarvel-eventbench: %s\n", qPrintable(why));
        return 2;
    }
    const DbSettings settings = *named;
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok()) {
        std::fprintf(stderr, "qarvel-eventbench: %s\n", qPrintable(opened.message));
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
    if (!fillPermits(db)) {
        std::fprintf(stderr, "qarvel-eventbench: %s\n", qPrintable(db.lastError().text()));
        return 2;
    }

    std::printf("%-34s %8s %10s %12s  %s\n", "window", "rows", "open ms", "keystroke ms", "result");
    bool allMet = true;
    for (const EventMember &m : EventMembers::all()) {
        const EventListQuery::Filter start = startFilter(m);
        EventListQuery::Filter typed = start;
        typed.queryType = nameQueryType(m);
        typed.value = QStringLiteral("王");
        const ListQuery openQuery = EventListQuery::compose(SqlDialect::of(db), m, start);
        const ListQuery typedQuery = EventListQuery::compose(SqlDialect::of(db), m, typed);
        QVector<double> openMs, typeMs;
        int rows = 0;
        for (int run = 0; run <= runs; ++run) {
            QElapsedTimer t;
            t.start();
            SqlPageModel model;
            if (!openList(model, openQuery)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(m.windowClass), qPrintable(model.lastError().text()));
                return 2;
            }
            if (m.variant == EventVariant::ValueList) {
                QSqlQuery values(db);
                values.setForwardOnly(true);
                if (values.exec(EventListQuery::valueListSql(m, 0)))
                    while (values.next()) {}
            }
            const double opening = t.nsecsElapsed() / 1e6;
            rows = model.rowCount();
            t.restart();
            if (!openList(model, typedQuery))
                return 2;
            const double typing = t.nsecsElapsed() / 1e6;
            if (run > 0) {
                openMs << opening;
                typeMs << typing;
            }
        }
        const bool met = median(openMs) <= TargetMs && median(typeMs) <= TargetMs;
        allMet = allMet && met;
        std::printf("%-34s %8d %10.1f %12.1f  %s\n", qPrintable(m.windowClass + u' ' + m.caption), rows, median(openMs),
                    median(typeMs), met ? "ok" : "MISSED");
    }

    std::printf("\nplans of the joins to t_Employee (start conditions):\n");
    for (const EventMember &m : EventMembers::all()) {
        if (!m.statusChoice)
            continue;
        std::printf("  %s\n", qPrintable(m.windowClass));
        printPlan(db, EventListQuery::compose(SqlDialect::of(db), m, startFilter(m)));
    }
    db = QSqlDatabase();
    Database::close();
    return allMet ? 0 : 1;
}
