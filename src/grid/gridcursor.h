#pragma once

#include "widgets/recordcursor.h"

class DataGrid;

// A grid's current row over its page model as an editor's record cursor:
// the navigator moves the grid, and after a save the list is read again and
// the saved record made current.
class GridCursor : public RecordCursor
{
public:
    explicit GridCursor(DataGrid *grid = nullptr)
        : m_grid(grid)
    {
    }

    void setGrid(DataGrid *grid) { m_grid = grid; }

    qint64 currentId() const override;
    QVariant currentValue(const QString &column) const override;
    void moveTo(Move move) override;
    void reopenAndLocate(qint64 id) override;

private:
    DataGrid *m_grid;
};
