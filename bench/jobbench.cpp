// qarvel-jobbench: the long jobs of the system windows on a generated database
// (see gendata.cpp), run as the program runs them: on a thread of their own
// through JobProgress, with its progress window, while a 10-ms timer on the
// GUI thread measures the longest stall the main window would feel.
//
//   qarvel-jobbench [--jobs backup,restore,compaction] FOLDER
//   qarvel-jobbench [--jobs ...] --pg "host=... dbname=..."
//
// backup: the copy of the backup window and of the automatic backup;
// restore: the check of that backup, the safety copy and the restore itself
// (the database is replaced by its own backup); compaction: the quick check,
// VACUUM and ANALYZE (SQLite) or VACUUM ANALYZE table by table (PostgreSQL).
// SQLite works on a copy of the file, so the generated data stays as it was.
// Prints each job's time and the GUI thread's longest stall; exits with 1
// when a stall exceeds 100 ms or a job fails.
#include "admin/databaserestore.h"
#include "base/jobcontrol.h"
#include "benchsupport.h"
#include "db/autobackup.h"
#include "db/compactdatabase.h"
#include "db/dbsettings.h"
#include "widgets/jobprogress.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr qint64 TargetStallMs = 100;

int fail(const QString &message)
{
    std::fprintf(stderr, "qarvel-jobbench: %s\n", qPrintable(message));
    return 2;
}

struct Measured {
    qint64 ms = 0;
    qint64 worstStallMs = 0;
    bool ok = false;
    QString error;
};

// Runs the job as the windows do and measures the GUI thread meanwhile.
Measured measure(const std::function<bool(JobControl &, QString *)> &job, const QString &title)
{
    Measured m;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        m.worstStallMs = std::max(m.worstStallMs, now - last - tick.interval());
        last = now;
    });
    clock.start();
    tick.start();
    JobProgress::run(nullptr, title, [&](JobControl &control) { m.ok = job(control, &m.error); });
    tick.stop();
    m.ms = clock.elapsed();
    m.worstStallMs = std::max(m.worstStallMs, m.ms - last - tick.interval());
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvel-jobbench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times backup, restore and compaction on a database made by qarvel-gendata and measures the GUI thread's longest stall."));
    parser.addHelpOption();
    const QCommandLineOption jobsOption(QStringLiteral("jobs"), QStringLiteral("Jobs to run, comma-separated."), QStringLiteral("list"),
                                        QStringLiteral("backup,restore,compaction"));
    const QCommandLineOption pgOption(QStringLiteral("pg"), QStringLiteral("A PostgreSQL database instead of FOLDER."),
                                      QStringLiteral("connection"));
    parser.addOptions({jobsOption, pgOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder holding Employee.db."));
    parser.process(app);
    const QStringList jobs = parser.value(jobsOption).split(u',', Qt::SkipEmptyParts);

    // The copy of the database, the backup and the safety copy live here.
    QTemporaryDir work(QDir(parser.isSet(pgOption) || parser.positionalArguments().isEmpty()
                                ? QDir::tempPath()
                                : parser.positionalArguments().constFirst())
                           .filePath(QStringLiteral("jobbench-XXXXXX")));
    if (!work.isValid())
        return fail(QStringLiteral("cannot make a working folder"));
    QString why;
    const std::optional<DbSettings> named = Bench::databaseFromArguments(parser, pgOption, &work, &why);
    if (!named)
        return fail(why);
    const DbSettings settings = *named;
    const QString backup = QDir(work.path()).filePath(QStringLiteral("dp-bench.back"));
    const QString safetyFolder = QDir(work.path()).filePath(QStringLiteral("safety"));

    std::printf("%-12s %10s %12s  %s\n", "job", "ms", "worst stall", "");
    int status = 0;
    const auto report = [&](const char *name, const Measured &m) {
        const bool stalled = m.worstStallMs > TargetStallMs;
        std::printf("%-12s %10lld %9lld ms  %s%s\n", name, static_cast<long long>(m.ms), static_cast<long long>(m.worstStallMs),
                    m.ok ? "" : "FAILED ", stalled ? "over 100 ms" : "");
        if (!m.ok)
            std::fprintf(stderr, "  %s\n", qPrintable(m.error));
        std::fflush(stdout);
        if (!m.ok || stalled)
            status = 1;
    };

    const bool wantsRestore = jobs.contains(QStringLiteral("restore"));
    if (jobs.contains(QStringLiteral("backup")) || wantsRestore) {
        report("backup", measure([&](JobControl &job, QString *error) {
                   return AutoBackup::copy(AutoBackup::Source::of(settings), backup, error, &job);
               }, QStringLiteral("数据备份")));
    }
    if (wantsRestore && QFileInfo::exists(backup)) {
        report("restore", measure([&](JobControl &job, QString *error) {
                   DatabaseRestore restore(settings);
                   const bool ok = restore.restore(backup, safetyFolder, &job) == DatabaseRestore::Outcome::Restored;
                   *error = restore.lastError();
                   return ok;
               }, QStringLiteral("数据恢复")));
    }
    if (jobs.contains(QStringLiteral("compaction"))) {
        report("compaction", measure([&](JobControl &job, QString *error) { return CompactDatabase(settings, error, &job); },
                                     QStringLiteral("压缩修复数据")));
    }
    return status;
}
