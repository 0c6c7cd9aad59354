#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The backup the operator asks for: a consistent copy of the database in use
// (see AutoBackup::copyTo) into "dp" + yyyyMMdd + ".back" in the backup
// folder, asking before it replaces the day's backup.
class DataBackup
{
public:
    enum class Outcome {
        Made,
        Stopped,   // the operator said no, or the folder could not be had; the message is given
        Failed,    // "数据备份失败！" is given
        Cancelled, // the operator stopped the copy; no file was left
    };

    // Makes the copy into the target; false with *error when it failed or was
    // cancelled (then cancelled() of the copier's job is true). The windows
    // run AutoBackup::copy on a thread of their own through it; empty copies
    // here and now.
    struct Copier {
        std::function<bool(const QString &target, QString *error)> copy;
        std::function<bool()> cancelled;
    };

    // The folder check shared by the backup, the backup settings and the
    // company information: an existing folder will do; else, after a yes to the
    // question, it is made with all missing parents. The failure message has
    // a blank before "创建失败" for the backup and none for the settings.
    // A relative folder is taken below the program folder.
    static bool EnsureFolder(const QString &dir, bool blankBeforeFailure);

    // Folder check on the trimmed folder, the replace question, the copy.
    // *file receives the backup's path.
    static Outcome Make(const QSqlDatabase &db, const QString &folder, const QDate &today, QString *file = nullptr,
                        QString *error = nullptr, const Copier &copier = {});

    // The copy made before a step that destroys data, under a name of its own,
    // dp{yyyyMMdd-HHmmss}-{purpose}.back, so that it never replaces the day's
    // backup nor an earlier copy. Folder check as for Make; no question.
    static Outcome MakeBefore(const QSqlDatabase &db, const QString &folder, const QString &purpose,
                              const QDateTime &at, QString *file = nullptr, QString *error = nullptr,
                              const Copier &copier = {});
    // A path in folder named as above that no file holds yet.
    static QString FreePath(const QString &folder, const QString &purpose, const QDateTime &at);
};
