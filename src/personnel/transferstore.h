#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// One transfer (t_DDrec) and what saving it does to the employee: the
// history editor and the transfer management editor both save through here.
struct TransferRecord {
    qint64 id = 0;          // 0: a new record
    qint64 version = 0;     // F_version as read: an update writes only that version
    qint64 empId = 0;
    QString code;           // the employee's F_code and F_name, copied
    QString name;
    QDate date;             // F_DDdate
    QString newDept;
    QString newDuty;
    QString daCode;         // the new file number
    QString memo1;          // reason
    QString pzEmp;          // approver
    QString memo2;
    bool useFlag = false;
};

namespace TransferStore {

// The record's own values, F_DDdate to F_useFlag, from values keyed by their
// column name after `prefix` (":DDdate" as an editor binds them, "F_DDdate"
// as a form reads them); the ids and the employee's code and name are the
// caller's. The loaded version is taken from WriteTransaction::LoadedVersionKey.
TransferRecord recordOf(const QVariantMap &values, const QString &prefix);

// Inserts or updates the record and, in the same transaction, gives the
// employee the record's department, post and file number (empty ones
// included). A new record takes the employee's values before the transfer as
// its old values (a backdated one: what the next later transfer says he came
// from); an update keeps the old values stored with it. Only the employee's
// newest transfer (by date, then by F_ID) moves him: changing an older one
// never sets him back, and *notice then says which one decides
// (NewestRecord). Returns the record's F_ID, or 0 with the engine's message
// in *error (nothing changed then; also when the record to change no longer
// exists).
qint64 save(const QSqlDatabase &db, const TransferRecord &record, QString *error = nullptr, QString *notice = nullptr);

} // namespace TransferStore
