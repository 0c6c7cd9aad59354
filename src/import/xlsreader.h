#pragma once

#include "import/sheetbook.h"

// Excel 97-2003 workbooks (.xls, BIFF8) through freexl. Date cells come as
// yyyy-MM-dd by their number format, in the workbook's date system.
namespace XlsReader {
bool read(const QString &path, QList<SheetTable> *sheets, QString *error);
}
