// qarvel-reminderbench: what the expiry reminder costs at start-up on a
// generated database (see gendata.cpp), through the program's own connection
// and SqlPageModel.
//
//   qarvel-reminderbench [--runs R] FOLDER
//   qarvel-reminderbench [--runs R] --pg "host=... dbname=..."
//
// Timed (median of R runs after a warm-up): the first view of the reminder,
// everything due within 7, 30 and 90 days of the generator's "today", as the
// pop-up opens it: the count and the first screen of 40 rows. Target: at most
// 150 ms for 30 days. The generator writes no permits, so one residence and
// one family-planning record per employee, expiring with his contract, is
// added first (to a copy of the SQLite file, or to the PostgreSQL database).
// On SQLite the plan is printed too: every part reads its expiry range by an
// index. Exits with 1 when the target is missed.
#include "benchsupport.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/sqldialect.h"
#include "grid/sqlpagemodel.h"
#include "stats/contractreminder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ScreenRows = 40;
constexpr double TargetMs = 150;

using Bench::median;

bool fillPermits(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select count(*) from t_ZJZrec")) && q.next() && q.value(0).toInt() > 0)
        return true;
    q.finish();
    return db.transaction()
           && q.exec(QStringLiteral("insert into t_ZJZrec(F_empID,F_code,F_name,F_QZdate,F_DQdate,F_IFyou) "
                                    "select F_ID,F_code,F_name,F_beginDate,F_endDate,'有证' from t_Employee"))
           && q.exec(QStringLiteral("insert into t_JSZrec(F_empID,F_code,F_name,F_QZdate,F_DQdate,F_IFnei) "
                                    "select F_ID,F_code,F_name,F_beginDate,F_endDate,'省内' from t_Employee"))
           && db.commit()
           && (SqlDialect::of(db).engine() != DbEngine::PostgreSql
               || (q.exec(QStringLiteral("analyze t_ZJZrec")) && q.exec(QStringLiteral("analyze t_JSZrec"))));
}

QString plan(const ListQuery &q)
{
    QSqlQuery p(QSqlDatabase::database(Database::ConnectionName));
    if (!p.prepare(QStringLiteral("explain query plan ") + q.selectText() + QStringLiteral(" order by F_endDate, F_rowKey")))
        return QStringLiteral("?");
    for (auto it = q.values.cbegin(); it != q.values.cend(); ++it)
        p.bindValue(it.key(), it.value());
    if (!p.exec())
        return QStringLiteral("?");
    QStringList steps;
    while (p.next())
        steps << p.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

int runAll(int runs, bool sqlite)
{
    // The generator's "today": every contract it makes ends after it.
    const QDate today(2024, 6, 28);
    int missed = 0;
    for (int days : {7, 30, 90}) {
        const ListQuery q = ContractReminder::list(ContractReminder::AllDue, today, today.addDays(days));
        QVector<double> ms;
        int rows = 0;
        QMap<QString, int> items;
        for (int run = 0; run <= runs; ++run) {
            QElapsedTimer t;
            t.start();
            SqlPageModel m;
            if (!m.setQuery(q)) {
                std::fprintf(stderr, "%s\n", qPrintable(m.lastError().text()));
                return 1;
            }
            rows = m.rowCount();
            for (int r = 0; r < std::min(rows, ScreenRows); ++r) {
                for (int c = 0; c < m.columnCount(); ++c)
                    m.data(m.index(r, c));
            }
            if (run > 0)
                ms << t.nsecsElapsed() / 1e6;
            if (run == 0) {
                for (int r = 0; r < rows; ++r)
                    ++items[m.value(r, ContractReminder::ItemField).toString()];
            }
        }
        const double med = median(ms);
        const bool timed = days == 30;
        const bool met = !timed || med <= TargetMs;
        QStringList counts;
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        std::printf("due within %2d days: %6d rows %9.2f ms   %-12s %s   (%s)\n", days, rows, med,
                    timed ? qPrintable(QStringLiteral("<= %1 ms").arg(TargetMs)) : "", met ? "ok" : "MISSED",
                    qPrintable(counts.join(QStringLiteral(", "))));
        if (!met)
            ++missed;
    }
    if (sqlite)
        std::printf("plan: %s\n",
                    qPrintable(plan(ContractReminder::list(ContractReminder::AllDue, today, today.addDays(30)))));
    return missed ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvel-reminderbench"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the expiry reminder's first view."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each operation."),
                                        QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("A PostgreSQL database instead of FOLDER."),
                                      QStringLiteral("connection"));
    parser.addOptions({runsOption, pgOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);

    QTemporaryDir copy;
    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, &copy, &why);
    if (!named) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    const DbSettings settings = *named;
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
        return 1;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
        if (!fillPermits(db)) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            return 1;
        }
    }
    const int rc = runAll(std::max(1, parser.value(runsOption).toInt()), settings.engine == DbEngine::Sqlite);
    Database::close();
    return rc;
}
