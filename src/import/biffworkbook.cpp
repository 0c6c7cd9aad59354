#include "import/biffworkbook.h"

#include "import/cellformat.h"

#include <cstring>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 MaxSector = 0xFFFFFFFA;

quint32 le16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    return le16(b, at) | le16(b, at + 2) << 16;
}

double leDouble(const QByteArray &b, qsizetype at)
{
    quint64 bits = quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString damaged()
{
    return QStringLiteral("文件已损坏或不是Excel 97-2003文件");
}

// The compound file (OLE2) around the workbook: sectors chained by the FAT,
// small streams in the mini stream. Every chain is bounded, so a looped or
// truncated table ends the read instead of the program.
class CompoundFile
{
public:
    bool open(const QByteArray &file)
    {
        m_file = file;
        if (file.size() < 512 || !file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return false;
        const quint32 shift = le16(file, 0x1E);
        const quint32 miniShift = le16(file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sectorSize = 1 << shift;
        m_cutoff = le32(file, 0x38);
        const quint32 fatCount = le32(file, 0x2C);
        // The sectors holding the FAT: 109 in the header, the rest in a DIFAT chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(le32(file, 0x4C + 4 * i));
        quint32 difat = le32(file, 0x44);
        const qsizetype perSector = m_sectorSize / 4;
        for (qsizetype guard = 0; difat <= MaxSector && quint32(fatSectors.size()) < fatCount; ++guard) {
            if (guard > sectorCount())
                return false;
            const qsizetype at = offset(difat);
            for (qsizetype i = 0; i < perSector - 1 && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors.append(le32(file, at + 4 * i));
            difat = le32(file, at + 4 * (perSector - 1));
        }
        if (qsizetype(fatSectors.size()) > sectorCount() + 1)
            return false;
        for (quint32 s : fatSectors) {
            const qsizetype at = offset(s);
            if (s > MaxSector || at + m_sectorSize > file.size())
                return false;
            for (qsizetype i = 0; i < perSector; ++i)
                m_fat.append(le32(file, at + 4 * i));
        }
        bool ok = false;
        m_directory = chain(le32(file, 0x30), m_fat, m_sectorSize, m_file, -1, &ok);
        if (!ok || m_directory.size() < 128)
            return false;
        // The root entry holds the mini stream; the mini FAT is a chain of its own.
        m_miniStream = chain(le32(m_directory, 0x74), m_fat, m_sectorSize, m_file, qsizetype(le32(m_directory, 0x78)), &ok);
        if (!ok)
            return false;
        const QByteArray miniFat = chain(le32(file, 0x3C), m_fat, m_sectorSize, m_file, -1, &ok);
        if (!ok)
            return false;
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.append(le32(miniFat, i));
        return true;
    }

    // The stream of that name in the root storage (any letter case); `found`
    // false when there is none.
    QByteArray stream(const QString &name, bool *found, bool *ok) const
    {
        *found = false;
        *ok = true;
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const int bytes = int(le16(m_directory, at + 0x40));
            if (bytes < 2 || bytes > 64 || quint8(m_directory[at + 0x42]) != 2)
                continue;
            const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + at),
                                                     bytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            *found = true;
            const quint32 start = le32(m_directory, at + 0x74);
            const qsizetype size = qsizetype(le32(m_directory, at + 0x78));
            if (size < qsizetype(m_cutoff))
                return chain(start, m_miniFat, 64, m_miniStream, size, ok, true);
            return chain(start, m_fat, m_sectorSize, m_file, size, ok);
        }
        return {};
    }

private:
    qsizetype offset(quint32 sector) const { return (qsizetype(sector) + 1) * m_sectorSize; }
    qsizetype sectorCount() const { return m_file.size() / m_sectorSize; }

    // The bytes of a chain of sectors of `unit` bytes in `data`; `size` < 0
    // takes the whole chain.
    static QByteArray chain(quint32 start, const QList<quint32> &table, qsizetype unit, const QByteArray &data,
                            qsizetype size, bool *ok, bool mini = false)
    {
        *ok = true;
        QByteArray out;
        quint32 s = start;
        for (qsizetype guard = 0; s != EndOfChain && (size < 0 || out.size() < size); ++guard) {
            const qsizetype at = mini ? qsizetype(s) * unit : (qsizetype(s) + 1) * unit;
            if (s > MaxSector || s >= quint32(table.size()) || guard > table.size() || at + unit > data.size()) {
                // A chain that ends early or runs in a circle.
                *ok = size == 0;
                return {};
            }
            out.append(data.constData() + at, unit);
            s = table.at(s);
        }
        if (size >= 0) {
            if (out.size() < size) {
                *ok = false;
                return {};
            }
            out.truncate(size);
        }
        return out;
    }

    QByteArray m_file;
    qsizetype m_sectorSize = 512;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

struct Record {
    quint32 type = 0;
    QByteArray data;
};

// The records of a substream one by one.
class Records
{
public:
    Records(const QByteArray &stream, qsizetype offset) : m_stream(stream), m_at(offset) {}

    bool next(Record *r)
    {
        if (m_at < 0 || m_at + 4 > m_stream.size())
            return false;
        r->type = le16(m_stream, m_at);
        const qsizetype length = le16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            return false;
        r->data = m_stream.mid(m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The type of the next record without taking it; 0 at the end.
    quint32 peek() const { return m_at + 4 <= m_stream.size() ? le16(m_stream, m_at) : 0; }

private:
    const QByteArray &m_stream;
    qsizetype m_at;
};

// An XLUnicodeString's characters from `at` in `data` (after its count and
// flags); continues into CONTINUE records, each starting with a new flags byte.
QString unicodeChars(Records &records, QByteArray data, qsizetype at, quint32 count, quint8 flags)
{
    if (flags & 0x08)
        at += 2;   // rich text: the run count
    if (flags & 0x04)
        at += 4;   // phonetic data: its size
    QString text;
    bool wide = flags & 0x01;
    while (quint32(text.size()) < count) {
        if (at >= data.size()) {
            Record more;
            if (records.peek() != 0x003C || !records.next(&more) || more.data.isEmpty())
                break;
            data = more.data;
            wide = quint8(data[0]) & 0x01;
            at = 1;
            continue;
        }
        if (wide) {
            if (at + 2 > data.size())
                break;
            text += QChar(char16_t(le16(data, at)));
            at += 2;
        } else {
            text += QChar(char16_t(quint8(data[at])));
            at += 1;
        }
    }
    return text;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR!");
    }
}

} // namespace

bool BiffWorkbook::read(const QByteArray &file, QString *error)
{
    m_formulas.clear();
    m_formats.clear();
    m_xfFormat.clear();
    m_1904 = false;
    CompoundFile cf;
    if (!cf.open(file)) {
        *error = damaged();
        return false;
    }
    bool found = false;
    bool ok = false;
    const QByteArray workbook = cf.stream(QStringLiteral("Workbook"), &found, &ok);
    if (!found) {
        bool old = false;
        cf.stream(QStringLiteral("Book"), &old, &ok);
        bool encrypted = false;
        cf.stream(QStringLiteral("EncryptedPackage"), &encrypted, &ok);
        if (old)
            *error = QStringLiteral("这是Excel 5.0/95格式的文件，请用Excel或WPS另存为.xlsx后再导入");
        else if (encrypted)
            *error = QStringLiteral("文件有密码保护，请去掉密码后再导入");
        else
            *error = damaged();
        return false;
    }
    if (!ok) {
        *error = damaged();
        return false;
    }

    Records records(workbook, 0);
    Record r;
    if (!records.next(&r) || r.type != 0x0809) {
        *error = damaged();
        return false;
    }
    if (le16(r.data, 0) != 0x0600) {
        *error = QStringLiteral("这是Excel 5.0/95格式的文件，请用Excel或WPS另存为.xlsx后再导入");
        return false;
    }
    struct SheetRef {
        QString name;
        qsizetype offset;
    };
    QList<SheetRef> sheets;
    while (records.next(&r) && r.type != 0x000A) {
        switch (r.type) {
        case 0x002F:   // FILEPASS
            *error = QStringLiteral("文件有密码保护，请去掉密码后再导入");
            return false;
        case 0x0022:   // DATEMODE
            m_1904 = le16(r.data, 0) == 1;
            break;
        case 0x041E:   // FORMAT
            if (r.data.size() >= 5)
                m_formats.insert(int(le16(r.data, 0)), unicodeChars(records, r.data, 5, le16(r.data, 2), quint8(r.data[4])));
            break;
        case 0x00E0:   // XF
            m_xfFormat.append(int(le16(r.data, 2)));
            break;
        case 0x0085:   // BOUNDSHEET: only worksheets hold cells
            if (r.data.size() >= 8 && quint8(r.data[5]) == 0)
                sheets.append({unicodeChars(records, r.data, 8, quint8(r.data[6]), quint8(r.data[7])),
                               qsizetype(le32(r.data, 0))});
            break;
        default:
            break;
        }
    }
    for (const SheetRef &sheet : sheets) {
        QList<Cell> cells;
        if (!walkSheet(workbook, sheet.offset, &cells, error))
            return false;
        m_formulas.insert(sheet.name, cells);
    }
    return true;
}

SheetCell BiffWorkbook::numberCell(double value, int xf) const
{
    const int format = m_xfFormat.value(xf, 0);
    if (CellFormat::isDateFormat(format, m_formats.value(format))) {
        const QDate day = CellFormat::serialToDate(value, m_1904);
        if (day.isValid())
            return {SheetCell::Date, day.toString(QStringLiteral("yyyy-MM-dd"))};
    }
    const QString text = CellFormat::numberText(value);
    return text.isEmpty() ? SheetCell::formula() : SheetCell{SheetCell::Number, text};
}

bool BiffWorkbook::walkSheet(const QByteArray &stream, qsizetype offset, QList<Cell> *cells, QString *error) const
{
    Records records(stream, offset);
    Record r;
    if (!records.next(&r) || r.type != 0x0809) {
        *error = damaged();
        return false;
    }
    int depth = 1;   // charts and other substreams may sit inside a sheet
    while (depth > 0 && records.next(&r)) {
        if (r.type == 0x0809) {
            ++depth;
            continue;
        }
        if (r.type == 0x000A) {
            --depth;
            continue;
        }
        if (depth != 1 || r.type != 0x0006 || r.data.size() < 14)
            continue;
        Cell cell;
        cell.row = int(le16(r.data, 0));
        cell.column = int(le16(r.data, 2));
        const int xf = int(le16(r.data, 4));
        if (le16(r.data, 12) != 0xFFFF) {
            cell.cell = numberCell(leDouble(r.data, 6), xf);
        } else {
            switch (quint8(r.data[6])) {
            case 0: {
                // A text result follows in a STRING record (after any shared-formula records).
                Record text;
                while (records.peek() == 0x04BC || records.peek() == 0x0221 || records.peek() == 0x0236)
                    records.next(&text);
                if (records.peek() == 0x0207 && records.next(&text) && text.data.size() >= 3)
                    cell.cell = {SheetCell::Text,
                                 unicodeChars(records, text.data, 3, le16(text.data, 0), quint8(text.data[2]))};
                else
                    cell.cell = SheetCell::formula();
                break;
            }
            case 1:
                cell.cell = {SheetCell::Boolean, r.data[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
                break;
            case 2:
                cell.cell = {SheetCell::Text, errorText(quint8(r.data[8]))};
                break;
            case 3:
                break;   // an empty text: an empty cell
            default:
                cell.cell = SheetCell::formula();
                break;
            }
        }
        cells->append(cell);
    }
    return true;
}
