#pragma once

#include "personnel/history/historymembers.h"

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class DataGrid;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The one editor frame of the seven history editors (TfrmGongzuoEdit,
// TfrmPeixunEdit, TfrmDDrecEdit1, TfrmKaoHeEdit, TfrmHetongEdit,
// TfrmTiaoxinEdit, TfrmJiangchengEdit): built from the member's row, it adds
// a record for the current employee or changes the current record of the
// page's list, and refreshes and positions that list after each save.
class TfrmHistoryEdit : public QDialog
{
    Q_OBJECT
public:
    using EmployeeValue = std::function<QVariant(const QString &field)>;

    // `grid` is the page's grid over its list; `employee` reads the main
    // list's current employee.
    TfrmHistoryEdit(const HistoryMember &member, DataGrid *grid, EmployeeValue employee, QWidget *parent = nullptr);

    const HistoryMember &member() const { return m_member; }

    // Sets the mode, loads or clears the fields, fills the employee card and
    // runs the window modally.
    int OpenEditor(bool editMode);
    void SetEditMode(bool editMode);
    bool editMode() const { return m_editMode; }
    // true: the fields from the list's current row; false: cleared.
    void LoadFields(bool fromList);

    // "确定": true when the record was saved.
    bool Button1Click();
    void Button2Click();
    // The navigator: 0 first, 1 prior, 2 next, 3 last.
    void DBNavigator1Click(int button);

    // What the fields would store, by record column.
    QVariantMap fieldValues() const;

    QWidget *control(const QString &name) const { return m_controls.value(name); }

    QPlainTextEdit *memList;
    QWidget *DBNavigator1;
    QCheckBox *CheckBox1;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    QWidget *makeControl(const HistoryField &field);
    void clearField(const HistoryField &field);
    void loadField(const HistoryField &field, const QVariant &stored);
    QVariant fieldValue(const HistoryField &field) const;
    void recomputeMonths();
    void browseFile();
    void openFile();

    const HistoryMember &m_member;
    DataGrid *m_grid;
    EmployeeValue m_employee;
    bool m_editMode = false;
    bool m_loading = false;
    QHash<QString, QWidget *> m_controls;
};
