#include "widgets/valuelisttable.h"

#include <QHeaderView>

ValueListTable::ValueListTable(QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    setObjectName(QStringLiteral("vleList"));
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidth(0, 28);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
}

void ValueListTable::clearValues()
{
    clearContents();
    setRowCount(0);
    addValue(QStringLiteral("全部"));
}

void ValueListTable::addValue(const QString &value)
{
    const int row = rowCount();
    insertRow(row);
    auto *number = new QTableWidgetItem(QString::number(row));
    number->setTextAlignment(Qt::AlignCenter);
    setItem(row, 0, number);
    setItem(row, 1, new QTableWidgetItem(value));
}

QString ValueListTable::valueAt(int row) const
{
    return row > 0 && row < rowCount() ? item(row, 1)->text() : QString();
}

void ValueListTable::setTitle(const QString &title)
{
    setHorizontalHeaderLabels({QString(), title});
}
