#pragma once

#include "personnel/history/historymembers.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// Saving one history record of the current employee: the member's insert or
// update in one write transaction (a transfer together with the employee's
// department, post and file number, through TransferStore).
namespace HistoryStore {

// `values`: record column -> value as the editor's fields give it (texts
// already trimmed where the member says so, dates as yyyy-MM-dd texts).
// `employee`: employee column -> value of the current employee (F_ID,
// F_code, F_name, F_dept ...). `id` 0 adds a record, else changes that one,
// as it was at the version under WriteTransaction::LoadedVersionKey in
// `values` (another workstation's save since then fails with RowChangedText).
// Returns the record's F_ID, or 0 with the engine's message in *error and
// nothing changed; a record that no longer exists is a failure too. A
// transfer or salary change that is not the employee's newest leaves him
// alone and *notice says which record decides (NewestRecord).
qint64 save(const QSqlDatabase &db, const HistoryMember &member, qint64 id, const QVariantMap &values,
            const QVariantMap &employee, QString *error = nullptr, QString *notice = nullptr);

} // namespace HistoryStore
