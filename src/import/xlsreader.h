#pragma once

#include "import/sheetbook.h"

// Excel 97-2003 workbooks (.xls, BIFF8) through freexl, with the cached
// results of formula cells read beside it (BiffWorkbook). Date cells come as
// yyyy-MM-dd by their number format, in the workbook's date system.
namespace XlsReader {
bool read(const QString &path, QList<SheetTable> *sheets, QString *error);
// A file of Excel 2.x to 4.0: a bare BIFF stream, no compound file.
bool isEarlyBiff(const QByteArray &head);
QString earlyFormatText();
}
