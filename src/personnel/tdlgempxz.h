#pragma once

#include "personnel/employeepickerquery.h"

#include <QDialog>

class CodeComboBox;
class DataGrid;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SqlPageModel;
class TdmData;

// The employee picker: working employees narrowed by department, code, name
// and duty; hands back the chosen employee's code.
class TDLGempXZ : public QDialog
{
    Q_OBJECT
public:
    explicit TDLGempXZ(TdmData *dm, QWidget *parent = nullptr);

    // Shows the picker; the chosen code after acceptance of a non-empty list,
    // else the text passed in.
    static QString PickEmployee(TdmData *dm, QWidget *parent, const QString &current);

    // The department tree loaded with its root selected and the list built.
    void prepare(const QString &current);
    QString result() const { return m_result; }

    // Rebuilds the list (typing, 查询, a double-click on a department);
    // nothing while no department is selected.
    void BuildList();
    void BitBtn1Click();    // 确定, Enter, a double-click on a row
    void BitBtn2Click();    // 取消
    void BitBtn4Click();    // 新增员工

    SqlPageModel *QryTable() const { return m_qryTable; }
    DataGrid *grid() const { return DBGridEh1; }
    QTreeWidget *tree() const { return tvTree; }

    // The picker opens at its designed size, not at the least its contents need.
    QSize sizeHint() const override { return {660, 468}; }

private:
    TdmData *m_dm;
    QString m_result;
    QLineEdit *edtCode, *edtName;
    CodeComboBox *cbbduty;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QTreeWidget *tvTree;
    DataGrid *DBGridEh1;
    SqlPageModel *m_qryTable;
};
