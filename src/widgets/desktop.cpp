#include "widgets/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Desktop {

namespace {
OpenHandler &openHandler()
{
    static OpenHandler h;
    return h;
}

StartHandler &startHandler()
{
    static StartHandler h;
    return h;
}
// Whether the desktop has a program for the file's type. xdg-open starts in
// the background and reports success even when it then finds nothing to open
// the file with, so the question is asked before: the user is told where the
// file is instead of seeing nothing happen.
bool hasProgramFor(const QString &file, const QString &xdgMime)
{
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool open(const QString &pathOrUrl)
{
    if (const OpenHandler &h = openHandler())
        return h(pathOrUrl);
    if (!QFileInfo(pathOrUrl).isAbsolute())
        return QDesktopServices::openUrl(QUrl(pathOrUrl));
    if (!QFileInfo(pathOrUrl).isFile())
        return false;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgOpen.isEmpty() || xdgMime.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(pathOrUrl));
    return hasProgramFor(pathOrUrl, xdgMime) && QProcess::startDetached(xdgOpen, {pathOrUrl});
}

bool startFirst(const QStringList &candidates, const QStringList &arguments)
{
    for (const QString &program : candidates) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty())
            continue;
        if (const StartHandler &h = startHandler())
            return h(found, arguments);
        return QProcess::startDetached(found, arguments);
    }
    return false;
}

QStringList calculators()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
            QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList textEditors()
{
    return {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kwrite"), QStringLiteral("kate"),
            QStringLiteral("mousepad"), QStringLiteral("pluma"), QStringLiteral("xed"), QStringLiteral("featherpad"),
            QStringLiteral("leafpad")};
}

OpenHandler setOpenHandler(OpenHandler handler)
{
    OpenHandler previous = std::move(openHandler());
    openHandler() = std::move(handler);
    return previous;
}

StartHandler setStartHandler(StartHandler handler)
{
    StartHandler previous = std::move(startHandler());
    startHandler() = std::move(handler);
    return previous;
}

} // namespace Desktop
