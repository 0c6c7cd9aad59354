#pragma once

#include <QTableWidget>

// The value list beside a grid (vleList): a numbered column and the values of
// one list type, its first row "全部" standing for no filter. One whole row
// is highlighted at a time; nothing is edited in place.
class ValueListTable : public QTableWidget
{
    Q_OBJECT
public:
    explicit ValueListTable(QWidget *parent = nullptr);

    // Empties the list down to its first row, "全部".
    void clearValues();
    // Appends a value, numbered by its row.
    void addValue(const QString &value);
    // The value of a row; empty for "全部" and for a row that is not there.
    QString valueAt(int row) const;
    // The title over the values.
    void setTitle(const QString &title);
};
