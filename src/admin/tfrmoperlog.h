#pragma once

#include "admin/operlogquery.h"

#include <QDialog>

class DataGrid;
class DateBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SqlPageModel;
class TdmData;

// "操作日志": who changed what and when, with the logins, exports, backups,
// restores, imports and clearings, newest first. Filters: a date range, the
// operator, an employee's code or name, the table. Opened from the 数据 menu
// for the whole trail, or from the employee list's pop-up menu for one
// employee's own history of changes.
class TfrmOperLog : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOperLog(TdmData *dm, QWidget *parent = nullptr);

    static void ShowOperLog(TdmData *dm, QWidget *parent);
    // One employee's changes (and nothing else), whatever the date.
    static void ShowEmployeeLog(TdmData *dm, qint64 empId, const QString &code, const QString &name, QWidget *parent);

    // Restricts the list to one employee (0: every row).
    void setEmployee(qint64 empId, const QString &code, const QString &name);
    OperLogQuery::Filter filter() const;
    SqlPageModel *model() const { return m_model; }
    DataGrid *grid() const { return DBGridEh1; }

    void btnQueryClick();
    void btnExportClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCount();

    TdmData *m_dm;
    SqlPageModel *m_model;
    qint64 m_empId = 0;
    bool m_shown = false;

    DateBox *dtpFrom;
    DateBox *dtpTo;
    QComboBox *cbbOperator;
    QLineEdit *edtEmployee;
    QComboBox *cbbTable;
    QPushButton *btnQuery;
    QPushButton *btnExport;
    QPushButton *btnClose;
    DataGrid *DBGridEh1;
    QLabel *lblCount;
};
