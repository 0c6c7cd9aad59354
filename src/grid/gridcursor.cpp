#include "grid/gridcursor.h"

#include "grid/datagrid.h"
#include "grid/sqlpagemodel.h"

qint64 GridCursor::currentId() const
{
    return currentValue(QStringLiteral("F_ID")).toLongLong();
}

QVariant GridCursor::currentValue(const QString &column) const
{
    const SqlPageModel *list = m_grid ? m_grid->pageModel() : nullptr;
    const int row = list ? m_grid->currentRow() : -1;
    return row < 0 ? QVariant() : list->value(row, column);
}

void GridCursor::moveTo(Move move)
{
    switch (move) {
    case First:
        m_grid->first();
        break;
    case Prior:
        m_grid->prior();
        break;
    case Next:
        m_grid->next();
        break;
    case Last:
        m_grid->last();
        break;
    }
}

void GridCursor::reopenAndLocate(qint64 id)
{
    if (SqlPageModel *list = m_grid->pageModel())
        list->refresh();
    m_grid->locate(QStringLiteral("F_ID"), id);
}
