#pragma once

#include "events/employeedetailsstore.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>

class DateBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "员工保险管理": the insurance details of one insured employee.
class TDLGempBX : public QDialog
{
    Q_OBJECT
public:
    using RowValue = std::function<QVariant(const QString &field)>;

    explicit TDLGempBX(QWidget *parent = nullptr);

    void load(const RowValue &row);
    EmployeeDetailsStore::Insurance values() const;

    // As TDLGempLZ::OpenEditor, for the insurance columns.
    static bool OpenEditor(QWidget *parent, const QSqlDatabase &db, qint64 employeeId, const RowValue &row);

private:
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtDept;
    QLineEdit *edtSFZcode;
    QLineEdit *edtYangBaoCode;
    QLineEdit *edtYibaoCode;
    QLineEdit *edtBeginDate;
    QLineEdit *edtDAcode;
    DateBox *dtpBXbeginDate;
    DateBox *dtpBXEndDate;
    QPlainTextEdit *edtBXmem;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
