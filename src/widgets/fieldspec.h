#pragma once

#include <QString>
#include <QStringList>

// One field of a record editor, as the member tables of the editor families
// describe it. Plain data with no widget, so that the tables and the stores
// that write their records (hrcore) hold it too; RecordForm
// (widgets/recordform.h) turns it into controls.

enum class FieldKind {
    Date,        // the record's own date, always set
    OptDate,     // a date with a tick; unticked stores the no-date value
    TextDate,    // a date shown and typed as text; empty stores the no-date value
    Text,
    EmpCode,     // the employee code, with the picker button
    DeptPath,    // a department path, with the department chooser
    Dict,        // editable drop-down over an option list
    Memo,        // multi-line
    Integer,
    Money,       // four decimals, shown as ￥
    CheckText,   // a check box stored as one of two texts
    CheckBool,   // a check box stored as yes/no
    FilePath,    // a file name with a browse button and 打开
};

struct FieldSpec {
    QString caption;
    QString control;             // objectName
    FieldKind kind = FieldKind::Text;
    QString column;              // the record's column; empty: the field is not stored
    QString param;               // ":name" in statements written from the member table
    QString category;            // the option list of a Dict
    QString fillFrom;            // t_Employee column an employee lookup fills it from
    bool tinted = false;         // light cyan background
    bool readOnly = false;       // shown, not typed into (the save reads its value itself)
    bool exact = false;          // stored exactly as typed (not trimmed)
    QString onText, offText;     // CheckText
    bool startTicked = false;    // CheckText / CheckBool start value of a new record
    QString startText;           // a text box's start value of a new record
    QString monthsFrom, monthsTo;   // the box follows the months between these two date boxes
};
