#pragma once

#include <QDate>
#include <QString>

// How spreadsheet values become the texts of the import.
namespace CellFormat {

// A number as the spreadsheet shows it in a General cell: integers without a
// decimal part, others with at most 15 significant digits (the precision a
// spreadsheet keeps), so binary noise never reaches the text.
QString numberText(double value);

// The day of a date serial number; 1900 system (with its phantom 29 February
// 1900) or 1904 system. Null for serials before the first day.
QDate serialToDate(double serial, bool system1904);

// True when a number format code shows a date or time: one of the built-in
// date formats by id, or a code with y/m/d/h/s outside quoted text and
// brackets. `code` may be empty for a built-in id.
bool isDateFormat(int numFmtId, const QString &code);

// Parses a typed date: yyyy-M-d, yyyy/M/d, yyyy.M.d, yyyyMMdd, yyyy年M月d日.
QDate parseDate(const QString &text);

// A number written in scientific notation ("1.10105198803021E+17"): what a
// spreadsheet shows, or exports as CSV, for a long number it has rounded.
bool isScientific(const QString &text);

} // namespace CellFormat
