#include "base/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}

QString &overrideUserReportDir()
{
    static QString dir;
    return dir;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

bool writable(const QString &dir)
{
    const QFileInfo info(dir);
    return info.isDir() && info.isWritable();
}

QString userFolder(QStandardPaths::StandardLocation where)
{
    return withSlash(QStandardPaths::writableLocation(where));
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return withSlash(QCoreApplication::applicationDirPath());
}

void setProgramDir(const QString &dir)
{
    overrideDir() = dir.isEmpty() ? QString() : withSlash(QDir::cleanPath(dir));
}

bool installed()
{
    if (!overrideDir().isEmpty())
        return false;
    const QString dir = programDir();
    return !QFileInfo::exists(dir + QStringLiteral("Qr")) && QFileInfo::exists(dir + QStringLiteral("../share/qarvel-hr/Qr"));
}

QString resourceDir()
{
    return installed() ? withSlash(QDir::cleanPath(programDir() + QStringLiteral("../share/qarvel-hr"))) : programDir();
}

QString shippedReportDir()
{
    return resourceDir() + QStringLiteral("Qr/");
}

QString reportDir()
{
    if (!overrideUserReportDir().isEmpty())
        return overrideUserReportDir();
    return installed() ? userFolder(QStandardPaths::AppDataLocation) + QStringLiteral("Qr/") : shippedReportDir();
}

void setUserReportDir(const QString &dir)
{
    overrideUserReportDir() = dir.isEmpty() ? QString() : withSlash(QDir::cleanPath(dir));
}

QString reportFile(const QString &relative)
{
    const QString user = reportDir() + relative;
    if (QFileInfo::exists(user))
        return user;
    return shippedReportDir() + relative;
}

bool hasUserReport(const QString &relative)
{
    // Run from the build folder the user's folder is the shipped one: nothing to tell apart.
    if (QDir(reportDir()) == QDir(shippedReportDir()))
        return false;
    return QFileInfo::exists(reportDir() + relative);
}

bool removeUserReport(const QString &relative)
{
    if (!hasUserReport(relative))
        return true;
    return QFile::remove(reportDir() + relative);
}

int dropUnchangedUserReports()
{
    const QString user = reportDir();
    const QString shipped = shippedReportDir();
    if (QDir(user) == QDir(shipped))
        return 0;
    int dropped = 0;
    QDirIterator it(user, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString own = it.next();
        QFile mine(own);
        QFile theirs(shipped + own.mid(user.size()));
        if (!theirs.open(QIODevice::ReadOnly) || !mine.open(QIODevice::ReadOnly) || mine.size() != theirs.size())
            continue;
        const bool same = mine.readAll() == theirs.readAll();
        mine.close();
        if (same && QFile::remove(own))
            ++dropped;
    }
    return dropped;
}

QString configFile()
{
    const QString dir = programDir();
    if (installed())
        return userFolder(QStandardPaths::AppConfigLocation) + QStringLiteral("config.ini");
    if (writable(dir) || QFileInfo::exists(dir + QStringLiteral("config.ini")))
        return dir + QStringLiteral("config.ini");
    return userFolder(QStandardPaths::AppConfigLocation) + QStringLiteral("config.ini");
}

QString defaultDataFolder()
{
    const QString dir = programDir();
    const QString data = dir + QStringLiteral("data/");
    if (!installed() && (writable(dir) || writable(data)))
        return data;
    return userFolder(QStandardPaths::AppDataLocation) + QStringLiteral("data/");
}

QString absoluteFolder(const QString &folder)
{
    if (folder.isEmpty() || QDir::isAbsolutePath(folder))
        return folder;
    const bool slash = folder.endsWith(u'/') || folder.endsWith(u'\\');
    const QString abs = QDir::cleanPath(programDir() + folder);
    return slash ? withSlash(abs) : abs;
}

QString folderOf(const QString &filePath)
{
    return withSlash(QFileInfo(filePath).absolutePath());
}

} // namespace AppPaths
