#pragma once

#include "import/sheetbook.h"

// Comma-separated text (.csv) as one sheet named after the file. UTF-8 with
// or without a byte-order mark; a file that is not valid UTF-8 is read as GBK
// (through GB18030, which reads every GBK text alike and the rarer characters
// too), the code page Chinese spreadsheets save in. A file that is neither is
// refused unless the operator names its encoding; then the characters that
// do not decode stay as U+FFFD for the preview to point at. Quoted fields may
// hold commas, doubled quotes and line breaks. Every cell is text.
namespace CsvReader {
bool read(const QString &path, QList<SheetTable> *sheets, QString *error, TextEncoding encoding = TextEncoding::Guess);
// The text of the bytes; `clean` false when some bytes decoded to nothing
// in the encoding used (the guess took GBK then).
QString decode(const QByteArray &bytes, TextEncoding encoding = TextEncoding::Guess, bool *clean = nullptr);
QList<QList<SheetCell>> parse(const QString &text);
// The message of a file whose encoding could not be told.
QString unknownEncodingText(int line);
}
