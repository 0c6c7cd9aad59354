#pragma once

#include "import/sheetbook.h"

#include <QByteArray>
#include <QHash>

// What an Excel 97-2003 file holds that freexl does not hand out: the cached
// result of every formula cell (freexl reads formula cells as empty). Reads
// the compound file itself and walks the BIFF records of each worksheet;
// also tells the older formats apart, which freexl opens without sheets.
class BiffWorkbook
{
public:
    struct Cell {
        int row = 0;
        int column = 0;
        SheetCell cell;   // Formula when the result cannot be read
    };

    // False, with a reason the operator can act on, when the bytes are no
    // workbook of Excel 97-2003 (an Excel 5.0/95 one, a protected one, a
    // damaged compound file).
    bool read(const QByteArray &file, QString *error);

    // The formula cells of each worksheet, by its name.
    const QHash<QString, QList<Cell>> &formulaCells() const { return m_formulas; }

private:
    bool walkSheet(const QByteArray &stream, qsizetype offset, QList<Cell> *cells, QString *error) const;
    SheetCell numberCell(double value, int xf) const;

    QHash<QString, QList<Cell>> m_formulas;
    QHash<int, QString> m_formats;   // FORMAT records: id -> code
    QList<int> m_xfFormat;           // XF records: the number format of each
    bool m_1904 = false;
};
