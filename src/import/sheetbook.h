#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One cell of a spreadsheet as the import sees it. Date cells are already
// yyyy-MM-dd, numbers are written without float noise ("5200", not "5200.0";
// "0.3", not "0.30000000000000004").
struct SheetCell
{
    enum Kind { Empty, Text, Number, Date, Boolean };
    Kind kind = Empty;
    QString text;

    bool isEmpty() const { return kind == Empty || text.trimmed().isEmpty(); }
};

// One sheet: the first row holds the column headers, every further row is one
// record. Empty rows inside the sheet are kept (as rows of empty cells); empty
// rows after the last filled one are not.
struct SheetTable
{
    QString name;
    QStringList headers;
    QList<QList<SheetCell>> rows;   // each as wide as headers

    // The row number the operator sees in the spreadsheet (1 = the header row).
    static int sheetRowNumber(int dataRow) { return dataRow + 2; }
    // -1 when no header is exactly this text.
    int headerIndex(const QString &header) const { return headers.indexOf(header); }
};

// A workbook read whole: .xls (Excel 97-2003), .xlsx, or .csv (UTF-8 with or
// without BOM, else GBK), chosen by the file's extension.
class SheetBook
{
public:
    // False, with a reason, when the file is missing or no readable workbook.
    bool load(const QString &path, QString *error = nullptr);

    const QList<SheetTable> &sheets() const { return m_sheets; }
    QStringList sheetNames() const;
    const SheetTable *sheet(const QString &name) const;

    // Builds a table from raw rows: the first is the header row; rows are made
    // as wide as the widest one, empty rows at the end are dropped, and a header
    // that is empty is named after its column letter.
    static SheetTable makeTable(const QString &name, QList<QList<SheetCell>> rows);
    static QString columnLetters(int column);   // 0 -> "A", 26 -> "AA"

private:
    QList<SheetTable> m_sheets;
};
