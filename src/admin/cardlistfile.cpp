#include "admin/cardlistfile.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace CardListFile {

QString line(const Entry &entry)
{
    return entry.name + QStringLiteral("    ") + entry.mobile;
}

bool write(const QString &path, const QList<Entry> &entries, const std::function<void(int row)> &progress,
           QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QStringEncoder gbk("GBK");
    for (int i = 0; i < entries.size(); ++i) {
        const QString text = line(entries.at(i));
        if (!text.trimmed().isEmpty()) {
            const QByteArray bytes = gbk.encode(text + QStringLiteral("\r\n"));
            if (file.write(bytes) != bytes.size())
                break;
        }
        if (progress)
            progress(i + 1);
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace CardListFile
