#pragma once

#include "db/dbsettings.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

} // namespace PgClient
