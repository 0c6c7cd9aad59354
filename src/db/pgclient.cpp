#include "db/pgclient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>

namespace PgClient {

QString program(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    QString best;
    QVersionNumber bestVersion;
    const QDir lib(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &version : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = lib.filePath(version + QStringLiteral("/bin/") + name);
        const QVersionNumber v = QVersionNumber::fromString(version);
        if (QFileInfo(candidate).isExecutable() && (best.isEmpty() || v > bestVersion)) {
            best = candidate;
            bestVersion = v;
        }
    }
    return best;
}

QStringList connectionArguments(const DbSettings &s)
{
    QStringList args{QStringLiteral("--no-password")};
    if (!s.pgHost.isEmpty())
        args << QStringLiteral("--host=") + s.pgHost;
    if (s.pgPort > 0)
        args << QStringLiteral("--port=%1").arg(s.pgPort);
    if (!s.pgUser.isEmpty())
        args << QStringLiteral("--username=") + s.pgUser;
    return args;
}

QProcessEnvironment environment(const DbSettings &s, int lockTimeout)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.pgPassword.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.pgPassword);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    if (lockTimeout > 0)
        env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=%1").arg(lockTimeout));
    return env;
}

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    Run r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1)) {
        r.error = p.errorString();
        return r;
    }
    r.out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return r;
    }
    r.ok = true;
    return r;
}

Run runWatched(const QString &program, const QStringList &args, const QProcessEnvironment &env,
               const std::function<bool(const QString &line)> &onLine, const std::function<bool()> &poll,
               bool *stopped)
{
    Run r;
    if (stopped)
        *stopped = false;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted()) {
        r.error = p.errorString();
        return r;
    }
    QByteArray pending;
    QStringList lines;   // kept for the error text
    bool stop = false;
    const auto readLines = [&] {
        pending += p.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            lines << line;
            if (lines.size() > 200)
                lines.removeFirst();
            if (onLine && !onLine(line))
                stop = true;
        }
    };
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        readLines();
        if (!stop && poll && !poll())
            stop = true;
        if (stop) {
            p.kill();
            p.waitForFinished(-1);
            break;
        }
    }
    readLines();
    r.out = p.readAllStandardOutput();
    if (stop) {
        if (stopped)
            *stopped = true;
        r.error = QStringLiteral("stopped");
        return r;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (!pending.isEmpty())
            lines << QString::fromLocal8Bit(pending).trimmed();
        // The verbose report is long: the failure is at its end.
        QStringList errors;
        for (const QString &line : std::as_const(lines)) {
            if (line.contains(QLatin1String("error"), Qt::CaseInsensitive) || line.contains(QLatin1String("fatal"), Qt::CaseInsensitive))
                errors << line;
        }
        r.error = (errors.isEmpty() ? lines.mid(lines.size() - 5) : errors).join(u'\n');
        if (r.error.isEmpty())
            r.error = p.errorString();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace PgClient
