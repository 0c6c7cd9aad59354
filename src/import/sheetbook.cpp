#include "import/sheetbook.h"

#include "import/csvreader.h"
#include "import/sheetbuilder.h"
#include "import/xlsreader.h"
#include "import/xlsxreader.h"

#include <QFile>
#include <QFileInfo>

bool SheetBook::load(const QString &path, QString *error, TextEncoding encoding)
{
    m_sheets.clear();
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("文件不存在");
        return false;
    }
    const QByteArray head = file.read(8);
    file.close();
    const QString suffix = info.suffix().toLower();
    QString why;
    bool ok = false;
    if (head.startsWith("PK\x03\x04"))
        ok = XlsxReader::read(path, &m_sheets, &why);
    else if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        ok = XlsReader::read(path, &m_sheets, &why);
    else if (XlsReader::isEarlyBiff(head))
        why = XlsReader::earlyFormatText();
    else if (suffix == u"csv" || suffix == u"txt")
        ok = CsvReader::read(path, &m_sheets, &why, encoding);
    else
        why = QStringLiteral("文件不是Excel（.xls、.xlsx）或CSV格式");
    if (ok && m_sheets.isEmpty()) {
        ok = false;
        why = QStringLiteral("文件中没有工作表");
    }
    if (!ok) {
        m_sheets.clear();
        if (error)
            *error = why;
    }
    return ok;
}

QStringList SheetBook::sheetNames() const
{
    QStringList names;
    for (const SheetTable &s : m_sheets)
        names << s.name;
    return names;
}

const SheetTable *SheetBook::sheet(const QString &name) const
{
    for (const SheetTable &s : m_sheets) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

QString SheetBook::columnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString SheetTable::columnLetters(int column) const
{
    return SheetBook::columnLetters(columns.value(column, column));
}

SheetTable SheetBook::makeTable(const QString &name, QList<QList<SheetCell>> rows)
{
    SheetBuilder builder(name);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            builder.add(r, c, rows.at(r).at(c));
    }
    SheetTable table;
    builder.finish(&table);
    return table;
}
