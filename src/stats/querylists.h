#pragma once

#include "grid/gridcolumn.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The query and statistics lists as data: one entry per list window (or per
// page of the detail statistics), with its statement pieces, its condition
// fields in the order their conditions are appended, its captions, layout
// key, report template and export title. The windows and the statement
// builder are written once over these entries.
namespace QueryLists {

enum class Match {
    Contains,   // the column holds the text anywhere
    Prefix,     // the column begins with the text
    Name,       // the employee's name: through the name index (anywhere, or by pinyin initials)
    Choice,     // radio items, each a fixed condition (or none)
};

enum class Period {
    None,          // employee lists: an optional from/to range only
    YearOrOpen,    // 本年, or 历史 with each ticked picker adding its bound
    YearOrFixed,   // 本年, or 历史 between the ticked dates or 1900-08-14 / 3000-08-14
};

// The dialog 修改 opens on an employee list's current employee.
enum class Editor {
    None,
    Insurance,     // TDLGempBX
    Resignation,   // TDLGempLZ
};

struct Field {
    QString control;        // objectName of the input
    QString caption;        // "" for a radio group that carries its own items
    QString column;         // "e.F_name"
    Match match = Match::Contains;
    QString dict;           // option list filling the drop-down on entry; empty: none
    QStringList items;      // fixed drop-down entries, or the radio items of a Choice
    QStringList choiceWhere;   // per radio item: the fixed condition, empty for none
    int choiceDefault = 0;
    bool deptPicker = false;   // a chooser box for department paths
    bool comboBox = false;     // an editable drop-down (dict or items)
    bool filters = true;       // false: shown, adds no condition
};

struct Member {
    QString name;            // window class name, the window's objectName
    QString caption;         // window caption
    QString action;          // main-window command that opens it
    int placement = 0;       // DispFormPos mode
    bool employeeList = false;   // a list of t_Employee rows with 修改
    Editor editor = Editor::None;
    QString rowColorField;   // rows where this field is true are coloured; empty: none
    bool exportCodesItem = false;   // the grid's pop-up offers 导出员工档案号

    // Statement: select {columns} from {from} {where} order by {baseOrder}, {key}
    QString columns;
    QString from;
    QString where;           // the fixed condition, e.g. " where (e.F_useFlag = false) "
    // The same rows read from the working employees in code order, each with
    // his records (SQLite; see QueryStatement::compose); empty: none.
    QString codeOrderFrom;
    QString baseOrder;
    QString key;             // unique per row, the last sort key

    Period period = Period::YearOrOpen;
    QString periodColumn;    // "qc.F_QCdate"
    QString rangeCaption;    // "奖惩日期：自", or for employee lists "离职日期："
    QString memoLead;        // report date text lead, or the DateRangeCaption word of employee lists

    QString layoutKey;
    QString templateName;
    QString exportTitle;
    QString pageCaption;     // detail statistics: the page's tab caption

    // objectNames of the period and range controls and of the grid.
    QString radioName = QStringLiteral("RadioGroup1");
    QString panelName = QStringLiteral("pCSdate");
    QString fromName = QStringLiteral("dtpFromdate");
    QString toName = QStringLiteral("dtpTodate");
    QString gridName = QStringLiteral("DBGridEh1");

    QVector<Field> fields;
    GridColumns defaultColumns;
    QStringList blankDateFields;   // shown empty for no-date values
};

// The seven list windows of the 统计 and 编辑 menus.
const QVector<Member> &members();
const Member *member(const QString &name);
// The four pages of 员工信息明细统计.
const QVector<Member> &detailPages();

inline const QString DetailName = QStringLiteral("TfrmEmpInfoDetailTJ");
inline const QString DetailCaption = QStringLiteral("员工信息明细统计");

} // namespace QueryLists
