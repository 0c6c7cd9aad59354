#pragma once

#include "grid/listquery.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// The seven kinds of an employee's history: the pages below the main list
// and the one editor frame that adds and changes their records, each member
// described by a row of data rather than a class of its own.

enum class HistoryFieldKind {
    Date,           // always set
    OptionalDate,   // a ticked date, or the no-date value
    Text,           // a line, stored trimmed
    Combo,          // an option-list drop-down, stored trimmed
    Dept,           // a department path box with its chooser
    Memo,           // multi-line, stored as typed
    TrimmedMemo,    // multi-line, stored trimmed
    Integer,
    Money,          // four decimals, shown as ￥
    Check,          // yes/no
    FilePath,       // a path with browse and open buttons
};

struct HistoryField {
    QString control;    // objectName of the control
    QString label;
    QString column;     // the record's column
    HistoryFieldKind kind;
    QString category;   // the option list of a Combo
};

struct HistoryMember {
    QString className;   // the editor's objectName
    QString caption;
    QString titleNew;
    QString titleChange;
    QString table;
    QVector<HistoryField> fields;   // in form order
    // {record column, employee column} copied from the current employee at save time.
    QVector<std::pair<QString, QString>> employeeColumns;
    bool employeeOnUpdate = true;   // the update rewrites the employee columns too
    QString requiredControl;        // a field that may not be empty, with its message
    QString requiredMessage;
    bool transfer = false;          // saved with the employee's update (TransferStore)
    bool contractMonths = false;    // F_YFamount follows the two contract dates

    const HistoryField *field(const QString &control) const;
};

struct HistoryPage {
    QString kind;             // the list entry, the export's sheet name
    QString addKind;          // in "请先选择要增加“…”的员工！"
    QString changeKind;       // in "此表为空，没有…需要修改！"
    QString deleteQuestion;
    QString table;
    QString layoutKey;        // detail1 .. detail7
    QString grid;             // DBGridEh2 .. DBGridEh8
    QString list;             // QryDetail1 .. QryDetail7
    QVector<std::pair<QString, QString>> columns;   // default {field, caption}
    QStringList dateFields;
    const HistoryMember *member = nullptr;
};

namespace History {

inline constexpr int PageCount = 7;

// Pages in order (page index = position of the kind in the kind list).
const QVector<HistoryPage> &pages();
const HistoryMember &member(int page);

// The statement of a page's list: the employee's rows of its table, by
// F_empID (an index of every history table).
ListQuery PageQuery(int page, qint64 employeeId);

} // namespace History
