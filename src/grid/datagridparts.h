#pragma once

// The two parts of a DataGrid besides the view itself; only the grid's own
// sources include this.

#include "grid/datagrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

// The grid's columns over the source model: column i shows the field of
// columns[i]; cells carry the formatted text, alignment and row colours.
class DataGrid::ViewModel : public QAbstractTableModel
{
public:
    explicit ViewModel(QObject *parent) : QAbstractTableModel(parent) {}

    // A column's alignment (GridColumn::Left ...); the default puts numbers right.
    static Qt::Alignment horizontalAlignment(int alignment, bool number);

    void setSource(QAbstractItemModel *source);
    QAbstractItemModel *source() const { return m_source; }
    SqlPageModel *page() const { return m_page; }

    void setColumns(const GridColumns &columns, bool own);
    // Between beginResetModel and endResetModel only: the grid hands back the
    // columns in their on-screen order.
    void replaceColumnsQuietly(const GridColumns &columns)
    {
    m_columns = columns;
    remap();
    }
    void setWidthQuietly(int column, int width)
    {
    if (column >= 0 && column < m_columns.size())
        m_columns[column].width = width;
    }
    const GridColumns &columns() const { return m_columns; }
    const GridColumn &column(int i) const { return m_columns.at(i); }
    bool ownColumns() const { return m_own; }
    int sourceColumn(int i) const { return i >= 0 && i < m_sourceColumn.size() ? m_sourceColumn.at(i) : -1; }

    void setBlankDateFields(const QStringList &fields);
    QStringList blankDateFields() const { return m_blankFields; }

    void setRowRule(std::function<bool(int)> rule);
    void setRuleBackground(const QColor &colour);

    QVariant value(int row, int column) const;

    // The sum of a column over every row of the list: the engine's aggregate
    // for a paged list; an in-memory list is added up here.
    QVariant sum(int column) const;

    QString displayText(int column, const QVariant &v) const;
    // A department path: the column shows a department field, or the text begins with a backslash.
    bool isPathCell(int column, const QVariant &v) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
    return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QStringList sourceFields() const;

    int sourceIndexOf(const QStringList &fields, const QString &field) const;
    void remap();
    void emitColoursChanged();

    QPointer<QAbstractItemModel> m_source;
    SqlPageModel *m_page = nullptr;
    GridColumns m_columns;
    bool m_own = false;
    QVector<int> m_sourceColumn;
    QVector<bool> m_blankDate;
    QVector<bool> m_pathField;
    QStringList m_blankFields;
    std::function<bool(int)> m_rule;
    QColor m_ruleBackground;
};


// Draws each cell as the styled delegate does, with the elision the view
// model asks for (ElideRole) in place of the grid's own.
class DataGrid::CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void prepare(QStyleOptionViewItem *option, const QModelIndex &index) const { initStyleOption(option, index); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};


// The footer strip below the rows, in the grid's bottom viewport margin; its
// cells follow the title sections while they are resized, moved and scrolled.
class DataGrid::Footer : public QWidget
{
public:
    explicit Footer(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override;

private:
    DataGrid *m_grid;
};
