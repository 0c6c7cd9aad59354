#include "import/csvreader.h"

#include "import/sheetbuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace CsvReader {

QString decode(const QByteArray &bytes, TextEncoding encoding, bool *clean)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
        if (encoding == TextEncoding::Guess)
            encoding = TextEncoding::Utf8;
    }
    if (encoding != TextEncoding::Gbk) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(body);
        if (!utf8.hasError() || encoding == TextEncoding::Utf8) {
            if (clean)
                *clean = !utf8.hasError();
            return text;
        }
    }
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    QString text = gbk.decode(body);
    if (clean)
        *clean = !gbk.hasError() && !text.contains(QChar::ReplacementCharacter);
    return text;
}

QString unknownEncodingText(int line)
{
    return QStringLiteral("第%1行有无法识别的字符：文件既不是UTF-8也不是GBK编码，或者编码有误。"
                          "请选择文件的编码（GBK或UTF-8）后重新读取，或把文件另存为UTF-8编码后再导入")
        .arg(line);
}

namespace {

// Hands each non-empty field to `take` (row, column, cell) as it is found, so
// that a large file is never held twice; stops when `take` says so. Returns
// the number of rows.
template<typename Take>
int scan(const QString &text, Take take)
{
    int row = 0;
    int column = 0;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    bool going = true;
    auto endField = [&] {
        if (!field.isEmpty())
            going = take(row, column, SheetCell{SheetCell::Text, field});
        field.clear();
        fieldStarted = false;
        ++column;
    };
    auto endRow = [&] {
        endField();
        ++row;
        column = 0;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && going; ++i) {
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
    if (going && (fieldStarted || !field.isEmpty() || column > 0))
        endRow();
    return row;
}

} // namespace

QList<QList<SheetCell>> parse(const QString &text)
{
    QList<QList<SheetCell>> rows;
    const int count = scan(text, [&rows](int row, int column, SheetCell cell) {
        if (rows.size() <= row)
            rows.resize(row + 1);
        QList<SheetCell> &cells = rows[row];
        if (cells.size() <= column)
            cells.resize(column + 1);
        cells[column] = std::move(cell);
        return true;
    });
    rows.resize(count);
    return rows;
}

bool read(const QString &path, QList<SheetTable> *sheets, QString *error, TextEncoding encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.size() > ImportLimits::MaxFileBytes) {
        if (error)
            *error = ImportLimits::fileTooLarge();
        return false;
    }
    bool clean = true;
    const QString text = decode(file.readAll(), encoding, &clean);
    if (!clean && encoding == TextEncoding::Guess) {
        if (error) {
            const qsizetype bad = text.indexOf(QChar::ReplacementCharacter);
            *error = unknownEncodingText(int(QStringView(text).left(std::max<qsizetype>(bad, 0)).count(u'\n')) + 1);
        }
        return false;
    }
    SheetBuilder builder(QFileInfo(path).completeBaseName());
    scan(text, [&builder](int row, int column, const SheetCell &cell) { return builder.add(row, column, cell); });
    SheetTable table;
    if (!builder.finish(&table)) {
        if (error)
            *error = builder.error();
        return false;
    }
    sheets->append(std::move(table));
    return true;
}

} // namespace CsvReader
