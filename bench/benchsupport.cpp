#include "benchsupport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace Bench {

double median(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::optional<DbSettings> databaseFromArguments(QCommandLineParser &parser, const QCommandLineOption &pg,
                                                QTemporaryDir *copy, QString *error)
{
    if (parser.isSet(pg))
        return DbSettings::fromConnectionString(parser.value(pg));
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    DbSettings settings;
    settings.engine = DbEngine::Sqlite;
    settings.defaultFolder = false;
    const QString source = QDir(parser.positionalArguments().first()).absoluteFilePath(DbSettings::DatabaseFileName);
    if (!QFileInfo::exists(source)) {
        *error = QStringLiteral("no database at %1").arg(source);
        return std::nullopt;
    }
    if (!copy) {
        settings.dataFolder = QFileInfo(source).absolutePath() + u'/';
        return settings;
    }
    settings.dataFolder = copy->path() + u'/';
    if (!QFile::copy(source, settings.sqliteFile())) {
        *error = QStringLiteral("cannot copy %1").arg(source);
        return std::nullopt;
    }
    return settings;
}

} // namespace Bench
