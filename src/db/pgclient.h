#pragma once

#include "db/dbsettings.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

// The PostgreSQL client programs (pg_dump, pg_restore) run against one
// database's settings, for backups and restores.
namespace PgClient {

// The program to run: from PATH, else from the newest
// /usr/lib/postgresql/*/bin. Empty when there is none.
QString program(const QString &name);

// --no-password and the host, port and user that are set; the database is
// named by the caller (pg_dump and pg_restore take it differently).
QStringList connectionArguments(const DbSettings &s);

// The system's environment with the password (never on the command line,
// where other users could read it) and a connect timeout. With lockTimeout
// above 0, waiting for another session's locks ends after that many
// milliseconds in a failure rather than hanging the program.
QProcessEnvironment environment(const DbSettings &s, int lockTimeout = 0);

struct Run {
    bool ok = false;
    QByteArray out;   // standard output
    QString error;    // standard error, or why the program did not run
};

// Runs the program to its end with an empty standard input.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env);

// As run(), giving each line the program writes to its standard error (its
// --verbose report) to onLine as it comes, and calling poll about ten times
// a second. When either returns false the program is ended and the Run is
// not ok; *stopped then says so.
Run runWatched(const QString &program, const QStringList &args, const QProcessEnvironment &env,
               const std::function<bool(const QString &line)> &onLine, const std::function<bool()> &poll,
               bool *stopped = nullptr);

} // namespace PgClient
