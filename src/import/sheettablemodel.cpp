#include "import/sheettablemodel.h"

SheetTableModel::SheetTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void SheetTableModel::setSheet(const SheetTable *sheet)
{
    beginResetModel();
    m_sheet = sheet;
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size());
}

int SheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_sheet ? 0 : int(m_sheet->headers.size());
}

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_sheet || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QList<SheetCell> &row = m_sheet->rows.at(index.row());
    return index.column() < row.size() ? row.at(index.column()).text : QString();
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_sheet || role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_sheet->headers.value(section);
    return SheetTable::sheetRowNumber(section);
}
