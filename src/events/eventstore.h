#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

struct EventMember;

// Reading the employee an event belongs to, and saving an event record.
namespace EventStore {

// The employee columns the editors copy into an event.
QString employeeColumns();

// The employee with the code (equal, or the first by code whose code begins
// with it); nullopt when there is none or the lookup failed (*failed set).
std::optional<QVariantMap> findEmployee(const QSqlDatabase &db, const QString &code, bool prefix,
                                        bool *failed = nullptr);

// The F_ID of the employee an event of the member belongs to: `empId` when it
// is 1 or more (and the member keeps ids), else the employee with the code
// and name (or with the code alone, for the permits). 0 when there is none.
qint64 resolveEmployee(const QSqlDatabase &db, const EventMember &member, qint64 empId, const QString &code,
                       const QString &name);

// "Insert into {table}(...) Values(...)" and "Update {table} Set ... Where F_ID = :ID"
// over the member's stored fields and F_empID.
QString insertSql(const EventMember &member);
QString updateSql(const EventMember &member);

// Inserts (id 0) or updates the record in one transaction; `values` holds one
// value per parameter of the member's fields and ":empID". Transfers go
// through TransferStore; a transfer or salary change that is its employee's
// newest also moves the employee (NewestRecord), and when it is not, *notice
// says which record decides. Returns the record's F_ID, or 0 with the
// engine's message in *error (nothing written then).
qint64 save(const QSqlDatabase &db, const EventMember &member, qint64 id, const QVariantMap &values,
            QString *error = nullptr, QString *notice = nullptr);

// A reason the values cannot be saved as they are (shown as a warning), or empty.
QString refusal(const EventMember &member, const QVariantMap &values);
// A question to ask before saving (yes saves), or empty.
QString doubt(const EventMember &member, const QVariantMap &values);

} // namespace EventStore
