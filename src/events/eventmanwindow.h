#pragma once

#include "events/eventlistquery.h"
#include "grid/gridcursor.h"

#include <QDialog>
#include <QVariant>
#include <functional>

class DataGrid;
class DateBox;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class SqlPageModel;
class TdmData;
class ValueListTable;
struct EventMember;

// The management window of one kind of company-wide event (TfrmHTinfoMan,
// TfrmDDrecGL ...: the member's class name is the window's objectName). It
// lists the event table narrowed by a date range and a search, and adds,
// changes, deletes, browses, prints and exports its records. The value-list
// members have a list of distinct values left of the grid; the drop-down
// members a second drop-down for fixed values and, some, a choice of current,
// resigned or all employees.
class EventManWindow : public QDialog, public GridCursor
{
    Q_OBJECT
public:
    EventManWindow(const EventMember &member, TdmData *dm, QWidget *parent = nullptr);
    ~EventManWindow() override;

    const EventMember &member() const { return m_member; }

    // Sets the start conditions, loads the grid layout and composes the list.
    void FormShow();

    // The list and its current record (what 修改, 删除 and the editor act
    // on): currentId() and currentValue() of the grid's cursor.
    DataGrid *grid() const { return DBGridEh1; }
    SqlPageModel *QryTable() const { return m_qryTable; }
    EventListQuery::Filter currentFilter() const;

    // Composes the list from the controls and shows its count.
    bool RefreshList();
    // Reads the list again with the last statement and makes the record current.
    void reopenAndLocate(qint64 id) override;

    // The toolbar's actions.
    void tbNewClick();
    void tbEditClick();
    void tbDelClick();
    void tbFirstClick();
    void tbPriorClick();
    void tbNextClick();
    void tbLastClick();
    void tbPrintClick();
    void tbsetClick();
    void ToolButton1Click();
    void N1Click();
    void N2Click();

    // Value list.
    void FillValueList(int listType);
    void vleListClick(int row);
    void ComboBox1Change(int index);
    void sbTreeClick();

    // Variables of the reports: memoDate and sCurKHname.
    QVariant ReportGetValue(const QString &name) const;
    QString countText() const;
    // The text over an empty list that says its dates found nothing; empty
    // while the list has rows or no date narrows it.
    QString emptyListText() const;

    // How an editor is run (tests replace it): mode 0 add, 1 change.
    using EditorRunner = std::function<void(EventManWindow *window, int mode)>;
    static EditorRunner SetEditorRunner(EditorRunner runner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar(QWidget *host);
    void buildSearchBar(QWidget *host);
    void buildValueList(QWidget *host);
    void openEditor(int mode);
    void showCount();
    bool windowKey(QKeyEvent *key);
    void onGridRowChanged();

    const EventMember &m_member;
    TdmData *m_dm;
    SqlPageModel *m_qryTable;
    bool m_bof = true;
    bool m_eof = false;
    bool m_navigating = false;
    int m_listType = 0;
    int m_listRow = 0;

    QToolButton *tbNew = nullptr, *tbEdit = nullptr, *tbDel = nullptr, *tbFirst = nullptr, *tbPrior = nullptr;
    QToolButton *tbNext = nullptr, *tbLast = nullptr, *tbPrint = nullptr, *tbset = nullptr, *ToolButton1 = nullptr;
    QToolButton *tbExit = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QToolButton *sbTree = nullptr;
    QToolButton *m_find = nullptr;
    DateBox *dtpFromDate = nullptr;
    DateBox *dtpToDate = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QWidget *pVlist = nullptr;
    ValueListTable *vleList = nullptr;
    QComboBox *cbbListType = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QLabel *m_panels[4] = {};
};
