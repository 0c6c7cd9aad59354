#pragma once

#include "import/sheetbook.h"

#include <map>

// What an import reads at most. A file beyond them is refused with a text
// that names the limit, so that no spreadsheet, however made, can take the
// program's memory: the readers keep only cells that hold a value and only
// the columns that do.
namespace ImportLimits {
inline constexpr int MaxColumns = 1000;                         // columns holding a value, per sheet
inline constexpr qint64 MaxCells = 2'000'000;                   // rows x kept columns, per sheet
inline constexpr qint64 MaxPartBytes = 200LL * 1024 * 1024;     // one part of an .xlsx, inflated
inline constexpr qint64 MaxFileBytes = 200LL * 1024 * 1024;     // an .xls or .csv file
inline constexpr int MaxRows = 1'048'576;                       // the last row of a spreadsheet

QString tooManyColumns(const QString &sheet);
QString tooManyCells(const QString &sheet);
QString partTooLarge(const QString &part, qint64 limit);
QString fileTooLarge();
} // namespace ImportLimits

// Collects the cells of one sheet as a reader finds them, in any order, and
// makes the table: only cells with a value are held while reading, and only
// the columns that hold a value (header included) are kept.
class SheetBuilder
{
public:
    explicit SheetBuilder(const QString &name) : m_name(name) {}

    // 0-based row and column. Empty cells are not held. False once a limit
    // is passed (the reason in error()); later cells are ignored then.
    bool add(int row, int column, const SheetCell &cell);

    // The table: the first row holds the headers; rows are as wide as the
    // kept columns; empty rows at the end are dropped. False when the table
    // would pass a limit.
    bool finish(SheetTable *table);

    QString error() const { return m_error; }

private:
    QString m_name;
    std::map<int, QList<std::pair<int, SheetCell>>> m_rows;   // row -> (column, cell)
    std::map<int, bool> m_columns;                            // columns holding a value
    qint64 m_cells = 0;
    QString m_error;
};
