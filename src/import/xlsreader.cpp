#include "import/xlsreader.h"

#include "import/cellformat.h"

#include <QFile>
#include <freexl.h>

namespace XlsReader {

namespace {

SheetCell cellAt(const void *handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue value;
    SheetCell cell;
    if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK)
        return cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.kind = SheetCell::Number;
        cell.text = QString::number(value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = SheetCell::Number;
        cell.text = CellFormat::numberText(value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.kind = SheetCell::Text;
        cell.text = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        // "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS": the import keeps the day.
        cell.kind = SheetCell::Date;
        cell.text = QString::fromLatin1(value.value.text_value).left(10);
        break;
    case FREEXL_CELL_TIME:
        cell.kind = SheetCell::Text;
        cell.text = QString::fromLatin1(value.value.text_value);
        break;
    default:
        break;
    }
    if (cell.kind != SheetCell::Empty && cell.text.isEmpty())
        cell.kind = SheetCell::Empty;
    return cell;
}

} // namespace

bool read(const QString &path, QList<SheetTable> *sheets, QString *error)
{
    const void *handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        if (error)
            *error = QStringLiteral("不是可读的Excel 97-2003文件（freexl %1）").arg(opened);
        return false;
    }
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle);
        if (error)
            *error = QStringLiteral("文件有密码保护");
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned short s = 0; s < count; ++s) {
        const char *sheetName = nullptr;
        if (freexl_get_worksheet_name(handle, s, &sheetName) != FREEXL_OK
            || freexl_select_active_worksheet(handle, s) != FREEXL_OK)
            continue;
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
        QList<QList<SheetCell>> rows;
        rows.reserve(rowCount);
        for (unsigned int r = 0; r < rowCount; ++r) {
            QList<SheetCell> row;
            row.reserve(columnCount);
            for (unsigned short c = 0; c < columnCount; ++c)
                row.append(cellAt(handle, r, c));
            rows.append(row);
        }
        sheets->append(SheetBook::makeTable(QString::fromUtf8(sheetName), std::move(rows)));
    }
    freexl_close(handle);
    return true;
}

} // namespace XlsReader
