#include "import/csvreader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace CsvReader {

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GBK");
    return gbk.isValid() ? QString(gbk.decode(bytes)) : text;
}

QList<QList<SheetCell>> parse(const QString &text)
{
    QList<QList<SheetCell>> rows;
    QList<SheetCell> row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        SheetCell cell;
        cell.text = field;
        cell.kind = field.isEmpty() ? SheetCell::Empty : SheetCell::Text;
        row.append(cell);
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        // A line with nothing at all is an empty row, not a row of one empty cell.
        if (row.size() == 1 && row.first().kind == SheetCell::Empty)
            row.clear();
        rows.append(row);
        row.clear();
    };
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

bool read(const QString &path, QList<SheetTable> *sheets, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    sheets->append(SheetBook::makeTable(QFileInfo(path).completeBaseName(), parse(decode(file.readAll()))));
    return true;
}

} // namespace CsvReader
