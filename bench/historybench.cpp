// qarvel-historybench: what the history page below the main list costs when
// the current employee changes, on a generated database (see gendata.cpp),
// through the program's own connection and SqlPageModel.
//
//   qarvel-historybench [--runs R] FOLDER
//
// Moving the cursor of the open main list to another employee costs the list
// a cached row; with a history page open the page's list is read again for
// the new employee (its count and first page by F_empID, and its cells).
// Printed: that extra per page (median over R x 20 employees spread over the
// list, target at most 20 ms), and the search-bar keystroke of the list with
// and without the history read that follows it (the list's own target, at
// most 150 ms, must still hold). Exits with 1 when a target is missed.
#include "benchsupport.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/sqldialect.h"
#include "grid/sqlpagemodel.h"
#include "personnel/employeelistquery.h"
#include "personnel/history/historymembers.h"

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
constexpr double MoveTargetMs = 20;
constexpr double KeystrokeTargetMs = 150;

using Bench::median;

double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

qint64 readScreen(const SqlPageModel &model, int firstRow)
{
    qint64 n = 0;
    const int last = std::min(model.rowCount(), firstRow + ScreenRows);
    for (int r = std::max(0, firstRow); r < last; ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            n += model.data(model.index(r, c)).isValid() ? 1 : 0;
    }
    return n;
}

ListQuery nameSearch(const QString &typed)
{
    EmployeeListQuery::Filter f;
    const auto &columns = EmployeeListQuery::searchColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (QString::fromLatin1(columns.at(i).field).compare(QLatin1String("F_name"), Qt::CaseInsensitive) == 0)
            f.searchColumn = i;
    }
    f.searchText = typed;
    return EmployeeListQuery::compose(SqlDialect::of(QSqlDatabase::database(Database::ConnectionName, false)), f);
}

// What the engine plans for a page's statement: an index on F_empID, not a scan.
QString plan(int page)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("ADOcnn")));
    const ListQuery lq = History::PageQuery(page, 1);
    if (!q.exec(QStringLiteral("explain query plan select * from %1 where F_empID = 1 order by F_ID").arg(lq.from)))
        return QStringLiteral("?");
    QStringList steps;
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

void line(const QString &what, double ms, const QString &target, bool met)
{
    std::printf("%-44s %9.2f ms   %-12s %s\n", qPrintable(what), ms, qPrintable(target), met ? "ok" : "MISSED");
}

int runAll(int runs)
{
    int missed = 0;
    SqlPageModel list;
    if (!list.setQuery(EmployeeListQuery::compose(SqlDialect::of(list.database()), EmployeeListQuery::Filter{}))) {
        std::fprintf(stderr, "list: %s\n", qPrintable(list.lastError().text()));
        return 1;
    }
    const int rows = list.rowCount();
    std::printf("master-detail: %d employees in the list, history pages by F_empID\n", rows);

    // The rows the cursor stops on: spread over the list, each read into the
    // list's cache before timing, so "without" is the list's own move.
    QVector<int> stops;
    for (int i = 0; i < 20; ++i)
        stops << int(qint64(rows - 1) * (2 * i + 1) / 40);
    for (int row : stops)
        readScreen(list, row);

    double worst = 0;
    for (int page = 0; page < History::PageCount; ++page) {
        QVector<double> without;
        QVector<double> extra;
        SqlPageModel history;
        qint64 cells = 0;
        for (int run = 0; run <= runs; ++run) {
            for (int row : stops) {
                QElapsedTimer t;
                t.start();
                const qint64 id = list.value(row, QStringLiteral("F_ID")).toLongLong();
                readScreen(list, row);
                const double moved = msSince(t);
                t.restart();
                if (!history.setQuery(History::PageQuery(page, id))) {
                    std::fprintf(stderr, "page %d: %s\n", page, qPrintable(history.lastError().text()));
                    return 1;
                }
                cells += readScreen(history, 0);
                if (run > 0) {   // the first run warms up
                    without << moved;
                    extra << msSince(t);
                }
            }
        }
        const double m = median(extra);
        worst = std::max(worst, m);
        line(QStringLiteral("move, page %1 %2 (%3 cells): extra")
                 .arg(page)
                 .arg(History::pages().at(page).kind)
                 .arg(cells / ((runs + 1) * stops.size())),
             m,
             QStringLiteral("<= %1 ms").arg(MoveTargetMs), m <= MoveTargetMs);
        if (page == 0)
            line(QStringLiteral("move without a history page"), median(without), QString(), true);
        if (m > MoveTargetMs)
            ++missed;
    }
    std::printf("plan of a page's statement: %s\n", qPrintable(plan(4)));

    // The keystroke refresh of the list, then the history of its first row.
    for (const QString &typed : {QStringLiteral("王"), QStringLiteral("明")}) {
        QVector<double> bare;
        QVector<double> with;
        for (int run = 0; run <= runs; ++run) {
            QElapsedTimer t;
            t.start();
            SqlPageModel searched;
            searched.setQuery(nameSearch(typed));
            readScreen(searched, 0);
            const double own = msSince(t);
            SqlPageModel history;
            if (searched.rowCount() > 0) {
                history.setQuery(History::PageQuery(4, searched.value(0, QStringLiteral("F_ID")).toLongLong()));
                readScreen(history, 0);
            }
            if (run > 0) {
                bare << own;
                with << msSince(t);
            }
        }
        line(QStringLiteral("keystroke %1, list only").arg(typed), median(bare), QString(), true);
        const double m = median(with);
        line(QStringLiteral("keystroke %1, with the history page").arg(typed), m,
             QStringLiteral("<= %1 ms").arg(KeystrokeTargetMs), m <= KeystrokeTargetMs);
        if (m > KeystrokeTargetMs)
            ++missed;
    }
    std::printf("worst page extra per move: %.2f ms\n", worst);
    return missed ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvel-historybench"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the history page that follows the main list."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each operation."),
                                        QStringLiteral("R"), QStringLiteral("7"));
    parser.addOption(runsOption);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        parser.showHelp(1);

    DbSettings settings;
    settings.engine = DbEngine::Sqlite;
    settings.defaultFolder = false;
    settings.dataFolder = QDir(args.last()).absolutePath() + u'/';
    if (!QFileInfo::exists(settings.sqliteFile())) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(settings.sqliteFile()));
        return 1;
    }
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
        return 1;
    }
    const int rc = runAll(std::max(1, parser.value(runsOption).toInt()));
    Database::close();
    return rc;
}
