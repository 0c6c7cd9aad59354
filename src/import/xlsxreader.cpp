#include "import/xlsxreader.h"

#include "import/cellformat.h"
#include "import/sheetbuilder.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>
#include <unzip.h>

namespace XlsxReader {

namespace {

// The strings of a workbook take memory in proportion to their text; a
// smaller cap than a sheet's keeps them within bounds.
constexpr qint64 MaxStringsBytes = ImportLimits::MaxPartBytes / 2;

// QXmlStreamReader holds a whole token (a text, a tag with its attributes)
// in memory; no cell of a spreadsheet needs more than this between two '<'.
constexpr qint64 MaxTokenBytes = 1024 * 1024;

// The open entry of a zip as a sequential device, so that QXmlStreamReader
// pulls the part as it inflates it: a part is never held whole, and reading
// stops once `limit` bytes have come out of it (a zip bomb ends there) or a
// token grows beyond MaxTokenBytes.
class PartDevice : public QIODevice
{
public:
    PartDevice(unzFile zip, qint64 limit) : m_zip(zip), m_limit(limit) {}

    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    bool tokenTooLong() const { return m_tokenTooLong; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_overLimit || m_failed || m_tokenTooLong)
            return -1;
        const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_failed = true;
            return -1;
        }
        m_total += n;
        if (m_total > m_limit) {
            m_overLimit = true;
            return -1;
        }
        for (int i = 0; i < n; ++i) {
            if (data[i] == '<')
                m_token = 0;
            else if (++m_token > MaxTokenBytes) {
                m_tokenTooLong = true;
                return -1;
            }
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    qint64 m_limit;
    qint64 m_total = 0;
    qint64 m_token = 0;
    bool m_overLimit = false;
    bool m_tokenTooLong = false;
    bool m_failed = false;
};

// One zip archive whose parts are read as XML streams.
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
    bool has(const QString &name) const { return m_zip && unzLocateFile(m_zip, name.toUtf8().constData(), 2) == UNZ_OK; }

    // Runs `read` over the part as an XML stream. `read` returns an empty text,
    // or why it stopped. False, with the reason, when the part is missing,
    // damaged, not XML, or inflates beyond `limit`.
    bool parse(const QString &name, qint64 limit, const std::function<QString(QXmlStreamReader &)> &read,
               QString *error) const
    {
        if (!has(name) || unzOpenCurrentFile(m_zip) != UNZ_OK) {
            *error = QStringLiteral("文件中缺少“%1”").arg(name);
            return false;
        }
        // The size the zip declares bounds what minizip inflates; refusing it
        // here spares inflating a bomb at all.
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > quint64(limit)) {
            unzCloseCurrentFile(m_zip);
            *error = ImportLimits::partTooLarge(name, limit);
            return false;
        }
        PartDevice device(m_zip, limit);
        device.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&device);
        const QString stopped = read(xml);
        const bool crcFailed = unzCloseCurrentFile(m_zip) == UNZ_CRCERROR;
        if (device.overLimit())
            *error = ImportLimits::partTooLarge(name, limit);
        else if (device.tokenTooLong())
            *error = QStringLiteral("“%1”中有超过%2MB的单元格或标记，超出了导入的上限").arg(name).arg(MaxTokenBytes / (1024 * 1024));
        else if (device.failed() || crcFailed)
            *error = QStringLiteral("文件已损坏：“%1”无法解压").arg(name);
        else if (!stopped.isEmpty())
            *error = stopped;
        else if (xml.hasError())
            *error = QStringLiteral("“%1”无法读取：%2（第%3行）").arg(name, xml.errorString()).arg(xml.lineNumber());
        else
            return true;
        return false;
    }

private:
    unzFile m_zip;
};

struct Relationship {
    QString type;     // the last segment of its type URI: "officeDocument", "worksheet", ...
    QString target;   // the part it points to, from the package's root
};

// A relationship's target as a part name: relative to the folder of the
// part the relationships belong to, "/" meaning the package's root, with
// "." and ".." resolved and percent escapes decoded.
QString resolvePart(const QString &folder, const QString &target)
{
    QString path = QUrl::fromPercentEncoding(target.toUtf8());
    path = path.startsWith(u'/') ? path.mid(1) : folder + path;
    QStringList parts;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (segment != u".") {
            parts << segment;
        }
    }
    return parts.join(u'/');
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The relationships of a part by their id; empty when the part has none.
QHash<QString, Relationship> relationships(const Archive &zip, const QString &part, QString *error)
{
    QHash<QString, Relationship> rels;
    const QString folder = folderOf(part);
    const QString relsPart = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    if (!zip.has(relsPart))
        return rels;
    zip.parse(relsPart, ImportLimits::MaxPartBytes / 16, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        {a.value(QLatin1String("Type")).toString().section(u'/', -1),
                         resolvePart(folder, a.value(QLatin1String("Target")).toString())});
        }
        return QString();
    }, error);
    return rels;
}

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

// "BC12" -> column 54 (0-based); -1 when it has no letters.
int columnOfReference(QStringView ref)
{
    int column = 0;
    int letters = 0;
    for (QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        if (++letters > 3)
            return -1;
        column = column * 26 + (u - u'A' + 1);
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
    bool hasValue = false;
    bool hasFormula = false;
    QString inlineText;
    bool hasInline = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v") {
            value = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == u"is") {
            inlineText = readStringItem(xml);
            hasInline = true;
        } else {
            hasFormula = hasFormula || xml.name() == u"f";
            xml.skipCurrentElement();
        }
    }
    SheetCell cell;
    // A formula saved without its result (some writers leave the computing
    // to the spreadsheet): there is nothing to read, and that must show.
    if (hasFormula && !hasValue && !hasInline)
        return SheetCell::formula();
    if (type == u"s") {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        if (ok && index >= 0 && index < book.shared.size())
            cell.text = book.shared.at(index);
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
            cell.kind = cell.text.isEmpty() ? SheetCell::Text : SheetCell::Number;
            if (cell.text.isEmpty())
                cell.text = value;   // not finite: the operator sees what the file says
        }
    }
    if (cell.text.isEmpty())
        cell.kind = SheetCell::Empty;
    return cell;
}

// Streams the cells of a sheet into the builder; the reason when a limit stops it.
QString readRows(QXmlStreamReader &xml, const Book &book, SheetBuilder &builder)
{
    int nextRow = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"row")
            continue;
        const int number = xml.attributes().value(QLatin1String("r")).toInt();
        const int row = number > 0 ? number - 1 : nextRow;
        nextRow = row + 1;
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
            if (column <= 16383 && !builder.add(row, column, cell))
                return builder.error();
        }
    }
    return {};
}

} // namespace

bool read(const QString &path, QList<SheetTable> *sheets, QString *error)
{
    Archive zip(path);
    if (!zip.isOpen()) {
        *error = QStringLiteral("文件已损坏，不是可读的.xlsx文件");
        return false;
    }
    // The workbook is found through the package's relationships, wherever it lies.
    QString workbookPart;
    for (const Relationship &r : relationships(zip, QString(), error)) {
        if (r.type == u"officeDocument")
            workbookPart = r.target;
    }
    if (workbookPart.isEmpty() || !zip.has(workbookPart))
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.has(workbookPart)) {
        *error = QStringLiteral("文件中没有工作簿，不是可读的.xlsx文件");
        return false;
    }
    error->clear();
    const QHash<QString, Relationship> parts = relationships(zip, workbookPart, error);
    if (!error->isEmpty())
        return false;

    Book book;
    struct SheetRef {
        QString name;
        QString part;
    };
    QList<SheetRef> refs;
    const bool readWorkbook = zip.parse(workbookPart, ImportLimits::MaxPartBytes / 16, [&](QXmlStreamReader &xml) {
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
                const Relationship r = parts.value(id);
                if (r.type == u"worksheet")
                    refs.append({xml.attributes().value(QLatin1String("name")).toString(), r.target});
            }
        }
        return QString();
    }, error);
    if (!readWorkbook)
        return false;

    for (const Relationship &r : parts) {
        if (r.type == u"sharedStrings" && zip.has(r.target)) {
            const bool ok = zip.parse(r.target, MaxStringsBytes, [&](QXmlStreamReader &xml) {
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"si") {
                        if (book.shared.size() >= ImportLimits::MaxCells)
                            return QStringLiteral("文件中的字符串超过了%1万个，超出了导入的上限")
                                .arg(ImportLimits::MaxCells / 10000);
                        book.shared.append(readStringItem(xml));
                    }
                }
                return QString();
            }, error);
            if (!ok)
                return false;
        } else if (r.type == u"styles" && zip.has(r.target)) {
            QHash<int, QString> codes;
            const bool ok = zip.parse(r.target, ImportLimits::MaxPartBytes / 16, [&](QXmlStreamReader &xml) {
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
                            book.dateStyle.append(CellFormat::isDateFormat(id, codes.value(id)));
                        }
                    } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                        inCellXfs = false;
                    }
                }
                return QString();
            }, error);
            if (!ok)
                return false;
        }
    }

    for (const SheetRef &ref : refs) {
        if (!zip.has(ref.part))
            continue;   // a missing part: no rows to offer
        SheetBuilder builder(ref.name);
        QString why;
        if (!zip.parse(ref.part, ImportLimits::MaxPartBytes, [&](QXmlStreamReader &xml) { return readRows(xml, book, builder); },
                       &why)) {
            *error = QStringLiteral("工作表“%1”无法读取：%2").arg(ref.name, why);
            sheets->clear();
            return false;
        }
        SheetTable table;
        if (!builder.finish(&table)) {
            *error = builder.error();
            sheets->clear();
            return false;
        }
        sheets->append(std::move(table));
    }
    return true;
}

} // namespace XlsxReader
