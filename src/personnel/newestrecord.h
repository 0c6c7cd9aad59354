#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>
#include <utility>

class WriteTransaction;

// Two history tables carry values of the employee's own record: the newest
// transfer (t_DDrec) his department, post and file number, the newest salary
// change (t_TXrec) his basic salary. Only his newest record, by its date and
// then by F_ID, decides them, so that entering or changing an older record
// never sets him back. Every editor that writes one of these tables saves
// through the same rule, inside its own write transaction.
struct NewestRule {
    QString table;
    QString dateColumn;
    QVector<std::pair<QString, QString>> copies;   // {employee column, the record's column or expression}
    QString keptText;                              // told when the saved record does not decide; %1 the newest's date
};

namespace NewestRecord {

// The rule of a table (any letter case); null for a table without one.
const NewestRule *ruleOf(const QString &table);

// Whether the record is its employee's newest now, read before it is
// changed; nullopt after a failure (kept in the transaction).
std::optional<bool> isNewest(WriteTransaction &tx, const NewestRule &rule, qint64 empId, qint64 recordId);

// After the record `savedId` of employee `empId` was written: when it is his
// newest, or it was before this change, the employee takes the values of his
// newest record. When the saved record is not his newest, *notice gets the
// rule's text (the employee keeps or takes the newer record's values). False
// after a failure.
bool apply(WriteTransaction &tx, const NewestRule &rule, qint64 empId, qint64 savedId, bool wasNewest,
           QString *notice = nullptr);

// Saves one history or event record of employee `empId` in a write
// transaction of its own: `sql` is the insert (id 0) or the update of
// WriteTransaction::saveRow; in a table with a rule the employee then follows
// his newest record. Returns the record's F_ID, or 0 with the engine's
// message in *error (nothing changed then).
qint64 saveRecord(const QSqlDatabase &db, const QString &table, const QString &sql, qint64 id, const QVariantMap &values,
                  qint64 empId, QString *error = nullptr, QString *notice = nullptr);

} // namespace NewestRecord
