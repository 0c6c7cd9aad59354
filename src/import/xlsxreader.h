#pragma once

#include "import/sheetbook.h"

// Office Open XML workbooks (.xlsx): the zip is read with minizip's unzip
// functions (the copy libxlsxwriter already brings into the process) and its
// parts with QXmlStreamReader. Shared and inline strings, numbers, booleans,
// formula results and date cells (by their number format, 1900 or 1904 date
// system) are read; formulas themselves are not evaluated.
namespace XlsxReader {
bool read(const QString &path, QList<SheetTable> *sheets, QString *error);
}
