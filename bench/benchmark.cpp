// qarvel-bench: times the employee list on a generated database (see
// gendata.cpp) through the program's own connection and SqlPageModel, and the
// same statements through the bare engine API beside them (the SQLite C API,
// or libpq).
//
//   qarvel-bench [--runs R] [--export-runs E] [--only TEXT] [--summary FILE] FOLDER
//   qarvel-bench [--runs R] [--export-runs E] [--only TEXT] [--summary FILE] --pg "host=... dbname=..."
//
// --export-runs 0 leaves the export out (minutes at a million rows); --only
// times just the operations whose name holds TEXT.
//
// One line per operation: the median of R runs (after one warm-up run), the
// bare API's median, their ratio, the target and whether it is met.
#include "benchsupport.h"
#include "db/database.h"
#include "db/dbsettings.h"
#include "db/sqldialect.h"
#include "db/writetransaction.h"
#include "grid/gridcolumn.h"
#include "grid/listquery.h"
#include "grid/sqlpagemodel.h"
#include "grid/xlsxexport.h"
#include "personnel/employeelistquery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int ScreenRows = 40;   // rows of a maximised list

// The search bar's entry that searches the name (姓名).
int nameSearchColumn()
{
    const auto &columns = EmployeeListQuery::searchColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (QString::fromLatin1(columns.at(i).field).compare(QLatin1String("F_name"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

// The main list's statements, as the window composes them for its connection.
ListQuery employeeList(const EmployeeListQuery::Filter &filter = {})
{
    return EmployeeListQuery::compose(SqlDialect::of(QSqlDatabase::database(Database::ConnectionName, false)), filter);
}
ListQuery nameSearch(const QString &typed)
{
    EmployeeListQuery::Filter f;
    f.searchColumn = nameSearchColumn();
    f.searchText = typed;
    return employeeList(f);
}
ListQuery deptFilter(const QString &path)
{
    EmployeeListQuery::Filter f;
    f.leftPage = 1;
    f.deptPath = path;
    return employeeList(f);
}
// For comparison: only what the default columns show, without memos.
ListQuery withoutMemos()
{
    ListQuery q = employeeList();
    QStringList fields{QStringLiteral("F_ID")};
    for (const GridColumn &c : EmployeeListQuery::defaultColumns()) {
        // Hidden columns may be computed ones, which are no fields of the table.
        if (c.visible && !c.field.contains(QLatin1String("mem"), Qt::CaseInsensitive))
            fields << c.field;
    }
    q.columns = fields.join(QStringLiteral(", "));
    return q;
}

using Bench::median;

double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Peak and present resident memory of this process, in MB.
struct Memory { double peak = 0; double now = 0; };
Memory memory()
{
    Memory m;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const auto kb = [&](const char *key) { return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0; };
        if (line.startsWith("VmHWM:"))
            m.peak = kb("VmHWM:");
        else if (line.startsWith("VmRSS:"))
            m.now = kb("VmRSS:");
    }
    return m;
}

// The same statements through the bare engine API, on a connection of its own.
class Bare
{
public:
    virtual ~Bare() = default;
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // Prepares, binds and steps through every row, reading every column as
    // the driver would; the milliseconds it took, or nullopt on failure. With
    // countFirst, a first statement (the count) that answers 0 ends the run,
    // as the model reads no page of an empty list.
    virtual std::optional<double> run(const QStringList &statements, const QVariantMap &values, bool countFirst) = 0;
    // Forgets cached plans and statistics (after an ANALYZE elsewhere).
    virtual void reopen() {}

protected:
    bool m_ok = false;
    QString m_error;
    qint64 m_sink = 0;
};

class BareSqlite : public Bare
{
public:
    explicit BareSqlite(const QString &file) : m_file(file) { reopen(); }
    ~BareSqlite() override { sqlite3_close(m_db); }

    void reopen() override
    {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_ok = sqlite3_open_v2(m_file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        if (!m_ok)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }

    std::optional<double> run(const QStringList &statements, const QVariantMap &values, bool countFirst) override
    {
        QElapsedTimer t;
        t.start();
        for (qsizetype s = 0; s < statements.size(); ++s) {
            const QString &sql = statements.at(s);
            sqlite3_stmt *stmt = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
                m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in ") + sql;
                return std::nullopt;
            }
            QList<QByteArray> bound;   // alive until the statement is finished
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                const int i = sqlite3_bind_parameter_index(stmt, it.key().toUtf8().constData());
                if (i > 0) {
                    bound << it.value().toString().toUtf8();
                    sqlite3_bind_text(stmt, i, bound.last().constData(), int(bound.last().size()), SQLITE_STATIC);
                }
            }
            int rc;
            const int columns = sqlite3_column_count(stmt);
            qint64 first = -1;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (first < 0)
                    first = sqlite3_column_int64(stmt, 0);
                for (int c = 0; c < columns; ++c) {
                    switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER: m_sink += sqlite3_column_int64(stmt, c); break;
                    case SQLITE_FLOAT: m_sink += qint64(sqlite3_column_double(stmt, c)); break;
                    case SQLITE_TEXT: m_sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0); break;
                    case SQLITE_BLOB: m_sink += sqlite3_column_bytes(stmt, c); break;
                    default: break;
                    }
                }
            }
            sqlite3_finalize(stmt);
            if (rc != SQLITE_DONE) {
                m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
                return std::nullopt;
            }
            if (countFirst && s == 0 && first == 0)
                break;
        }
        return msSince(t);
    }

private:
    QString m_file;
    sqlite3 *m_db = nullptr;
};

// libpq with the values as text parameters: the named ones become $1, $2 ...
class BarePostgres : public Bare
{
public:
    explicit BarePostgres(const QString &conninfo)
    {
        m_conn = PQconnectdb(conninfo.toUtf8().constData());
        m_ok = PQstatus(m_conn) == CONNECTION_OK;
        if (!m_ok)
            m_error = QString::fromUtf8(PQerrorMessage(m_conn));
    }
    ~BarePostgres() override { PQfinish(m_conn); }

    std::optional<double> run(const QStringList &statements, const QVariantMap &values, bool countFirst) override
    {
        // Longer names first, so that :p0 never eats the front of :p0_sub.
        QStringList names = values.keys();
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        QElapsedTimer t;
        t.start();
        for (qsizetype s = 0; s < statements.size(); ++s) {
            QString sql = statements.at(s);
            QList<QByteArray> params;
            for (const QString &name : names) {
                if (!sql.contains(name))
                    continue;
                params << values.value(name).toString().toUtf8();
                sql.replace(name, QStringLiteral("$%1").arg(params.size()));
            }
            std::vector<const char *> raw;
            for (const QByteArray &p : params)
                raw.push_back(p.constData());
            // Row by row, as the SQLite side steps: the whole export's rows never sit in memory at once.
            if (!PQsendQueryParams(m_conn, sql.toUtf8().constData(), int(raw.size()), nullptr, raw.data(), nullptr, nullptr, 0)
                || !PQsetSingleRowMode(m_conn)) {
                m_error = QString::fromUtf8(PQerrorMessage(m_conn)) + QStringLiteral(" in ") + sql;
                return std::nullopt;
            }
            bool empty = false, first = true;
            QString failure;
            while (PGresult *r = PQgetResult(m_conn)) {
                const ExecStatusType status = PQresultStatus(r);
                if (status == PGRES_SINGLE_TUPLE) {
                    if (first && countFirst && s == 0)
                        empty = qstrcmp(PQgetvalue(r, 0, 0), "0") == 0;
                    first = false;
                    for (int c = 0; c < PQnfields(r); ++c)
                        m_sink += PQgetlength(r, 0, c);
                } else if (status != PGRES_TUPLES_OK) {
                    failure = QString::fromUtf8(PQresultErrorMessage(r)) + QStringLiteral(" in ") + sql;
                }
                PQclear(r);
            }
            if (!failure.isEmpty()) {
                m_error = failure;
                return std::nullopt;
            }
            if (empty)
                break;
        }
        return msSince(t);
    }

private:
    PGconn *m_conn = nullptr;
};

// The statements SqlPageModel issues for a list: the count, then a page in
// the list's order (its own order, then the key).
QString listOrder(const ListQuery &q)
{
    return q.baseOrder.isEmpty() ? q.key : q.baseOrder + QStringLiteral(", ") + q.key;
}
QString countStatement(const ListQuery &q)
{
    return q.countStatement();
}
QString pageStatement(const ListQuery &q, const QString &order, qint64 page)
{
    return q.selectText() + QStringLiteral(" order by ") + order
           + QStringLiteral(" limit %1 offset %2").arg(SqlPageModel::PageSize).arg(page * SqlPageModel::PageSize);
}
QStringList countAndPage(const ListQuery &q, const QString &order)
{
    return {countStatement(q), pageStatement(q, order, 0)};
}
QStringList countAndPage(const ListQuery &q)
{
    return countAndPage(q, listOrder(q));
}

// Reads the cells of a screen of rows, as painting the grid does.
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

struct Target
{
    double maxMs = 0;      // 0: none
    double maxRatio = 0;   // 0: none
    bool strict = false;   // "under" rather than "at most"
    QString text() const
    {
        QStringList parts;
        if (maxMs > 0)
            parts << QStringLiteral("%1 %2 ms").arg(strict ? u'<' : QChar(0x2264)).arg(maxMs);
        if (maxRatio > 0)
            parts << QStringLiteral("%1 %2x bare").arg(QChar(0x2264)).arg(maxRatio);
        return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
    }
    std::optional<bool> met(double ms, std::optional<double> ratio) const
    {
        if (maxMs <= 0 && maxRatio <= 0)
            return std::nullopt;
        bool ok = maxMs <= 0 || (strict ? ms < maxMs : ms <= maxMs);
        if (maxRatio > 0)
            ok = ok && ratio && *ratio <= maxRatio;
        return ok;
    }
};

class Bench
{
public:
    Bench(Bare &bare, int runs, const QString &only = {}) : m_bare(bare), m_runs(runs), m_only(only) {}

    // Whether an operation is timed in this run (see --only).
    bool wanted(const QString &name) const { return m_only.isEmpty() || name.contains(m_only, Qt::CaseInsensitive); }

    using ModelRun = std::function<std::optional<double>()>;   // ms of one run, nullopt on failure

    void header() const
    {
        std::printf("%-40s %10s %10s %7s  %-24s %s\n", "operation", "median ms", "bare ms", "ratio", "target", "result");
    }

    // One warm-up, then `runs` alternating runs of the model and the bare statements.
    // Bare statements that begin with the count skip the page of an empty list, as the model does.
    // `key`: the line's name in the summary file that compares sizes (list operations only).
    void measure(const QString &name, const ModelRun &model, const QStringList &bareStatements,
                 const QVariantMap &values, const Target &target, int runs = 0, const QString &key = {})
    {
        if (!wanted(name))
            return;
        QVector<double> modelMs, bareMs;
        bool failed = false;
        const int n = runs > 0 ? runs : m_runs;
        for (int i = 0; i <= n && !failed; ++i) {
            const std::optional<double> m = model();
            std::optional<double> b = 0.0;
            if (!bareStatements.isEmpty())
                b = m_bare.run(bareStatements, values, bareStatements.first().startsWith(QLatin1String("select count(*)")));
            if (!m || !b) {
                failed = true;
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(!m ? m_lastError : m_bare.error()));
                break;
            }
            if (i == 0)
                continue;   // warm-up
            modelMs << *m;
            bareMs << *b;
        }
        if (failed) {
            line(name, QStringLiteral("failed"), QString(), QString(), target.text(), QStringLiteral("FAIL"));
            ++m_failures;
            return;
        }
        const double mm = median(modelMs);
        if (!key.isEmpty())
            m_summary << QStringLiteral("%1\t%2").arg(key).arg(mm, 0, 'f', 2);
        std::optional<double> ratio;
        QString bareText = QStringLiteral("-"), ratioText = QStringLiteral("-");
        if (!bareStatements.isEmpty()) {
            const double bm = median(bareMs);
            bareText = QString::number(bm, 'f', 1);
            if (bm > 0) {
                ratio = mm / bm;
                ratioText = QString::number(*ratio, 'f', 2);
            }
        }
        result(name, QString::number(mm, 'f', 1), bareText, ratioText, target, target.met(mm, ratio));
    }

    void result(const QString &name, const QString &value, const QString &bare, const QString &ratio,
                const Target &target, std::optional<bool> met)
    {
        QString verdict = QStringLiteral("-");
        if (met) {
            verdict = *met ? QStringLiteral("PASS") : QStringLiteral("FAIL");
            if (!*met)
                ++m_failures;
        }
        line(name, value, bare, ratio, target.text(), verdict);
    }
    void result(const QString &name, const QString &value, const QString &targetText, std::optional<bool> met)
    {
        QString verdict = QStringLiteral("-");
        if (met) {
            verdict = *met ? QStringLiteral("PASS") : QStringLiteral("FAIL");
            if (!*met)
                ++m_failures;
        }
        line(name, value, QStringLiteral("-"), QStringLiteral("-"), targetText, verdict);
    }

    void setError(const QString &e) { m_lastError = e; }
    int failures() const { return m_failures; }
    const QStringList &summary() const { return m_summary; }

private:
    // Pads by display width: a CJK character takes two columns.
    static QByteArray padded(const QString &text, int width, bool right = false)
    {
        int w = 0;
        for (const QChar c : text)
            w += c.unicode() >= 0x1100 ? 2 : 1;
        const QByteArray fill(std::max(0, width - w), ' ');
        return right ? fill + text.toUtf8() : text.toUtf8() + fill;
    }
    void line(const QString &name, const QString &value, const QString &bare, const QString &ratio,
              const QString &target, const QString &verdict) const
    {
        std::printf("%s %s %s %s  %s %s\n", padded(name, 40).constData(), padded(value, 10, true).constData(),
                    padded(bare, 10, true).constData(), padded(ratio, 7, true).constData(),
                    padded(target, 24).constData(), qPrintable(verdict));
        std::fflush(stdout);
    }

    Bare &m_bare;
    int m_runs;
    QString m_only;
    int m_failures = 0;
    QString m_lastError;
    QStringList m_summary;
};

int fail(const QString &message)
{
    std::fprintf(stderr, "qarvel-bench: %s\n", qPrintable(message));
    return 2;
}

// Every operation on the open program connection; 0 when every target is met.
int runAll(const DbSettings &settings, const QString &conninfo, int runs, int exportRuns, const QString &only,
           const QString &summaryFile)
{
    QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
    const bool sqlite = settings.engine == DbEngine::Sqlite;
    std::unique_ptr<Bare> bareEngine;
    if (sqlite)
        bareEngine = std::make_unique<BareSqlite>(settings.sqliteFile());
    else
        bareEngine = std::make_unique<BarePostgres>(conninfo);
    Bare &bare = *bareEngine;
    if (!bare.ok())
        return fail(bare.error());

    QSqlQuery info(db);
    qint64 total = 0, working = 0;
    if (info.exec(QStringLiteral("select count(*), sum(case when F_useFlag = false then 1 else 0 end) from t_Employee"))
        && info.next()) {
        total = info.value(0).toLongLong();
        working = info.value(1).toLongLong();
    }
    // A level-2 department with its sections: the second department of the second branch.
    QString deptPath;
    if (info.exec(QStringLiteral("select F_likecode from t_treecode where F_flag = 'dept' and length(F_code) = 6 "
                                 "order by case when F_code = '002002' then 0 else 1 end, F_code limit 1"))
        && info.next())
        deptPath = info.value(0).toString();
    QString engineText;
    if (sqlite)
        engineText = QStringLiteral("SQLite %1, %2 MB").arg(QLatin1String(sqlite3_libversion()))
                         .arg(QFileInfo(settings.sqliteFile()).size() / 1048576.0, 0, 'f', 0);
    else if (info.exec(QStringLiteral("select current_setting('server_version'), pg_database_size(current_database())")) && info.next())
        engineText = QStringLiteral("PostgreSQL %1, %2 MB").arg(info.value(0).toString()).arg(info.value(1).toDouble() / 1048576.0, 0, 'f', 0);
    info.finish();

    // Each SQLite run starts without planner statistics, as a database the program never closed.
    if (sqlite) {
        QSqlQuery forget(db);
        if (forget.exec(QStringLiteral("select count(*) from sqlite_master where name = 'sqlite_stat1'")) && forget.next()
            && forget.value(0).toInt() > 0) {
            forget.finish();
            forget.exec(QStringLiteral("delete from sqlite_stat1"));
            forget.exec(QStringLiteral("ANALYZE sqlite_schema"));
        }
        bare.reopen();
    }
    const bool large = total >= 100000;
    const bool million = total >= 900000;
    std::printf("qarvel-bench: %s\n", qPrintable(settings.describe()));
    std::printf("%lld employees (%lld working), %s, median of %d runs (export: %d)\n\n",
                qlonglong(total), qlonglong(working), qPrintable(engineText), runs, exportRuns);

    Bench bench(bare, runs, only);
    bench.header();
    // One timed refresh of the window's model: the statement composed, the
    // count and first page read, and a first screen of cells painted.
    auto refreshTo = [&bench](SqlPageModel &model, const std::function<ListQuery()> &compose) -> std::optional<double> {
        QElapsedTimer t;
        t.start();
        if (!model.setQuery(compose())) {
            bench.setError(model.lastError().text());
            return std::nullopt;
        }
        readScreen(model, 0);
        return msSince(t);
    };

    // (1) The list opens: a new model, its count and first screen.
    const ListQuery unfiltered = employeeList();
    bench.measure(QStringLiteral("list open (count + first screen)"), [&]() {
        SqlPageModel model;
        return refreshTo(model, [] { return employeeList(); });
    }, countAndPage(unfiltered), {}, Target{30, 0}, 0, QStringLiteral("list open"));
    const ListQuery narrow = withoutMemos();
    bench.measure(QStringLiteral("  the same without memo columns"), [&]() {
        SqlPageModel model;
        return refreshTo(model, [] { return withoutMemos(); });
    }, countAndPage(narrow), {}, Target{});

    // The window's model, open on the unfiltered list, as between keystrokes.
    SqlPageModel list;
    if (!list.setQuery(unfiltered))
        return fail(list.lastError().text());

    // (2) A level-2 department and everything below it. On SQLite first as the
    // planner sees it without statistics, then after the ANALYZE the program
    // runs at close (PRAGMA optimize), after compaction, after an import and in
    // the upgrade that adds the name keys. What follows runs with the statistics.
    {
        const ListQuery q = deptFilter(deptPath);
        const auto plan = [&]() {
            QSqlQuery p(db);
            bool ok = false;
            if (sqlite) {
                p.prepare(QStringLiteral("explain query plan ") + countStatement(q));
                BindValues(p, q.values);
                ok = p.exec();
            } else {
                // PostgreSQL cannot prepare an EXPLAIN: the benchmark's own fixed
                // values go in as literals, longest placeholder first.
                QString text = countStatement(q);
                QStringList names = q.values.keys();
                std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
                for (const QString &name : std::as_const(names)) {
                    QSqlField field(QString(), q.values.value(name).metaType());
                    field.setValue(q.values.value(name));
                    text.replace(name, db.driver()->formatValue(field));
                }
                ok = p.exec(QStringLiteral("explain ") + text);
            }
            QStringList steps;
            if (ok) {
                while (p.next())
                    steps << p.value(sqlite ? 3 : 0).toString().trimmed();
            }
            return steps.join(QStringLiteral("; "));
        };
        const auto department = [&](const QString &caption, const Target &target, const QString &key) {
            if (!bench.wanted(caption))
                return;
            std::printf("    plan of its count: %s\n", qPrintable(plan()));
            bench.measure(caption, [&]() {
                return refreshTo(list, [&] { return deptFilter(deptPath); });
            }, countAndPage(q), q.values, target, 0, key);
        };
        if (sqlite)
            department(QStringLiteral("department, no statistics"), Target{}, {});
        QElapsedTimer t;
        t.start();
        QSqlQuery a(db);
        const bool analysed = a.exec(QStringLiteral("ANALYZE"));
        std::printf("    ANALYZE: %.0f ms%s\n", msSince(t), analysed ? "" : " (failed)");
        bare.reopen();
        // 60 ms at a million; at 100,000 a third of the 91 ms it took before.
        department(QStringLiteral("department %1").arg(deptPath), million ? Target{60, 0} : large ? Target{30, 0} : Target{},
                   QStringLiteral("department"));
    }

    // (3) Keystroke refreshes: a name containing one character. 王 is the commonest
    // surname, 明 a common given name, 诸 rare (the first page hunts through every
    // row for its 256 matches), 龘 nobody's (the count finds nothing, no page is read).
    // Two and three characters: 丹蕾 few matches, 诸葛 rare, 王小明 a whole name.
    // Letters find names by their pinyin initials too: w (王, 吴, 魏 ... a fifth
    // of the names), zs, wxm.
    // At a million rows every keystroke within 60 ms; at 100,000 a third of the
    // 84 ms the plain LIKE took there.
    const Target keystroke = million ? Target{60, 0} : large ? Target{28, 0} : Target{40, 0, true};
    for (const QString &ch : {QStringLiteral("王"), QStringLiteral("明"), QStringLiteral("诸"), QStringLiteral("龘"),
                              QStringLiteral("丹蕾"), QStringLiteral("诸葛"), QStringLiteral("王小明"),
                              QStringLiteral("w"), QStringLiteral("zs"), QStringLiteral("wxm")}) {
        const ListQuery q = nameSearch(ch);
        bench.measure(QStringLiteral("keystroke 姓名 contains \"%1\"").arg(ch), [&]() {
            return refreshTo(list, [&] { return nameSearch(ch); });
        }, countAndPage(q), q.values, keystroke, 0, QStringLiteral("keystroke %1").arg(ch));
        if (ch.at(0).unicode() < 0x80)
            continue;   // no plain LIKE finds initials
        // The plain LIKE the list ran before the name index, through the bare API.
        ListQuery plain = q;
        plain.where = QStringLiteral(" where (1=1) and F_name like :p0 ESCAPE '!' and F_Useflag = false ");
        plain.countText.clear();
        plain.values = {{QStringLiteral(":p0"), LikePattern::contains(ch)}};
        bench.measure(QStringLiteral("  bare plain LIKE, no index"), [&]() {
            return bare.run(countAndPage(plain), plain.values, true);
        }, {}, plain.values, Target{});
    }

    // (3b) The search bar beside the department tree: 王 typed with the
    // level-2 department selected, and the box emptied again (which keeps the
    // employees whose name holds something). At most 60 ms at every size.
    const auto deptSearch = [&](const QString &typed) {
        EmployeeListQuery::Filter f;
        f.searchColumn = nameSearchColumn();
        f.searchText = typed;
        f.leftPage = 1;
        f.deptPath = deptPath;
        return employeeList(f);
    };
    for (const QString &typed : {QStringLiteral("王"), QString()}) {
        const ListQuery q = deptSearch(typed);
        bench.measure(typed.isEmpty() ? QStringLiteral("search box emptied, department") : QStringLiteral("姓名 \"%1\" in the department").arg(typed),
                      [&]() { return refreshTo(list, [&] { return deptSearch(typed); }); }, countAndPage(q), q.values,
                      large ? Target{60, 0} : Target{}, 0,
                      typed.isEmpty() ? QStringLiteral("dept emptied box") : QStringLiteral("dept keystroke %1").arg(typed));
    }

    // (4) A title click on 员工名称: the whole list ordered by name.
    if (!list.setQuery(unfiltered))
        return fail(list.lastError().text());
    bench.measure(QStringLiteral("title-click sort by F_name"), [&]() -> std::optional<double> {
        QElapsedTimer t;
        t.start();
        if (!list.sortByField(QStringLiteral("F_name"), Qt::AscendingOrder)) {
            bench.setError(list.lastError().text());
            return std::nullopt;
        }
        readScreen(list, 0);
        return msSince(t);
    }, countAndPage(unfiltered, QStringLiteral("F_name ASC NULLS FIRST, ") + unfiltered.key), {}, Target{});

    // (5) Ctrl+End on the open list: the last row and the screen that ends with it.
    {
        // The pages that hold the last screen of rows.
        QStringList lastPages;
        if (working > 0) {
            const qint64 from = std::max<qint64>(0, working - ScreenRows) / SqlPageModel::PageSize;
            for (qint64 p = from; p <= (working - 1) / SqlPageModel::PageSize; ++p)
                lastPages << pageStatement(unfiltered, listOrder(unfiltered), p);
        }
        bench.measure(QStringLiteral("scroll to the last row"), [&]() -> std::optional<double> {
            SqlPageModel model;
            if (!model.setQuery(unfiltered)) {
                bench.setError(model.lastError().text());
                return std::nullopt;
            }
            QElapsedTimer t;
            t.start();
            const int last = model.rowCount() - 1;
            if (last >= 0 && !model.data(model.index(last, 0)).isValid()) {
                bench.setError(QStringLiteral("the last row came back empty: ") + model.lastError().text());
                return std::nullopt;
            }
            readScreen(model, last - ScreenRows + 1);
            return msSince(t);
        }, lastPages, {}, Target{1000, 0});
    }

    const Memory afterList = memory();
    bench.result(QStringLiteral("resident memory, list open (VmHWM)"),
                 QStringLiteral("%1 MB").arg(afterList.peak, 0, 'f', 0), QStringLiteral("< 150 MB"),
                 afterList.peak < 150);

    // (6) The export of the whole unfiltered list in the list's default columns:
    // 300,000 rows within 15 s, so a million within 50 s.
    if (exportRuns > 0 && bench.wanted(QStringLiteral("export"))) {
        const GridColumns columns = EmployeeListQuery::defaultColumns();
        QTemporaryDir dir;
        const double budget = std::max(15000.0, 15000.0 * working / 300000.0);
        bench.measure(QStringLiteral("export %1 rows x %2 columns").arg(working).arg(columns.size()), [&]() -> std::optional<double> {
            const QString file = dir.filePath(QStringLiteral("employees.xlsx"));
            QFile::remove(file);
            QElapsedTimer t;
            t.start();
            SqlPageModel model;
            if (!model.setQuery(unfiltered)) {
                bench.setError(model.lastError().text());
                return std::nullopt;
            }
            QString error;
            if (!XlsxExport::write(file, QStringLiteral("员工档案"), model, columns, &error)) {
                bench.setError(error);
                return std::nullopt;
            }
            return msSince(t);
        }, {unfiltered.selectText() + QStringLiteral(" order by ") + listOrder(unfiltered)}, {}, Target{budget, 0}, exportRuns);
        const Memory afterExport = memory();
        const double growth = afterExport.peak - afterList.peak;
        bench.result(QStringLiteral("resident memory, after export (VmHWM)"),
                     QStringLiteral("%1 MB").arg(afterExport.peak, 0, 'f', 0),
                     QStringLiteral("flat: < +50 MB (%1%2)")
                         .arg(growth >= 0 ? QStringLiteral("+") : QStringLiteral("-"))
                         .arg(std::abs(growth), 0, 'f', 0),
                     growth < 50);
    }

    if (!summaryFile.isEmpty()) {
        QFile f(summaryFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            f.write((QStringLiteral("employees\t%1\n").arg(total) + bench.summary().join(u'\n') + u'\n').toUtf8());
    }
    std::printf("\n%s\n", bench.failures() == 0 ? "all targets met" : qPrintable(QStringLiteral("%1 target(s) missed").arg(bench.failures())));
    return bench.failures() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvel-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the employee list on a database made by qarvel-gendata."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each operation."),
                                        QStringLiteral("R"), QStringLiteral("7"));
    const QCommandLineOption exportRunsOption(QStringLiteral("export-runs"), QStringLiteral("Runs of the export (0: none)."),
                                              QStringLiteral("E"), QStringLiteral("3"));
    const QCommandLineOption onlyOption(QStringLiteral("only"), QStringLiteral("Times only the operations whose name holds TEXT."),
                                        QStringLiteral("TEXT"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("A PostgreSQL database instead of FOLDER (libpq key=value text)."),
                                      QStringLiteral("connection"));
    const QCommandLineOption summaryOption(QStringLiteral("summary"),
                                           QStringLiteral("Writes the list operations' medians to FILE (tab-separated)."),
                                           QStringLiteral("FILE"));
    parser.addOptions({runsOption, exportRunsOption, onlyOption, pgOption, summaryOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int exportRuns = std::max(0, parser.value(exportRunsOption).toInt());

    const QString conninfo = parser.value(pgOption);
    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, nullptr, &why);
    if (!named)
        return fail(why);
    const DbSettings settings = *named;

    // The program's own connection, with its own session set-up.
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok())
        return fail(opened.message);

    const int rc = runAll(settings, conninfo, runs, exportRuns, parser.value(onlyOption), parser.value(summaryOption));
    Database::close();
    return rc;
}
