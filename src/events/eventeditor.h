#pragma once

#include "widgets/recordcursor.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QPushButton;
class QWidget;
class RecordForm;
class TdmData;
struct EventMember;

// The editor of one event record (TfrmHTinfoEdit, TfrmDDrecEdit ...: the
// member's class name is the window's objectName), opened by its management
// window to add a record or to change the window's current one (the window is
// the editor's RecordCursor). The fields are a RecordForm. The employee
// is chosen by code (Enter in the code box) or with the picker; saving writes
// the record in one transaction (a transfer also moves the employee), re-reads
// the window's list and positions it on the record.
class EventEditor : public QDialog
{
    Q_OBJECT
public:
    EventEditor(const EventMember &member, RecordCursor &records, TdmData *dm, QWidget *parent = nullptr);

    // Sets the mode (0 add, 1 change), loads the fields and runs the window.
    void OpenEditor(int mode);
    void SetEditMode(int mode);
    // Add mode: start values; change mode: the window's current record.
    void LoadFields();

    // 确定: saves; true when the record was written.
    bool Button1Click();
    // The picker button of the code box.
    void cbeCodeButtonClick();
    // Enter in the code box: looks the employee up while the name box is empty.
    void cbeCodeEnter();
    enum NavMove { NavFirst = RecordCursor::First, NavPrior, NavNext, NavLast };
    void DBNavigator1Click(NavMove move);

    bool editMode() const { return m_editMode; }
    qint64 empId() const { return m_empId; }
    QWidget *control(const QString &name) const;

    static inline const QString SaveFailedText = QStringLiteral("保存失败，请检测数据库连接！");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBottomBar();
    void setStartValues();
    void loadRecord();
    void fillFromEmployee(const QVariantMap *row);
    bool lookupEmployee(const QString &code, bool prefix);
    QString text(const QString &control) const;
    QString codeControl() const;

    const EventMember &m_member;
    RecordCursor &m_records;
    TdmData *m_dm;
    RecordForm *m_form;
    bool m_editMode = false;
    qint64 m_empId = -1;
    QVariantMap m_loaded;        // the form's values as loaded, to tell the clerk's changes after a conflict
    qint64 m_loadedVersion = 0;  // the record's F_version as loaded: the save writes only that version
    QCheckBox *CheckBox1 = nullptr;
    QWidget *DBNavigator1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};
