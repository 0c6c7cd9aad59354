#include "admin/cardlistfile.h"

#include "base/privatefiles.h"

#include <QFileInfo>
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
    // QSaveFile gives a new file the default mode but keeps an existing one's.
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!PrivateFiles::prepare(path) || !file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // GB18030 is GBK for every GBK character and also holds the rest
    // (王䶮, 𠮷祥), which GBK would turn into "?".
    QStringEncoder gbk("GB18030");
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
        if (!existed)
            QFile::remove(path);   // the empty file readied above
        return false;
    }
    return true;
}

} // namespace CardListFile
