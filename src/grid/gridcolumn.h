#pragma once

#include <QString>
#include <QVector>

#include <initializer_list>
#include <utility>

// One column of a data grid, as a layout in cfg_grid describes it.
struct GridColumn
{
    enum Footer { NoFooter = 0, FixedText = 1, Sum = 2 };
    enum Align { DefaultAlign = -1, Left = 0, Center = 1, Right = 2 };

    QString field;            // the result field shown (matched without regard to case)
    QString caption;          // the title
    int width = 80;           // pixels
    bool visible = true;
    bool readOnly = true;
    int alignment = DefaultAlign;
    QString displayFormat;    // number or date picture for cells and footer; empty = none
    QString footerValue;      // footer text for FixedText
    int footerType = NoFooter;
};

using GridColumns = QVector<GridColumn>;

// The default columns of a list as a member table writes them: {field,
// caption} pairs, all of one width.
inline GridColumns gridColumns(std::initializer_list<std::pair<const char *, const char *>> columns, int width = 80)
{
    GridColumns out;
    out.reserve(qsizetype(columns.size()));
    for (const auto &[field, caption] : columns) {
        GridColumn c;
        c.field = QString::fromUtf8(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        out << c;
    }
    return out;
}
