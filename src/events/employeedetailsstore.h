#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// The resignation and insurance details kept on the employee record itself.
// Each save is one update of that employee's row by F_ID that touches only
// its own columns; a refused write (a text longer than its column) or a row
// that is gone (deleted on another workstation) changes nothing and is told
// apart, so the caller can say what happened.
namespace EmployeeDetailsStore {

struct Resignation {
    QString type;      // F_LZtype, as typed
    QDate date;        // F_LZdate; the no-date value when not given
    QString memo;      // F_LZmem, trimmed
    QString daCode;    // F_DAcode, trimmed
};

struct Insurance {
    QDate begin;       // F_bxBeginDate; the no-date value when not given
    QDate end;         // F_bxEndDate
    QString memo;      // F_bxMem, trimmed
    QString yangbao;   // F_yangbaoCode, exactly as typed
    QString yibao;     // F_yibaoCode, exactly as typed
};

// Changed: another workstation saved the employee since he was read.
enum class Outcome { Written, Refused, Gone, Changed };

// The dialogs' values as they go to the row (trimming done here).
Resignation resignationFromInput(const QString &type, const QDate &date, const QString &memo, const QString &daCode);
Insurance insuranceFromInput(const QDate &begin, const QDate &end, const QString &memo, const QString &yangbao,
                             const QString &yibao);

// Writes only the employee as he was at `loadedVersion` (his F_version when read).
Outcome save(const QSqlDatabase &db, qint64 employeeId, qint64 loadedVersion, const Resignation &values,
             QString *error = nullptr);
Outcome save(const QSqlDatabase &db, qint64 employeeId, qint64 loadedVersion, const Insurance &values,
             QString *error = nullptr);

// The dialogs' fields by column (dates as yyyy-MM-dd texts, empty for none).
QVariantMap fieldsOf(const Resignation &values);
QVariantMap fieldsOf(const Insurance &values);

// After a save refused with Changed: the employee's row as stored now (by
// lower-case column) with the fields the clerk changed since `loaded` and the
// other workstation did not put back to `typed`; the stored fields' values
// (the next "loaded"), the version and the captions of fields both changed.
struct Reloaded {
    QVariantMap row;
    QVariantMap storedFields;
    qint64 version = 0;
    QStringList collided;
};
std::optional<Reloaded> reload(const QSqlDatabase &db, qint64 employeeId, const QVariantMap &loaded,
                               const QVariantMap &typed, QString *error = nullptr);

// The message for an outcome other than Written.
QString failureText(Outcome outcome, const QString &engineText);

} // namespace EmployeeDetailsStore
