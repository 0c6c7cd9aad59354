#pragma once

#include <QChar>
#include <QStringList>
#include <QVariant>

class QSqlQuery;
class SqlPageModel;

// Rows as lists of strings: a test compares a whole result at once, and a
// failure prints every row that differs.

// A value as a test expects to read it: a date as yyyy-MM-dd, anything else as
// QVariant's text (null: empty).
QString CellText(const QVariant &value);

// Each row the query has left, its columns' texts joined by sep.
QStringList RowTexts(QSqlQuery &query, QChar sep = u'|');

// Each row of the model, the named fields' texts joined by sep.
QStringList RowTexts(const SqlPageModel &model, const QStringList &fields, QChar sep = u'|');
