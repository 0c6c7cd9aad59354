#pragma once

#include "db/dbsettings.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class JobControl;

// The daily backup of the database in use: a consistent copy taken while the
// program keeps its connection open, never a copy of the open file's bytes.
// SQLite: the online backup API, page by page from a read-only connection of
// its own that holds one read transaction (one consistent state) throughout;
// PostgreSQL: a pg_dump custom-format archive made with the connection's
// settings. Backups are named "dp" + yyyyMMdd + ".back".
// The copy itself (copy()) needs no connection of the caller's, so that it
// can run on a thread of its own, reporting progress and stopping on cancel.
class AutoBackup
{
public:
    enum class Outcome {
        Made,
        AlreadyMade,    // today's file is there: at most one backup a day
        Declined,       // the folder is missing and was not to be created
        FolderFailed,   // the folder could not be created
        Failed,         // the copy failed
    };

    // What a copy is taken from: the SQLite file, or the PostgreSQL settings.
    struct Source {
        DbEngine engine = DbEngine::Sqlite;
        QString sqliteFile;
        DbSettings postgres;
        static Source of(const QSqlDatabase &db);
        static Source of(const DbSettings &settings);
    };

    explicit AutoBackup(const QSqlDatabase &db);

    // Whether the start of the main window backs up under [config] ibak: 1 every
    // start, 2 on Mondays, 3 on the first day of a month; 0 or anything else never.
    static bool ShouldAutoBackup(int mode, const QDate &date);

    static QString targetName(const QDate &day);                            // dp20240309.back
    static QString targetPath(const QString &folder, const QDate &day);     // folder may end with '/' or not

    // Today's backup into the folder as SysInfo names it, with the program's
    // question and messages: a missing folder is created, with its missing
    // parents, after a yes; an existing backup of the day is left alone.
    // A relative folder is taken below the program folder.
    Outcome run(const QString &folder, const QDate &today);

    // run() up to the copy: the folder check with its question and messages.
    // Made means the copy is to be made, into *target; AlreadyMade that the
    // day's file is there. Runs on the GUI thread, before copy() is started.
    static Outcome prepare(const QString &folder, const QDate &today, QString *target);

    // A consistent copy of the database into the file. The file appears only
    // when the copy is complete and then replaces one already there.
    bool copyTo(const QString &file, QString *error = nullptr) const;

    // The same from any thread, with progress and cancel: a cancelled or
    // failed copy leaves no file (and no part of one) behind; a cancel gives
    // false with Job::CancelledText.
    static bool copy(const Source &source, const QString &file, QString *error = nullptr, JobControl *job = nullptr);

    QString lastError() const { return m_error; }

private:
    static bool copySqlite(const QString &from, const QString &file, QString *error, JobControl *job);
    static bool dumpPostgres(const DbSettings &s, const QString &file, QString *error, JobControl *job);

    QSqlDatabase m_db;
    QString m_error;
};
