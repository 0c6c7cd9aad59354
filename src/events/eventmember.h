#pragma once

#include "grid/gridcolumn.h"
#include "widgets/fieldspec.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The eight company-wide event kinds (contracts, transfers, training,
// appraisals, rewards and punishments, salary adjustments, residence permits,
// family-planning certificates) described as data: one management window and
// one editor are built from each member.

enum class EventVariant {
    ValueList,   // a list of distinct values left of the grid filters the list
    DropDown,    // a second drop-down replaces the search box for some query types
};

enum class EventMatch {
    None,        // "--未选择--"
    Contains,    // the value anywhere in the column
    Prefix,      // the column begins with the value
    Subtree,     // a department path and everything below it
};

enum class EventValueSource {
    Text,        // typed into Edit1
    Dictionary,  // chosen in ComboBox2, filled from t_code by category
    Items,       // chosen in ComboBox2, fixed items
};

struct EventQueryType {
    QString caption;
    QString column;              // empty for "--未选择--"
    EventMatch match = EventMatch::None;
    EventValueSource source = EventValueSource::Text;
    QString dictType;            // Dictionary
    QStringList items;           // Items
    bool deptPicker = false;     // the department button sbTree is offered
};

struct EventListType {
    QString caption;             // cbbListType item and the value column's title
    QString column;
};

struct EventMember {
    QString letter;              // HT, DD, PX, KH, QC, TX, ZJZ, JSZ
    QString command;             // the main window's command
    int placeMode = 0;           // DispFormPos mode of the window

    // Management window.
    QString windowClass;
    QString caption;
    QSize windowSize;
    QString table;               // the event table
    QString deleteTable;         // the name given to the deletion service
    EventVariant variant = EventVariant::ValueList;
    bool statusChoice = false;   // RadioGroup1: 正常, 离职, 全部
    QString dateCaption;
    QString dateColumn;          // qualified as the statement needs it
    QString dateToColumn;        // the column the range's end compares; empty: dateColumn
    bool openRange = false;      // both ends always narrow the list: an unticked end is open
    QString codeColumn = QStringLiteral("F_code");   // the event table's employee code
    bool workingOnly = false;    // the list shows records of working employees only
    bool pickersTicked = true;
    QString layoutKey;
    QString templateName;
    QString exportTitle;
    QString rangeWord;
    QString alias;               // the event table's alias in the statement, empty without a join
    QString order;               // the statement's own order
    QVector<EventQueryType> queryTypes;   // ComboBox1 items in order
    QVector<EventListType> listTypes;     // cbbListType items (value-list variant)
    QString listPanelName = QStringLiteral("Panel3");    // the value list's panel
    QString listToggleName = QStringLiteral("sbVlist");  // its show/hide button; empty: none
    bool rangeQueryButton = true;         // a 查询 button after the date range (value-list variant)
    GridColumns columns;                  // default grid columns
    QStringList blankDateFields;
    QString deleteQuestion;      // with %1 for the value of deleteColumn
    QString deleteColumn;

    // Saving (EventStore).
    bool movesEmployee = false;  // saved through TransferStore: the employee moves with the record
    QString orderedFrom, orderedTo;   // parameters of two optional dates the end of which may not precede the start
    QString orderRefusal;        // what a save with the end before the start is told
    QStringList amountParams;    // parameters of amounts ...
    QString negativeQuestion;    // ... a negative one of which is asked about before saving
    // Parameters of a labour contract's type, start and end: the Labour
    // Contract Law's questions are asked before saving (ContractLaw).
    QStringList contractLawParams;

    // Editor.
    QString editorClass;
    QString editorCaption;
    QString addCaption;
    QString changeCaption;
    QSize editorSize;
    QVector<FieldSpec> fields;   // in screen order
    QString nameControl;         // must not be empty when saving
    QString firstControl;        // focus after a save with "连续新增"
    bool enterLookup = true;     // Enter in the code box looks the employee up
    bool enterPrefix = false;    // ... by code prefix instead of equality
    bool keepOnMiss = false;     // a pick that finds nobody leaves the boxes
    bool idByCodeOnly = false;   // without an id, the employee is found by code alone
    bool pickForgetsId = false;  // the id is always looked up by code at save

    const FieldSpec *field(const QString &control) const;
    const FieldSpec *fieldOfColumn(const QString &column) const;
};

namespace EventMembers {

const QVector<EventMember> &all();
// By letter (HT ...) or by window class, any letter case; null when unknown.
const EventMember *find(const QString &name);

} // namespace EventMembers
