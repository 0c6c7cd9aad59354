// Holds a write transaction open on a database, as another workstation in the
// middle of a save would, for the tests of a restore meeting a busy database.
//   transactionholder DATAFOLDER|"libpq connection string"
// Prints "ready" once the transaction holds its lock, then waits for a line
// (or the end) on standard input, rolls back and exits.
#include "db/database.h"
#include "db/sqldialect.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: transactionholder DATAFOLDER|CONNECTIONSTRING\n");
        return 2;
    }
    DbSettings settings;
    if (args[1].contains(QLatin1String("dbname="))) {
        settings = DbSettings::fromConnectionString(args[1]);
    } else {
        settings.dataFolder = args[1].endsWith(u'/') ? args[1] : args[1] + u'/';
        settings.defaultFolder = false;
    }
    const Database::Result opened = Database::open(settings, false);
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.message));
        return 3;
    }
    QSqlDatabase db = QSqlDatabase::database(Database::ConnectionName);
    QSqlQuery q(db);
    if (!q.exec(SqlDialect::of(db).beginWrite())
        || !q.exec(QStringLiteral("insert into t_code(F_type,F_name) values('holder','busy')"))) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Holds the transaction until the test writes a line or closes the pipe.
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        line[0] = '\0';
    q.exec(QStringLiteral("ROLLBACK"));
    q.finish();
    Database::close();
    return 0;
}
