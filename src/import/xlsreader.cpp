#include "import/xlsreader.h"

#include "import/biffworkbook.h"
#include "import/cellformat.h"
#include "import/sheetbuilder.h"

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

bool isEarlyBiff(const QByteArray &head)
{
    // A BOF record of BIFF2, 3 or 4 at the very start.
    return head.size() >= 4 && head.at(0) == '\x09'
           && (head.at(1) == '\x00' || head.at(1) == '\x02' || head.at(1) == '\x04');
}

QString earlyFormatText()
{
    return QStringLiteral("这是Excel 4.0或更早格式的文件，请用Excel或WPS另存为.xlsx后再导入");
}

bool read(const QString &path, QList<SheetTable> *sheets, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > ImportLimits::MaxFileBytes) {
        *error = ImportLimits::fileTooLarge();
        return false;
    }
    BiffWorkbook biff;
    if (!biff.read(file.readAll(), error))
        return false;
    file.close();

    const void *handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int opened = freexl_open(name.constData(), &handle);
    if (opened != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("不是可读的Excel 97-2003文件（freexl %1）").arg(opened);
        return false;
    }
    unsigned int password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(handle);
        *error = QStringLiteral("文件有密码保护，请去掉密码后再导入");
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    bool ok = true;
    for (unsigned short s = 0; s < count && ok; ++s) {
        const char *sheetName = nullptr;
        if (freexl_get_worksheet_name(handle, s, &sheetName) != FREEXL_OK
            || freexl_select_active_worksheet(handle, s) != FREEXL_OK)
            continue;
        const QString sheet = QString::fromUtf8(sheetName);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount);
        SheetBuilder builder(sheet);
        for (unsigned int r = 0; r < rowCount && ok; ++r) {
            for (unsigned short c = 0; c < columnCount && ok; ++c)
                ok = builder.add(int(r), c, cellAt(handle, r, c));
        }
        // freexl reads formula cells as empty; their results replace them.
        for (const BiffWorkbook::Cell &f : biff.formulaCells().value(sheet)) {
            if (ok)
                ok = builder.add(f.row, f.column, f.cell);
        }
        SheetTable table;
        ok = builder.finish(&table);
        if (!ok)
            *error = builder.error();
        else
            sheets->append(std::move(table));
    }
    freexl_close(handle);
    if (!ok)
        sheets->clear();
    return ok;
}

} // namespace XlsReader
