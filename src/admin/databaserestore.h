#pragma once

#include "db/dbsettings.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class JobControl;

// Puts a backup in place of the database in use without ever leaving it half
// replaced. The backup is first checked to be a whole database of this
// program that this build can open, holding every table and column of its
// version; then the current content is itself saved
// beside the backups; only then is the content replaced:
// - SQLite: through the online backup API from the backup file into the
//   database file, which takes the database's own locks, so another
//   workstation either waits for it or sees the old content, never a mix;
// - PostgreSQL: pg_restore of the custom-format archive in one transaction.
// While another workstation keeps the database busy the restore waits up to
// the busy timeout and then gives up with nothing changed.
// The program's own connection should be closed first and opened again after.
// Every step may run on a thread of its own, with progress and cancel through
// a JobControl: a cancel before the content is replaced changes nothing (the
// safety copy made for it is removed again); the replacement itself is one
// transaction, so a cancel during it changes nothing either.
class DatabaseRestore
{
public:
    enum class Outcome {
        Restored,
        Refused,       // the file is no usable backup; nothing was touched
        Busy,          // another program held the database too long; nothing changed
        ToolMissing,   // pg_restore or pg_dump is not installed
        Failed,        // nothing changed (the safety copy or the copy itself failed)
        Cancelled,     // the user stopped it; nothing changed
    };

    // Tables (lower case) and their columns (lower case) as a backup holds them.
    using Contents = QMap<QString, QSet<QString>>;
    // The tables and columns of the schema a backup of that version lacks,
    // as "表 t_Employee" or "t_Employee.F_code"; empty when nothing is missing.
    static QStringList missingParts(const Contents &contents, int version);

    explicit DatabaseRestore(const DbSettings &target);

    // How long to wait for another program's transaction (milliseconds).
    void setBusyTimeout(int ms) { m_busyTimeout = ms; }

    // Whether the file is a whole backup of this program's database on the
    // target's engine, of this build's version or an older one.
    bool verify(const QString &backupFile, JobControl *job = nullptr);

    // Verifies, saves the current database as dp{yyyyMMdd-HHmmss}-before-restore.back
    // in safetyFolder, then replaces the database's content by the backup's.
    Outcome restore(const QString &backupFile, const QString &safetyFolder, JobControl *job = nullptr);

    QString lastError() const { return m_error; }
    QString safetyCopy() const { return m_safetyCopy; }   // the file made by the last restore

private:
    bool verifySqlite(const QString &file, JobControl *job);
    bool verifyPostgres(const QString &file, JobControl *job);
    bool checkContents(const QString &file, const Contents &contents, int version);
    bool makeSafetyCopy(const QString &folder, JobControl *job);
    Outcome restoreSqlite(const QString &file, JobControl *job);
    Outcome restorePostgres(const QString &file, JobControl *job);

    DbSettings m_target;
    int m_busyTimeout = 15000;
    QString m_error;
    QString m_safetyCopy;
    QString m_verified;   // file, size and time of the file verify() last passed
};
