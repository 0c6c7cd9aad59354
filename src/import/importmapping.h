#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The column mapping of an import: the cfg_import rows of the target table
// (read only: what the operator chooses holds for this import alone), each
// matched to a header of the chosen sheet.
struct ImportMappingRow
{
    QString field;     // S_Field: the target column
    QString caption;   // F_FieldName: its display name
    QString stored;    // F_Field as stored: the header it is usually taken from
    QString header;    // the sheet header chosen for this import; empty = not imported
};

namespace ImportMapping {

// The rows offered for the table (F_iFlag = 1), in their stored order. False,
// with the driver's reason, when they cannot be read.
bool load(const QSqlDatabase &db, const QString &table, QList<ImportMappingRow> *rows, QString *error = nullptr);

// A header text for comparison: blanks (also ideographic ones) removed,
// full-width letters, digits and signs made half-width, letters in lower case.
QString normalized(const QString &text);

// Chooses each row's header among the sheet's: the stored F_Field first, then
// the display name, then the column's own name, each compared normalized.
// Rows whose names match no header are left empty (not imported).
void match(QList<ImportMappingRow> &rows, const QStringList &headers);

} // namespace ImportMapping
