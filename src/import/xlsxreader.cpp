#include "import/xlsxreader.h"

#include "import/cellformat.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <unzip.h>

namespace XlsxReader {

namespace {

// One zip archive; parts are read whole (an import sheet is small).
class Archive
{
public:
    explicit Archive(const QString &path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Archive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // The part's bytes; `found` false when there is no such part.
    QByteArray part(const QString &name, bool *found = nullptr) const
    {
        if (found)
            *found = false;
        if (!m_zip || unzLocateFile(m_zip, name.toUtf8().constData(), 2) != UNZ_OK)
            return {};
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return {};
        QByteArray data;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        const bool complete = n == 0;
        unzCloseCurrentFile(m_zip);
        if (found)
            *found = complete;
        return complete ? data : QByteArray();
    }

private:
    unzFile m_zip;
};

// The text of an <si> or <is> element: its <t> runs, phonetic runs (<rPh>) left out.
QString readStringItem(QXmlStreamReader &xml)
{
    QString text;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray &data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(readStringItem(xml));
    }
    return strings;
}

// For each cell style (index into cellXfs): does it show a date?
QList<bool> dateStyles(const QByteArray &data)
{
    QHash<int, QString> codes;
    QList<bool> styles;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                styles.append(CellFormat::isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return styles;
}

// "BC12" -> column 54 (0-based); -1 when it has no letters.
int columnOfReference(QStringView ref)
{
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        ++letters;
    }
    return letters ? column - 1 : -1;
}

struct Book {
    QStringList shared;
    QList<bool> dateStyle;
    bool system1904 = false;
};

SheetCell readCell(QXmlStreamReader &xml, const Book &book)
{
    const QString type = xml.attributes().value(QLatin1String("t")).toString();
    const int style = xml.attributes().value(QLatin1String("s")).toInt();
    QString value;
    QString inlineText;
    bool hasInline = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            value = xml.readElementText();
        } else if (xml.name() == u"is") {
            inlineText = readStringItem(xml);
            hasInline = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    SheetCell cell;
    if (type == u"s") {
        const int index = value.toInt();
        cell.text = index >= 0 && index < book.shared.size() ? book.shared.at(index) : QString();
        cell.kind = SheetCell::Text;
    } else if (type == u"inlineStr") {
        cell.text = hasInline ? inlineText : value;
        cell.kind = SheetCell::Text;
    } else if (type == u"str") {
        cell.text = value;
        cell.kind = SheetCell::Text;
    } else if (type == u"b") {
        cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        cell.kind = value.isEmpty() ? SheetCell::Empty : SheetCell::Boolean;
    } else if (type == u"e") {
        cell.text = value;
        cell.kind = SheetCell::Text;
    } else if (type == u"d") {
        // ISO 8601 date cells (written by some tools instead of serials).
        cell.text = value.left(10);
        cell.kind = SheetCell::Date;
    } else if (!value.isEmpty()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        const bool isDate = style >= 0 && style < book.dateStyle.size() && book.dateStyle.at(style);
        if (!ok) {
            cell.text = value;
            cell.kind = SheetCell::Text;
        } else if (isDate && CellFormat::serialToDate(number, book.system1904).isValid()) {
            cell.text = CellFormat::serialToDate(number, book.system1904).toString(QStringLiteral("yyyy-MM-dd"));
            cell.kind = SheetCell::Date;
        } else {
            cell.text = CellFormat::numberText(number);
            cell.kind = SheetCell::Number;
        }
    }
    if (cell.text.isEmpty())
        cell.kind = SheetCell::Empty;
    return cell;
}

QList<QList<SheetCell>> readRows(const QByteArray &data, const Book &book, QString *error)
{
    QList<QList<SheetCell>> rows;
    QXmlStreamReader xml(data);
    int nextRow = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"row")
            continue;
        const int number = xml.attributes().value(QLatin1String("r")).toInt();
        const int rowIndex = number > 0 ? number - 1 : nextRow;
        nextRow = rowIndex + 1;
        if (rowIndex > 1048575)
            break;
        while (rows.size() <= rowIndex)
            rows.append(QList<SheetCell>());
        QList<SheetCell> &row = rows[rowIndex];
        int nextColumn = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const int ref = columnOfReference(xml.attributes().value(QLatin1String("r")));
            const int column = ref >= 0 ? ref : nextColumn;
            nextColumn = column + 1;
            const SheetCell cell = readCell(xml, book);
            if (column > 16383)
                continue;
            while (row.size() <= column)
                row.append(SheetCell());
            row[column] = cell;
        }
    }
    if (xml.hasError() && error)
        *error = xml.errorString();
    return rows;
}

// "worksheets/sheet1.xml" relative to xl/, or "/xl/worksheets/sheet1.xml".
QString partPath(const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    path.replace(QStringLiteral("/./"), QStringLiteral("/"));
    return path;
}

} // namespace

bool read(const QString &path, QList<SheetTable> *sheets, QString *error)
{
    Archive zip(path);
    bool found = false;
    const QByteArray workbook = zip.isOpen() ? zip.part(QStringLiteral("xl/workbook.xml"), &found) : QByteArray();
    if (!found) {
        if (error)
            *error = QStringLiteral("不是可读的xlsx文件");
        return false;
    }

    Book book;
    book.shared = sharedStrings(zip.part(QStringLiteral("xl/sharedStrings.xml")));
    book.dateStyle = dateStyles(zip.part(QStringLiteral("xl/styles.xml")));

    QHash<QString, QString> targets;   // relationship id -> part
    {
        QXmlStreamReader xml(zip.part(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               partPath(xml.attributes().value(QLatin1String("Target")).toString()));
        }
    }

    struct SheetRef {
        QString name;
        QString part;
    };
    QList<SheetRef> refs;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookPr") {
            const QStringView d = xml.attributes().value(QLatin1String("date1904"));
            book.system1904 = d == u"1" || d == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == u"id")   // r:id, whatever the prefix
                    id = a.value().toString();
            }
            refs.append(SheetRef{xml.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
        }
    }

    for (const SheetRef &ref : refs) {
        bool partFound = false;
        const QByteArray data = zip.part(ref.part, &partFound);
        if (!partFound)
            continue;   // a chart sheet or a missing part: no rows to offer
        QString why;
        QList<QList<SheetCell>> rows = readRows(data, book, &why);
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("工作表“%1”无法读取：%2").arg(ref.name, why);
            return false;
        }
        sheets->append(SheetBook::makeTable(ref.name, std::move(rows)));
    }
    return true;
}

} // namespace XlsxReader
