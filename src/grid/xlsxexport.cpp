#include "grid/xlsxexport.h"

#include "base/privatefiles.h"

#include "base/nodate.h"
#include "db/fieldtypes.h"
#include "grid/displayformat.h"
#include "grid/rowfeed.h"
#include "grid/sqlpagemodel.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <QVector>

#include <xlsxwriter.h>

namespace {

constexpr qsizetype MaxCellText = 32767;   // a spreadsheet cell holds no more characters

struct ColumnPlan
{
    enum Kind { Text, Number, Date, Boolean, Skip };
    Kind kind = Text;
    lxw_format *format = nullptr;
};

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// A text cut to at most `limit` UTF-16 units without splitting a surrogate pair.
QString cut(QString text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    text.truncate(limit);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

// The text as a NUL-terminated UTF-8 string in a buffer that is reused from
// cell to cell: a large list is millions of cells.
class Utf8Buffer
{
public:
    const char *operator()(QStringView text)
    {
        const qsizetype need = m_encoder.requiredSpace(text.size()) + 1;
        if (m_bytes.size() < need)
            m_bytes.resize(qMax(need, qsizetype(256)));
        char *end = m_encoder.appendToBuffer(m_bytes.data(), text);
        *end = '\0';
        return m_bytes.constData();
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_bytes;
};

// About how wide a text is in the sheet's default font: wide (CJK) characters
// take twice the room of narrow ones. The first line only.
int textPixels(const QString &text)
{
    const qsizetype newline = text.indexOf(u'\n');
    int pixels = 0;
    for (const QChar c : QStringView(text).left(newline < 0 ? text.size() : newline)) {
        pixels += c.unicode() >= 0x2E80 ? 14 : 7;
        if (pixels > 400)
            break;
    }
    return pixels;
}

// A date without a time of day, read straight from a QDate or from the text
// "yyyy-MM-dd" SQLite hands back: going through QDateTime would convert to
// local time, which costs a look at the time zone file per cell. False for
// anything else; those values take the general way.
struct PlainDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator<(const PlainDate &o) const
    {
        return year != o.year ? year < o.year : month != o.month ? month < o.month : day < o.day;
    }
};

// Dates before this one are the no-date value.
const PlainDate FirstRealDate = [] {
    PlainDate d;
    QDate::fromString(FirstRealDateText, Qt::ISODate).getDate(&d.year, &d.month, &d.day);
    return d;
}();

bool plainDate(const QVariant &value, PlainDate *out)
{
    if (value.typeId() == QMetaType::QDate) {
        const QDate date = *static_cast<const QDate *>(value.constData());
        if (!date.isValid())
            return false;
        date.getDate(&out->year, &out->month, &out->day);
        // Four-digit years only, where a date's order is its text's order.
        return out->year >= 1 && out->year <= 9999;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString &text = *static_cast<const QString *>(value.constData());
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    auto number = [&text](qsizetype from, qsizetype length, int *n) {
        *n = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            *n = *n * 10 + (c - u'0');
        }
        return true;
    };
    return number(0, 4, &out->year) && number(5, 2, &out->month) && number(8, 2, &out->day)
           && QDate::isValid(out->year, out->month, out->day);
}

// A text that could be a date (and so might be the no-date value) keeps to
// the general way; this only rules the others out cheaply.
bool mayBeDate(QStringView text)
{
    text = text.trimmed();
    return text.size() >= 10 && text[4] == u'-' && text[7] == u'-';
}

lxw_error writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, QStringView text, lxw_format *format,
                    Utf8Buffer &utf8)
{
    if (text.size() > MaxCellText) {
        text = text.left(MaxCellText);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    if (text.isEmpty())
        return LXW_NO_ERROR;
    return worksheet_write_string(sheet, row, col, utf8(text), format);
}

lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QVariant &value,
                    const ColumnPlan &plan, lxw_format *textFormat, Utf8Buffer &utf8)
{
    if (!value.isValid() || value.isNull())
        return LXW_NO_ERROR;

    // The usual values first, each without a detour through other types.
    PlainDate date;
    if (plainDate(value, &date)) {
        if (date < FirstRealDate)
            return LXW_NO_ERROR;   // the no-date value is an empty cell
        if (plan.kind == ColumnPlan::Date && date.year >= 1900) {
            lxw_datetime when{date.year, date.month, date.day, 0, 0, 0};
            return worksheet_write_datetime(sheet, row, col, &when, plan.format);
        }
    } else if (plan.kind == ColumnPlan::Text && value.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (!mayBeDate(text))
            return writeText(sheet, row, col, text, textFormat, utf8);
    } else if (plan.kind == ColumnPlan::Number) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
            return worksheet_write_number(sheet, row, col, value.toDouble(), plan.format);
        default:
            break;
        }
    }

    const bool dateValue = DisplayFormat::isDateValue(value);
    if (dateValue && IsNoDate(value))
        return LXW_NO_ERROR;   // the no-date value is an empty cell

    switch (plan.kind) {
    case ColumnPlan::Number:
        if (const auto number = DisplayFormat::numberValue(value))
            return worksheet_write_number(sheet, row, col, *number, plan.format);
        break;
    case ColumnPlan::Date:
        if (dateValue) {
            // A real date, so that the sheet sorts and filters it as one.
            // date() and time() each convert to local time: once each.
            const QDateTime dt = DisplayFormat::dateTimeValue(value);
            const QDate d = dt.date();
            const QTime t = dt.time();
            if (dt.isValid() && d.year() >= 1900) {
                lxw_datetime when{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                return worksheet_write_datetime(sheet, row, col, &when, plan.format);
            }
        }
        break;
    case ColumnPlan::Boolean: {
        const bool yes = value.typeId() == QMetaType::Bool ? value.toBool()
                                                           : DisplayFormat::numberValue(value).value_or(0) != 0
                                                                 || value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return worksheet_write_string(sheet, row, col, yes ? "是" : "否", textFormat);
    }
    case ColumnPlan::Skip:
        return LXW_NO_ERROR;
    case ColumnPlan::Text:
        break;
    }

    // Text columns, and values their column's pattern does not fit.
    return writeText(sheet, row, col, DisplayFormat::format(value, QString()), plan.kind == ColumnPlan::Text ? textFormat : plan.format,
                     utf8);
}

} // namespace

QString XlsxExport::sheetName(const QString &asked)
{
    QString name;
    for (const QChar c : asked) {
        if (c.unicode() < 0x20)
            continue;
        name += QStringLiteral("[]:*?/\\").contains(c) ? QChar(u'_') : c;
    }
    // An apostrophe may not begin or end the name.
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = cut(name, LXW_SHEETNAME_MAX);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.trimmed().isEmpty())
        return QStringLiteral("Sheet1");
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        name += u'_';   // reserved by the spreadsheet program
    return name;
}

namespace {

// The values of a row in the columns' order, or null when the row is not
// there: read in place, as a copy of each value costs more than writing it.
using RowValues = std::function<const QVariant *(int row)>;

bool writeSheet(const QString &path, const QString &sheetName, const GridColumns &columns, int rowCount,
                const XlsxExport::CellSource &cell, const RowValues &rowValues, QString *error,
                const XlsxExport::RowCheck &rowRead, const XlsxExport::Progress &progress)
{
    using RowState = XlsxExport::RowState;
    constexpr int MaxRows = XlsxExport::MaxRows;
    constexpr int ProgressRows = XlsxExport::ProgressRows;
    const QString &Cancelled = XlsxExport::Cancelled;
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (rowCount > MaxRows)
        return fail(QStringLiteral("列表共 %1 行，超过电子表格一张工作表的上限 %2 行").arg(rowCount).arg(MaxRows));
    if (columns.size() > LXW_COL_MAX)
        return fail(QStringLiteral("列表共 %1 列，超过电子表格一张工作表的上限 %2 列").arg(columns.size()).arg(LXW_COL_MAX));

    // Find out at once whether the file can be written, not after every row is read.
    {
        // The workbook is written into this file later, keeping its mode.
        const bool ready = PrivateFiles::prepare(path);
        QFile probe(path);
        if (!ready || !probe.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("无法写入文件 %1（%2）").arg(path, probe.errorString()));
    }

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(fileName.constData(), &options);
    if (!book) {
        QFile::remove(path);
        return fail(QStringLiteral("无法创建电子表格 %1").arg(path));
    }
    auto abandon = [&](const QString &why) {
        workbook_close(book);
        QFile::remove(path);
        return fail(why);
    };

    lxw_worksheet *sheet = workbook_add_worksheet(book, XlsxExport::sheetName(sheetName).toUtf8().constData());
    if (!sheet)
        return abandon(QStringLiteral("无法创建工作表（临时文件不可写）"));

    lxw_format *textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");

    QHash<QString, lxw_format *> formats;   // one format per pattern
    QVector<ColumnPlan> plans(columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const GridColumn &column = columns.at(c);
        ColumnPlan &plan = plans[c];
        QString pattern = column.displayFormat;
        if (!pattern.trimmed().isEmpty()) {
            plan.kind = DisplayFormat::isDatePattern(pattern) ? ColumnPlan::Date : ColumnPlan::Number;
        } else {
            // No pattern: the column's type decides, so that dates sort and
            // filter as dates and amounts add up. Texts stay text, digits
            // and leading zeros of identity and phone numbers included.
            switch (SchemaFieldType(column.field).value_or(ColType::Text)) {
            case ColType::Date:
                plan.kind = ColumnPlan::Date;
                pattern = QStringLiteral("yyyy-mm-dd");
                break;
            case ColType::Integer:
            case ColType::Float:
            case ColType::AutoId:
            case ColType::RowVersion:
                plan.kind = ColumnPlan::Number;
                break;
            case ColType::Bool:
                plan.kind = ColumnPlan::Boolean;
                break;
            case ColType::Blob:
                plan.kind = ColumnPlan::Skip;
                break;
            case ColType::Text:
            case ColType::Memo:
                break;
            }
        }
        if (!pattern.trimmed().isEmpty()) {
            lxw_format *&format = formats[pattern];
            if (!format) {
                format = workbook_add_format(book);
                const QString excel = column.displayFormat.trimmed().isEmpty() ? pattern : DisplayFormat::excelFormat(pattern);
                format_set_num_format(format, excel.toUtf8().constData());
            }
            plan.format = format;
        }
    }

    // Widths: the grid's, widened to the title and to what the first rows
    // hold (capped, so one long memo does not make a column a screen wide).
    // Hidden columns are shown in the sheet.
    const int sampleRows = qMin(rowCount, 200);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        int pixels = qMax(textPixels(columns.at(c).caption) + 24, columns.at(c).width);   // room for the filter button
        if (plans.at(c).kind == ColumnPlan::Date)
            pixels = qMax(pixels, 80);
        else if (plans.at(c).kind != ColumnPlan::Skip) {
            for (int r = 0; r < sampleRows; ++r) {
                const QVariant v = cell(r, int(c));
                if (v.isValid() && !v.isNull())
                    pixels = qMax(pixels, textPixels(DisplayFormat::format(v, columns.at(c).displayFormat)) + 10);
            }
        }
        worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(qBound(16, pixels, 360)), nullptr);
    }

    // A bold title row that stays in view and carries the filter buttons.
    lxw_format *titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    format_set_bg_color(titleFormat, 0xE8EEF7);
    format_set_bottom(titleFormat, LXW_BORDER_THIN);
    worksheet_freeze_panes(sheet, 1, 0);
    if (!columns.isEmpty())
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(qMax(rowCount, 1)), lxw_col_t(columns.size() - 1));

    Utf8Buffer utf8;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const QString title = cut(columns.at(c).caption, MaxCellText);
        const lxw_error e = title.isEmpty() ? worksheet_write_blank(sheet, 0, lxw_col_t(c), titleFormat)
                                            : worksheet_write_string(sheet, 0, lxw_col_t(c), utf8(title), titleFormat);
        if (e != LXW_NO_ERROR)
            return abandon(QStringLiteral("写入标题失败：") + libraryError(e));
    }

    for (int r = 0; r < rowCount; ++r) {
        if (progress && r % ProgressRows == 0 && !progress(r, rowCount))
            return abandon(Cancelled);
        const QVariant *values = rowValues ? rowValues(r) : nullptr;
        if (rowValues && !values) {
            if (rowRead && rowRead(r) == RowState::Failed)
                return abandon(QStringLiteral("读取列表第 %1 行失败").arg(r + 1));
            break;
        }
        if (!values && rowRead && !columns.isEmpty() && !cell(r, 0).isValid()) {
            const RowState state = rowRead(r);
            if (state == RowState::Failed)
                return abandon(QStringLiteral("读取列表第 %1 行失败").arg(r + 1));
            if (state == RowState::Gone)
                break;
        }
        QVariant copy;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVariant &value = values ? values[c] : (copy = cell(r, int(c)));
            const lxw_error e = writeCell(sheet, lxw_row_t(r + 1), lxw_col_t(c), value, plans.at(c), textFormat, utf8);
            if (e != LXW_NO_ERROR)
                return abandon(QStringLiteral("写入第 %1 行失败：").arg(r + 2) + libraryError(e));
        }
    }

    // The final packing takes a while on a long list: a last chance to stop.
    if (progress && !progress(rowCount, rowCount))
        return abandon(Cancelled);
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        return fail(QStringLiteral("无法写入文件 %1（%2）").arg(path, libraryError(closed)));
    }
    return true;
}

} // namespace

bool XlsxExport::write(const QString &path, const QString &sheetName, const GridColumns &columns, int rowCount,
                       const CellSource &cell, QString *error, const RowCheck &rowRead, const Progress &progress)
{
    return writeSheet(path, sheetName, columns, rowCount, cell, {}, error, rowRead, progress);
}

QVector<int> XlsxExport::sourceFields(const QAbstractItemModel &model, const GridColumns &columns)
{
    const auto *page = qobject_cast<const SqlPageModel *>(&model);
    QStringList headers;
    if (!page) {
        for (int i = 0; i < model.columnCount(); ++i)
            headers << model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QVector<int> fields;
    fields.reserve(columns.size());
    for (const GridColumn &c : columns) {
        int source = -1;
        if (page) {
            source = page->fieldIndex(c.field);
        } else {
            for (int h = 0; h < headers.size() && source < 0; ++h) {
                if (headers.at(h).compare(c.field, Qt::CaseInsensitive) == 0)
                    source = h;
            }
        }
        fields << source;
    }
    return fields;
}

bool XlsxExport::write(const QString &path, const QString &sheetName, const QAbstractItemModel &model,
                       const GridColumns &columns, QString *error, const Progress &progress)
{
    const auto *page = qobject_cast<const SqlPageModel *>(&model);
    const int width = model.columnCount();
    const QVector<int> fields = sourceFields(model, columns);

    if (!page) {
        return write(path, sheetName, columns, model.rowCount(), [&](int row, int column) {
            const int field = fields.at(column);
            return field < 0 ? QVariant() : model.data(model.index(row, field), Qt::EditRole);
        }, error, {}, progress);
    }

    // Rows read on a second connection while the sheet is written.
    RowFeed feed(*page, fields);
    if (feed.start()) {
        const bool ok = writeSheet(
            path, sheetName, columns, feed.rowCount(),
            [&](int row, int column) {
                const QVector<QVariant> *values = feed.row(row);
                return values ? values->at(column) : QVariant();
            },
            [&](int row) {
                const QVector<QVariant> *values = feed.row(row);
                return values ? values->constData() : nullptr;
            },
            error,
            [&](int row) {
                if (feed.row(row))
                    return RowState::Read;
                return feed.failed() ? RowState::Failed : RowState::Gone;
            },
            progress);
        if (!ok && error && error->startsWith(QStringLiteral("读取列表")))
            *error += QStringLiteral("：") + feed.error();
        return ok;
    }

    const QString errorBefore = page->lastError().text();
    const bool ok = write(
        path, sheetName, columns, page->rowCount(),
        [&](int row, int column) {
            const int field = fields.at(column);
            return field < 0 ? QVariant() : page->value(row, field);
        },
        error,
        [&](int row) {
            // A stored NULL still has a type; a row the model has not got has nothing at all.
            for (int f = 0; f < width; ++f) {
                if (page->value(row, f).isValid())
                    return RowState::Read;
            }
            // A page that failed leaves its error behind; rows removed by another
            // workstation since the count just end the list.
            return page->lastError().text() != errorBefore ? RowState::Failed : RowState::Gone;
        },
        progress);
    if (!ok && error && error->startsWith(QStringLiteral("读取列表")))
        *error += QStringLiteral("：") + page->lastError().text();
    return ok;
}
