#include "import/sheetbook.h"

#include "import/csvreader.h"
#include "import/xlsreader.h"
#include "import/xlsxreader.h"

#include <QFileInfo>

bool SheetBook::load(const QString &path, QString *error)
{
    m_sheets.clear();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        if (error)
            *error = QStringLiteral("文件不存在");
        return false;
    }
    const QString suffix = info.suffix().toLower();
    QString why;
    bool ok = false;
    if (suffix == u"xlsx" || suffix == u"xlsm")
        ok = XlsxReader::read(path, &m_sheets, &why);
    else if (suffix == u"csv" || suffix == u"txt")
        ok = CsvReader::read(path, &m_sheets, &why);
    else
        ok = XlsReader::read(path, &m_sheets, &why);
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

SheetTable SheetBook::makeTable(const QString &name, QList<QList<SheetCell>> rows)
{
    auto emptyRow = [](const QList<SheetCell> &row) {
        return std::all_of(row.begin(), row.end(), [](const SheetCell &c) { return c.isEmpty(); });
    };
    while (!rows.isEmpty() && emptyRow(rows.last()))
        rows.removeLast();

    SheetTable table;
    table.name = name;
    if (rows.isEmpty())
        return table;
    qsizetype width = 0;
    for (const QList<SheetCell> &row : rows)
        width = std::max(width, row.size());
    // Columns without a header and without any value at the right are no columns.
    auto columnEmpty = [&rows](qsizetype c) {
        return std::all_of(rows.begin(), rows.end(),
                           [c](const QList<SheetCell> &row) { return c >= row.size() || row.at(c).isEmpty(); });
    };
    while (width > 0 && columnEmpty(width - 1))
        --width;

    QList<SheetCell> header = rows.takeFirst();
    header.resize(width);
    for (qsizetype c = 0; c < width; ++c) {
        const QString text = header.at(c).text.trimmed();
        table.headers << (text.isEmpty() ? columnLetters(int(c)) : text);
    }
    for (QList<SheetCell> &row : rows) {
        row.resize(width);
        for (SheetCell &cell : row) {
            if (cell.kind == SheetCell::Text)
                cell.text = cell.text.trimmed();
            if (cell.text.isEmpty())
                cell.kind = SheetCell::Empty;
        }
    }
    table.rows = std::move(rows);
    return table;
}
