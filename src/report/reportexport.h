#pragma once

#include "report/reportdatasource.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The list of a report as a spreadsheet gets it: the columns the report
// prints, under the captions it prints them with, one line per row of the
// report's list. The report's own texts (dates as yyyy-MM-dd, 是/否, amounts
// under their patterns) are what the CSV holds; the .xlsx holds typed cells.
class ReportExport
{
public:
    struct Column
    {
        QString field;
        QString caption;
    };
    using Columns = QVector<Column>;

    // The columns a template prints for a source: the table whose body
    // repeats the source's section, its header cells as captions and, for
    // each cell of the repeated row, the first field of the source it shows.
    // `prepared` is the template's text with tag names in lower case
    // (ReportTemplate::prepared()). Empty when there is no such table.
    static Columns templateColumns(const QString &prepared, const ReportDataSource &source);
    // Without a list table: the source's fields that have a caption (the
    // grid's or the column's usual one), pictures left out; every field but
    // pictures when none has.
    static Columns sourceColumns(const ReportDataSource &source);

    // UTF-8 with a byte-order mark, commas, CR LF. A text a spreadsheet would
    // turn into a number and so change (12 digits or more, or a leading zero)
    // or read as a formula begins with a tab (and is quoted, so that no
    // reader trims it), which both Excel and LibreOffice take as text: identity
    // and card numbers open whole.
    static QByteArray csv(const ReportDataSource &source, const Columns &columns);
    static QString csvField(const QString &text, bool textColumn);

    // The same list as an .xlsx workbook (one sheet, typed cells).
    static bool writeXlsx(const QString &path, const QString &sheetName, const ReportDataSource &source,
                          const Columns &columns, QString *error);
};
