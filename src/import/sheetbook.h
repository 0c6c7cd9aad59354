#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One cell of a spreadsheet as the import sees it. Date cells are already
// yyyy-MM-dd, numbers are written without float noise ("5200", not "5200.0";
// "0.3", not "0.30000000000000004").
struct SheetCell
{
    // Formula: a formula whose result the file does not give; its text is a
    // marker for the grids, never a value to store.
    enum Kind { Empty, Text, Number, Date, Boolean, Formula };
    Kind kind = Empty;
    QString text;

    static SheetCell formula() { return {Formula, QStringLiteral("（公式）")}; }

    bool isEmpty() const { return kind == Empty || text.trimmed().isEmpty(); }
};

// One sheet: the first row holds the column headers, every further row is one
// record. Empty rows inside the sheet are kept (as rows of empty cells); empty
// rows after the last filled one are not.
struct SheetTable
{
    QString name;
    QStringList headers;
    QList<int> columns;             // the sheet column (0 = A) of each header
    QList<QList<SheetCell>> rows;   // each as wide as headers

    // The row number the operator sees in the spreadsheet (1 = the header row).
    static int sheetRowNumber(int dataRow) { return dataRow + 2; }
    // -1 when no header is exactly this text.
    int headerIndex(const QString &header) const { return headers.indexOf(header); }
    // The column's letters in the spreadsheet ("E"), for texts that name a cell.
    QString columnLetters(int column) const;
};

// How the bytes of a text file (.csv) are read.
enum class TextEncoding { Guess, Gbk, Utf8 };

// A workbook read whole: .xls (Excel 97-2003), .xlsx, or .csv (UTF-8 with or
// without BOM, else GBK). The kind is told by the file's first bytes (a
// renamed file is read as what it is), a text file by its extension.
class SheetBook
{
public:
    // False, with a reason, when the file is missing or no readable workbook.
    bool load(const QString &path, QString *error = nullptr, TextEncoding encoding = TextEncoding::Guess);

    const QList<SheetTable> &sheets() const { return m_sheets; }
    QStringList sheetNames() const;
    const SheetTable *sheet(const QString &name) const;

    // Builds a table from raw rows: the first is the header row; only columns
    // holding a value are kept, empty rows at the end are dropped, and a
    // header that is empty is named after its column letter.
    static SheetTable makeTable(const QString &name, QList<QList<SheetCell>> rows);
    static QString columnLetters(int column);   // 0 -> "A", 26 -> "AA"

private:
    QList<SheetTable> m_sheets;
};
