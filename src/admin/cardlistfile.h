#pragma once

#include <QList>
#include <QString>
#include <functional>

// The text list of names and mobile numbers ("导出员工工资卡号"): one line per
// employee, name, four blanks, mobile number, in GB18030 (GBK's superset) with CR LF; lines blank
// after trimming are left out. The file is written under a temporary name and
// renamed when complete, so a failure never leaves half a list under the name.
namespace CardListFile {

struct Entry {
    QString name;
    QString mobile;
};

QString line(const Entry &entry);   // without the line end

// `progress` is called with the 1-based row number after each row. False,
// with the reason, when the file cannot be written.
bool write(const QString &path, const QList<Entry> &entries, const std::function<void(int row)> &progress = {},
           QString *error = nullptr);

} // namespace CardListFile
