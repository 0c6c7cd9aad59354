#include "admin/databackup.h"

#include "base/apppaths.h"
#include "base/privatefiles.h"
#include "base/showmess.h"
#include "db/audittrail.h"
#include "db/autobackup.h"

#include <QDir>
#include <QFileInfo>

bool DataBackup::EnsureFolder(const QString &dir, bool blankBeforeFailure)
{
    const QString absolute = AppPaths::absoluteFolder(dir.trimmed());
    if (!dir.trimmed().isEmpty() && QFileInfo(absolute).isDir())
        return true;
    if (ShowMess(QStringLiteral("当前目录") + dir + QStringLiteral(" 不存在，是否创建！"), MessQuestion) != MessYes)
        return false;
    // An empty name is no folder: it is refused, not taken as the working folder.
    if (dir.trimmed().isEmpty() || !PrivateFiles::makeFolder(absolute)) {
        ShowMess(QStringLiteral("目录") + dir + (blankBeforeFailure ? QStringLiteral(" ") : QString())
                     + QStringLiteral("创建失败,请检测路径是否合法!"),
                 MessError);
        return false;
    }
    return true;
}

namespace {

DataBackup::Outcome copyInto(const QSqlDatabase &db, const QString &target, QString *error, const DataBackup::Copier &copier)
{
    const bool ok = copier.copy ? copier.copy(target, error) : AutoBackup(db).copyTo(target, error);
    if (ok) {
        AuditTrail::event(db, AuditTrail::Backup, QDir::toNativeSeparators(target));
        return DataBackup::Outcome::Made;
    }
    if (copier.cancelled && copier.cancelled())
        return DataBackup::Outcome::Cancelled;
    ShowMess(QStringLiteral("数据备份失败！"), MessError);
    return DataBackup::Outcome::Failed;
}

} // namespace

DataBackup::Outcome DataBackup::Make(const QSqlDatabase &db, const QString &folder, const QDate &today, QString *file,
                                     QString *error, const Copier &copier)
{
    const QString dir = folder.trimmed();
    if (!EnsureFolder(dir, true))
        return Outcome::Stopped;
    const QString target = AutoBackup::targetPath(AppPaths::absoluteFolder(dir), today);
    if (file)
        *file = target;
    if (QFileInfo::exists(target)
        && ShowMess(QStringLiteral("备份文件 \"") + QDir::toNativeSeparators(target) + QStringLiteral("\" 已经存在，\n")
                        + QStringLiteral("真的要复盖当前备份吗？"),
                    MessQuestion | MessDefaultNo)
               != MessYes)
        return Outcome::Stopped;
    return copyInto(db, target, error, copier);
}

QString DataBackup::FreePath(const QString &folder, const QString &purpose, const QDateTime &at)
{
    const QString first = QDir(folder).filePath(QStringLiteral("dp") + at.toString(QStringLiteral("yyyyMMdd-HHmmss"))
                                                + u'-' + purpose + QStringLiteral(".back"));
    QString file = first;
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = first.chopped(5) + QStringLiteral("-%1.back").arg(n);
    return file;
}

DataBackup::Outcome DataBackup::MakeBefore(const QSqlDatabase &db, const QString &folder, const QString &purpose,
                                           const QDateTime &at, QString *file, QString *error, const Copier &copier)
{
    const QString dir = folder.trimmed();
    if (!EnsureFolder(dir, true))
        return Outcome::Stopped;
    const QString target = FreePath(AppPaths::absoluteFolder(dir), purpose, at);
    if (file)
        *file = target;
    return copyInto(db, target, error, copier);
}
