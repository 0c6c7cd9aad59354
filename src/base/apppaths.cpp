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

QString reportDir()
{
    return installed() ? userFolder(QStandardPaths::AppDataLocation) + QStringLiteral("Qr/")
                       : programDir() + QStringLiteral("Qr/");
}

bool prepareReportDir()
{
    if (!installed())
        return true;
    const QString from = resourceDir() + QStringLiteral("Qr/");
    const QString to = reportDir();
    bool ok = true;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (QFileInfo::exists(target))
            continue;
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(source, target) && ok;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return ok;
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
