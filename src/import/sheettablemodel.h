#pragma once

#include "import/sheetbook.h"

#include <QAbstractTableModel>

// A read sheet shown as it is: its headers as titles, its row numbers at the side.
class SheetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetTableModel(QObject *parent = nullptr);

    void setSheet(const SheetTable *sheet);   // not owned; null shows nothing

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SheetTable *m_sheet = nullptr;
};
