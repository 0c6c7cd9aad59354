#include "widgets/filedialogs.h"

#include <QFileDialog>

namespace {
OpenFileHandler &handler()
{
    static OpenFileHandler h;
    return h;
}
} // namespace

QString PickOpenFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (const OpenFileHandler &h = handler())
        return h(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler h)
{
    OpenFileHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

namespace {
SaveFileHandler &saveHandler()
{
    static SaveFileHandler h;
    return h;
}
} // namespace

QString PickSaveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter, int *filterIndex)
{
    if (const SaveFileHandler &h = saveHandler())
        return h(parent, caption, dir, filter, filterIndex);
    QString selected;
    const QString file = QFileDialog::getSaveFileName(parent, caption, dir, filter, &selected);
    if (filterIndex)
        *filterIndex = int(filter.split(QStringLiteral(";;")).indexOf(selected)) + 1;
    return file;
}

SaveFileHandler SetSaveFileHandler(SaveFileHandler h)
{
    SaveFileHandler previous = std::move(saveHandler());
    saveHandler() = std::move(h);
    return previous;
}
