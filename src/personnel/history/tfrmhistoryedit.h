#pragma once

#include "personnel/history/historymembers.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class RecordCursor;
class RecordForm;

// The one editor frame of the seven history editors (TfrmGongzuoEdit,
// TfrmPeixunEdit, TfrmDDrecEdit1, TfrmKaoHeEdit, TfrmHetongEdit,
// TfrmTiaoxinEdit, TfrmJiangchengEdit): built from the member's row (its
// fields are a RecordForm), it adds a record for the current employee or
// changes the current record of the page's list, and refreshes and positions
// that list after each save.
class TfrmHistoryEdit : public QDialog
{
    Q_OBJECT
public:
    using EmployeeValue = std::function<QVariant(const QString &field)>;

    // `records` is the page's list; `employee` reads the main list's current employee.
    TfrmHistoryEdit(const HistoryMember &member, RecordCursor *records, EmployeeValue employee, QWidget *parent = nullptr);

    const HistoryMember &member() const { return m_member; }
    // Where the records are saved.
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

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

    QWidget *control(const QString &name) const;

    QPlainTextEdit *memList;
    QWidget *DBNavigator1;
    QCheckBox *CheckBox1;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    const HistoryMember &m_member;
    RecordCursor *m_records;
    EmployeeValue m_employee;
    QSqlDatabase m_db;
    RecordForm *m_form;
    bool m_editMode = false;
    QVariantMap m_loaded;        // the form's values as loaded, to tell the clerk's changes after a conflict
    qint64 m_loadedVersion = 0;  // the record's F_version as loaded: the save writes only that version
};
