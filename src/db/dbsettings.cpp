/*
 * Builds DbSettings from config.ini's [config] section or from a libpq-style key=value string, and
 * formats the database's location for messages; unset values keep the struct's defaults.
 */
#include "db/dbsettings.h"

#include "base/apppaths.h"
#include "base/configini.h"

#include <QStringList>

QString DbSettings::describe() const
{
    if (engine == DbEngine::PostgreSql)
        return QStringLiteral("%1:%2/%3").arg(pgHost).arg(pgPort).arg(pgDatabase);
    return sqliteFile();
}

DbSettings DbSettings::fromConfig(const ConfigIni &ini)
{
    DbSettings s;
    const QString engine = ini.ReadString(QStringLiteral("config"), QStringLiteral("engine")).trimmed().toLower();
    // The engine name is trimmed and lower-cased, so " PgSQL " counts; any other text, blank
    // included, keeps SQLite.
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres") || engine == QLatin1String("pgsql"))
        s.engine = DbEngine::PostgreSql;

    // A non-blank folder is used exactly as stored, so it must end with its separator.
    const QString ds = ini.ReadString(QStringLiteral("config"), QStringLiteral("ds"));
    // A blank ds marks the folder as default, the only case where the folder may be created along
    // with a new database.
    if (ds.trimmed().isEmpty()) {
        s.dataFolder = AppPaths::defaultDataFolder();
        s.defaultFolder = true;
    } else {
        s.dataFolder = AppPaths::absoluteFolder(ds);
        s.defaultFolder = false;
    }

    s.pgHost = ini.ReadString(QStringLiteral("config"), QStringLiteral("pghost"), s.pgHost).trimmed();
    s.pgPort = ini.ReadInteger(QStringLiteral("config"), QStringLiteral("pgport"), s.pgPort);
    s.pgDatabase = ini.ReadString(QStringLiteral("config"), QStringLiteral("pgdatabase"), s.pgDatabase).trimmed();
    // User and password have no fallback, and the password is not trimmed, so its spaces are kept.
    s.pgUser = ini.ReadString(QStringLiteral("config"), QStringLiteral("pguser")).trimmed();
    s.pgPassword = ini.ReadString(QStringLiteral("config"), QStringLiteral("pgpassword"));
    return s;
}

DbSettings DbSettings::fromConnectionString(const QString &text)
{
    DbSettings s;
    // The engine is PostgreSQL whatever the text says; keys that are absent keep the struct's
    // defaults.
    s.engine = DbEngine::PostgreSql;
    // Parts are split on single spaces, so a value cannot contain a space.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(u'=');
        // A part with no '=' (eq is -1) or with nothing before it (eq is 0) is skipped.
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        // Keys match in any case; unknown keys are ignored, and a non-numeric port becomes 0
        // through toInt().
        if (key == QLatin1String("host"))
            s.pgHost = value;
        else if (key == QLatin1String("port"))
            s.pgPort = value.toInt();
        else if (key == QLatin1String("user"))
            s.pgUser = value;
        else if (key == QLatin1String("password"))
            s.pgPassword = value;
        else if (key == QLatin1String("dbname"))
            s.pgDatabase = value;
    }
    return s;
}
