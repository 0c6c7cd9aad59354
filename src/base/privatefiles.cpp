#include "base/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

bool restrict(const QString &file)
{
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool makeFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return true;
    // Missing levels from the top down, each made private as it is made:
    // mkpath would leave the parents it makes readable by others.
    QStringList missing;
    for (QString at = absolute; !at.isEmpty() && !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString &level : std::as_const(missing)) {
        if (!QDir().mkdir(level, owner) && !QFileInfo(level).isDir())
            return false;
        QFile::setPermissions(level, owner);
    }
    return QFileInfo(absolute).isDir();
}

bool prepare(const QString &file)
{
    const QFileInfo info(file);
    if (info.exists())
        return !info.isDir() && restrict(file);
    return createEmpty(file);
}

bool createEmpty(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    f.close();
    return restrict(file);
}

} // namespace PrivateFiles
