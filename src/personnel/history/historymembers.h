#pragma once

#include "grid/gridcolumn.h"
#include "grid/listquery.h"
#include "widgets/fieldspec.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// The seven kinds of an employee's history: the pages below the main list
// and the one editor frame that adds and changes their records, each member
// described by a row of data rather than a class of its own.

struct HistoryMember {
    QString className;   // the editor's objectName
    QString caption;
    QString titleNew;
    QString titleChange;
    QString table;
    QVector<FieldSpec> fields;      // in form order
    // {record column, employee column} copied from the current employee at save time.
    QVector<std::pair<QString, QString>> employeeColumns;
    bool employeeOnUpdate = true;   // the update rewrites the employee columns too
    QString requiredControl;        // a field that may not be empty, with its message
    QString requiredMessage;
    bool transfer = false;          // saved with the employee's update (TransferStore)
    // Columns of a labour contract's type, start and end: the Labour Contract
    // Law's questions are asked before saving (ContractLaw).
    QStringList contractLawColumns;

    const FieldSpec *field(const QString &control) const;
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
    GridColumns columns;      // default columns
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
