#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class WriteTransaction;

// The row version (F_version) that keeps two workstations from overwriting
// each other's saves: every save of a row raises it, and a save writes only
// the version it read. Kept by the program's own statements, not by triggers,
// so that both engines behave alike.
namespace RowVersion {

// The table an "insert into X(...)" or "update X set ..." statement writes.
QString tableOf(const QString &sql);
// Whether the table carries a row version (any letter case).
bool isVersioned(const QString &table);

// The update "update X set ... where F_ID = :ID" that raises the version and
// writes only the row still at WriteTransaction::LoadedVersionKey.
QString guardedUpdate(const QString &sql);

// The assignment that raises the version, for the other statements that
// change a versioned row (a transfer moving its employee, a bulk change), so
// that an editor holding the row sees the change instead of undoing it.
inline const QString RaiseClause = QStringLiteral("F_version = F_version + 1");

// The row's version now, read inside the transaction: nullopt in *version
// when there is no such row. False after a failure (kept in tx).
bool read(WriteTransaction &tx, const QString &table, qint64 id, std::optional<qint64> *version);

// Every column of the row as it is stored now, by lower-case column name
// (F_version included), for an editor that reloads it after a refused save.
// nullopt when it is gone or the read failed (*error says why then).
std::optional<QVariantMap> readRow(const QSqlDatabase &db, const QString &table, qint64 id, QString *error = nullptr);

} // namespace RowVersion
