// Many clerks on one database at once: each client thread has its own
// connection, opens random employees (a few of them hot, so that clients
// collide) and saves a change through the employee editor's own save. At the
// end every save reported as done must be in the database (no lost update),
// every refused one must have been refused as a conflict, and the audit
// trail, where the database has one, must hold a row for every committed
// change. Prints throughput and the 95th-percentile save time.
//
//   qarvel-loadbench --pg "host=... dbname=..." [--clients 20] [--seconds 60]
//   qarvel-loadbench --scratch [--clients 5] [--seconds 60]      (a new SQLite file)
//   qarvel-loadbench FOLDER [...]                                (the Employee.db there)
//
// Exits 0 when every check holds, 1 otherwise.

#include "base/showmess.h"
#include "benchsupport.h"
#include "db/database.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"
#include "personnel/employeerecord.h"
#include "personnel/employeesave.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const QString Prefix = QStringLiteral("LOAD");

struct Commit {
    qint64 id;
    qint64 loaded;    // the version the client read
    qint64 version;   // the version its save reported
    QString token;    // the value it wrote into F_mem1
};

struct ClientResult {
    QVector<Commit> commits;
    QVector<double> saveMs;
    int conflicts = 0;
    QStringList failures;   // anything else: reported, and a failed check
};

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Fresh employees for the run (earlier runs' removed): codes LOAD00001...
bool seed(const QSqlDatabase &db, int count, QString *error)
{
    return WriteTransaction::run(
        db,
        [&](WriteTransaction &tx) {
            if (!tx.exec(QStringLiteral("delete from t_Employee where F_code like 'LOAD%'")))
                return false;
            for (int i = 1; i <= count; ++i) {
                const QString code = Prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                if (!tx.exec(QStringLiteral("insert into t_Employee(F_code,F_name,F_sex,F_dept,F_duty,F_mem1,F_useFlag) "
                                            "values(:code,:name,'男','\\\\总公司','职员','',false)"),
                             {{QStringLiteral(":code"), code}, {QStringLiteral(":name"), QStringLiteral("负载") + code}}))
                    return false;
            }
            return true;
        },
        error);
}

QVector<qint64> seededIds(const QSqlDatabase &db)
{
    QVector<qint64> ids;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select F_ID from t_Employee where F_code like 'LOAD%' order by F_ID"))) {
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    return ids;
}

// One clerk: open, look a moment, change, save; until the time is up.
ClientResult runClient(int client, const DbSettings &settings, const QVector<qint64> &ids, int hot, qint64 endAt,
                       const QElapsedTimer &clock)
{
    ClientResult r;
    const QString connection = QStringLiteral("load%1").arg(client);
    {
        const Database::Result opened = Database::open(settings, false, connection);
        if (!opened.ok()) {
            r.failures << QStringLiteral("client %1 cannot connect: %2").arg(client).arg(opened.message);
            Database::close(connection);
            return r;
        }
        const QSqlDatabase db = QSqlDatabase::database(connection);
        QRandomGenerator random(quint32(client * 7919 + 17));
        int n = 0;
        while (clock.elapsed() < endAt) {
            // A third of the opens go to a few hot rows, so that saves collide.
            const qint64 id = random.bounded(3) == 0 ? ids.at(random.bounded(hot)) : ids.at(random.bounded(int(ids.size())));
            QString why;
            std::optional<EmployeeRecord> record = EmployeeRecord::read(db, id, &why);
            if (!record) {
                r.failures << QStringLiteral("read %1: %2").arg(id).arg(why);
                continue;
            }
            QThread::msleep(random.bounded(20));   // the clerk types
            const QString token = QStringLiteral("c%1-%2").arg(client).arg(++n);
            record->setText(QStringLiteral("F_mem1"), token);
            record->setText(QStringLiteral("F_homePhone"), QString::number(random.bounded(10000000, 99999999)));
            QElapsedTimer save;
            save.start();
            const EmployeeSave::Result result = EmployeeSave::save(db, *record);
            r.saveMs << save.nsecsElapsed() / 1e6;
            switch (result.outcome) {
            case EmployeeSave::Saved:
                r.commits << Commit{id, record->version, result.version, token};
                break;
            case EmployeeSave::Changed:
                ++r.conflicts;
                break;
            default:
                r.failures << QStringLiteral("save %1: outcome %2 %3").arg(id).arg(int(result.outcome)).arg(result.error);
                break;
            }
        }
    }
    Database::close(connection);
    return r;
}

double percentile(QVector<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype at = std::min(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5));
    return v.at(at);
}

// Every save reported as done is the row's history: per row the reported
// versions are one chain from its first version, and the row holds the
// newest one's value and version. Returns the problems found.
QStringList checkCommits(const QSqlDatabase &db, const QVector<Commit> &commits)
{
    QStringList problems;
    QHash<qint64, QVector<Commit>> byRow;
    for (const Commit &c : commits)
        byRow[c.id] << c;
    for (auto it = byRow.begin(); it != byRow.end(); ++it) {
        QVector<Commit> &chain = it.value();
        std::sort(chain.begin(), chain.end(), [](const Commit &a, const Commit &b) { return a.version < b.version; });
        for (int i = 0; i < chain.size(); ++i) {
            if (chain[i].version != chain[i].loaded + 1)
                problems << QStringLiteral("row %1: saved %2 over %3").arg(it.key()).arg(chain[i].version).arg(chain[i].loaded);
            if (i > 0 && chain[i].loaded != chain[i - 1].version)
                problems << QStringLiteral("row %1: two saves reported over version %2 (a lost update)")
                                .arg(it.key())
                                .arg(chain[i].loaded);
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select F_version, F_mem1 from t_Employee where F_ID = :id"));
        q.bindValue(QStringLiteral(":id"), it.key());
        if (!q.exec() || !q.next()) {
            problems << QStringLiteral("row %1 unreadable").arg(it.key());
            continue;
        }
        if (q.value(0).toLongLong() != chain.last().version || q.value(1).toString() != chain.last().token)
            problems << QStringLiteral("row %1 holds %2@%3, the last reported save was %4@%5")
                            .arg(it.key())
                            .arg(q.value(1).toString())
                            .arg(q.value(0).toLongLong())
                            .arg(chain.last().token)
                            .arg(chain.last().version);
    }
    return problems;
}

// The audit trail's rows for the committed changes of F_mem1. Nothing (and
// *present false) when the database keeps no trail.
QStringList checkAuditTrail(const QSqlDatabase &db, const QVector<Commit> &commits, bool *present)
{
    *present = SqlDialect::of(db).tableExists(db, QStringLiteral("t_AuditLog"));
    if (!*present)
        return {};
    QSet<QString> logged;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select F_rowID, F_new from t_AuditLog where lower(F_table) = 't_employee' "
                               "and lower(F_column) = 'f_mem1'")))
        return {QStringLiteral("audit trail unreadable: %1").arg(q.lastError().text())};
    while (q.next())
        logged.insert(q.value(0).toString() + u'|' + q.value(1).toString());
    QStringList missing;
    for (const Commit &c : commits) {
        if (!logged.contains(QString::number(c.id) + u'|' + c.token))
            missing << QStringLiteral("no audit row for row %1 value %2").arg(c.id).arg(c.token);
    }
    return missing;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Concurrent employee saves through the editor's save code."));
    parser.addHelpOption();
    const QCommandLineOption pg(QStringLiteral("pg"), QStringLiteral("PostgreSQL connection string."), QStringLiteral("conninfo"));
    const QCommandLineOption scratch(QStringLiteral("scratch"), QStringLiteral("A new SQLite database in a temporary folder."));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("Concurrent clients (20 on PostgreSQL, 5 on SQLite)."),
                                     QStringLiteral("n"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of the run (60)."), QStringLiteral("s"),
                                     QStringLiteral("60"));
    const QCommandLineOption employees(QStringLiteral("employees"), QStringLiteral("Employees to work on (500)."),
                                       QStringLiteral("n"), QStringLiteral("500"));
    const QCommandLineOption hotRows(QStringLiteral("hot"), QStringLiteral("Rows every client keeps coming back to (5)."),
                                     QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({pg, scratch, clients, seconds, employees, hotRows});
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of Employee.db (SQLite)."));
    parser.process(app);

    // The save asks nothing of these records; a question would be answered no.
    std::atomic<int> messages{0};
    SetMessageHandler([&messages](const QString &, int) {
        ++messages;
        return MessNo;
    });

    QTemporaryDir dir;
    DbSettings settings;
    if (parser.isSet(scratch)) {
        settings.engine = DbEngine::Sqlite;
        settings.defaultFolder = false;
        settings.dataFolder = dir.path() + u'/';
        const Database::Result made = Database::create(settings);
        if (!made.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(made.message));
            return 1;
        }
    } else {
        QString error;
        const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pg, nullptr, &error);
        if (!named) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        settings = *named;
    }
    const bool postgres = settings.engine == DbEngine::PostgreSql;
    const int clientCount = parser.isSet(clients) ? parser.value(clients).toInt() : (postgres ? 20 : 5);
    const int runMs = parser.value(seconds).toInt() * 1000;
    const int hot = std::max(1, parser.value(hotRows).toInt());

    const Database::Result opened = Database::open(settings, postgres);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
    QString error;
    if (!seed(db, std::max(hot, parser.value(employees).toInt()), &error)) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(error));
        return 1;
    }
    const QVector<qint64> ids = seededIds(db);

    out() << "engine " << (postgres ? "PostgreSQL" : "SQLite") << ", " << clientCount << " clients, " << runMs / 1000
          << " s, " << ids.size() << " employees (" << hot << " hot)" << Qt::endl;
    QVector<ClientResult> results(clientCount);
    QElapsedTimer clock;
    clock.start();
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < clientCount; ++i)
            threads.emplace_back([&, i] { results[i] = runClient(i, settings, ids, hot, runMs, clock); });
        for (std::thread &t : threads)
            t.join();
    }
    const double elapsed = clock.elapsed() / 1000.0;

    QVector<Commit> commits;
    QVector<double> saveMs;
    QStringList failures;
    int conflicts = 0;
    for (const ClientResult &r : std::as_const(results)) {
        commits += r.commits;
        saveMs += r.saveMs;
        failures += r.failures;
        conflicts += r.conflicts;
    }
    const QStringList lost = checkCommits(db, commits);
    bool trail = false;
    const QStringList unlogged = checkAuditTrail(db, commits, &trail);

    out() << QStringLiteral("saves tried %1, committed %2, refused as conflicts %3, other failures %4")
                 .arg(saveMs.size())
                 .arg(commits.size())
                 .arg(conflicts)
                 .arg(failures.size())
          << Qt::endl;
    out() << QStringLiteral("throughput %1 committed saves/s (%2 tried/s)")
                 .arg(commits.size() / elapsed, 0, 'f', 1)
                 .arg(saveMs.size() / elapsed, 0, 'f', 1)
          << Qt::endl;
    out() << QStringLiteral("save time: median %1 ms, p95 %2 ms, max %3 ms")
                 .arg(Bench::median(saveMs), 0, 'f', 1)
                 .arg(percentile(saveMs, 0.95), 0, 'f', 1)
                 .arg(percentile(saveMs, 1.0), 0, 'f', 1)
          << Qt::endl;
    out() << QStringLiteral("lost updates reported as saved: %1").arg(lost.size()) << Qt::endl;
    if (trail)
        out() << QStringLiteral("committed changes without their audit row: %1").arg(unlogged.size()) << Qt::endl;
    else
        out() << "audit trail: this database keeps none, not checked" << Qt::endl;
    for (const QString &line : lost + unlogged.mid(0, 20) + failures.mid(0, 20))
        out() << "  " << line << Qt::endl;

    // Clean up after ourselves on a shared server.
    seed(db, 0, &error);
    db = QSqlDatabase();
    Database::close();
    return lost.isEmpty() && unlogged.isEmpty() && failures.isEmpty() && !commits.isEmpty() ? 0 : 1;
}
