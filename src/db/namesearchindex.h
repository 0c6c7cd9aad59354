#pragma once

#include "app/sqldialect.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The index behind contains-searches on employee names. A LIKE '%x%' cannot
// use an ordinary index, so on SQLite every name is also kept, one character
// a token, in the FTS5 table t_EmpNameFts: a phrase of the typed characters
// finds every name that holds them side by side. Triggers on t_Employee keep
// it, so every statement that writes a name (editor, import, a hand-written
// update) keeps it without knowing about it.
//
// The index only narrows the rows; the LIKE stays in the condition, so the
// result is exactly that of the LIKE alone (escapes, ASCII-only case folding).
namespace NameSearchIndex {

inline const QString Table = QStringLiteral("t_EmpNameFts");
inline constexpr int IndexedLength = 50;   // F_name's width, held by its CHECK

// The index table and its triggers, for a new database or an upgrade.
QStringList createStatements(DbEngine engine);
// Fills the index from the names already stored (after createStatements on an older database).
QStringList fillStatements(DbEngine engine);

// The FTS5 query for the typed text (already trimmed): the phrase of its
// letters and digits; empty when it holds none, and then only the LIKE can tell.
QString matchQuery(const QString &typed);

// "F_ID in (...) and F_name like :p ESCAPE '!'" with both values bound, or the
// plain LIKE where the index cannot help. `pattern` is the escaped LIKE pattern.
QString containsCondition(DbEngine engine, const QString &keyField, const QString &nameField,
                          const QString &typed, const QString &pattern, const QString &param,
                          QVariantMap &values);

} // namespace NameSearchIndex
