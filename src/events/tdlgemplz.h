#pragma once

#include "events/employeedetailsstore.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>

class DateBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "员工离职管理": the resignation details of one resigned employee.
class TDLGempLZ : public QDialog
{
    Q_OBJECT
public:
    using RowValue = std::function<QVariant(const QString &field)>;

    explicit TDLGempLZ(QWidget *parent = nullptr);

    // Fills the fields from the list's current row.
    void load(const RowValue &row);
    // The values 确定 writes.
    EmployeeDetailsStore::Resignation values() const;

    // Loads the employee's row, runs the dialog and, on 确定, writes it back
    // to his record. A refused write is reported and changes nothing.
    // True when the record was written.
    static bool OpenEditor(QWidget *parent, const QSqlDatabase &db, qint64 employeeId, const RowValue &row);

private:
    QComboBox *cbbLZtype;
    DateBox *dtpLZdate;
    QLineEdit *edtDAcode;
    QPlainTextEdit *edtLZmem;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
