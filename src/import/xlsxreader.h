#pragma once

#include "import/sheetbook.h"

// Office Open XML workbooks (.xlsx): the zip is read with minizip's unzip
// functions (the copy libxlsxwriter already brings into the process) and its
// parts streamed through QXmlStreamReader as they inflate, each up to a
// limit. The workbook, its sheets, strings and styles are found through the
// package's relationships, wherever they lie. Shared and inline strings,
// numbers, booleans, formula results and date cells (by their number format,
// 1900 or 1904 date system) are read; formulas themselves are not evaluated,
// and one saved without its result is read as SheetCell::Formula.
namespace XlsxReader {
bool read(const QString &path, QList<SheetTable> *sheets, QString *error);
}
