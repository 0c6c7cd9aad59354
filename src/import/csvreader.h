#pragma once

#include "import/sheetbook.h"

// Comma-separated text (.csv) as one sheet named after the file. UTF-8 with
// or without a byte-order mark; a file that is not valid UTF-8 is read as GBK,
// the code page Chinese spreadsheets save in. Quoted fields may hold commas,
// doubled quotes and line breaks. Every cell is text.
namespace CsvReader {
bool read(const QString &path, QList<SheetTable> *sheets, QString *error);
QString decode(const QByteArray &bytes);
QList<QList<SheetCell>> parse(const QString &text);
}
