#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QWidget;

// Text boxes take no more characters than their column holds, so that a
// value too long is stopped while it is typed instead of being refused by
// the engine at the save.

// The size of a text column of the schema; 0 for other columns and unknown names.
int ColumnLength(const QString &table, const QString &column);

// Limits one box bound to `table`.`column`: a line edit, or the text of an
// editable drop-down. Other controls and columns without a size are left alone.
void LimitToColumn(QWidget *box, const QString &table, const QString &column);

// The same for the boxes of a form, found by objectName: {objectName, column}.
void LimitToColumns(QWidget *form, const QString &table, std::initializer_list<std::pair<const char *, const char *>> boxes);
