#pragma once

#include "db/dbsettings.h"

#include <QString>
#include <QVector>
#include <optional>

class QCommandLineOption;
class QCommandLineParser;
class QTemporaryDir;

// What every benchmark does the same way: the middle timing, and the database
// named on its command line.
namespace Bench {

// The middle of the timings (the mean of the two middle ones for an even
// count); 0 for none.
double median(QVector<double> v);

// The PostgreSQL database --pg names, else Employee.db in the one FOLDER
// argument (without it the help is shown and the program ends). With `copy`,
// the file is first copied into that folder, so that a benchmark that writes
// leaves the generated data as it was. Nothing, with the reason in *error,
// when there is no database file or it cannot be copied.
std::optional<DbSettings> databaseFromArguments(QCommandLineParser &parser, const QCommandLineOption &pg,
                                                QTemporaryDir *copy, QString *error);

} // namespace Bench
