#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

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

enum class Outcome { Written, Refused, Gone };

// The dialogs' values as they go to the row (trimming done here).
Resignation resignationFromInput(const QString &type, const QDate &date, const QString &memo, const QString &daCode);
Insurance insuranceFromInput(const QDate &begin, const QDate &end, const QString &memo, const QString &yangbao,
                             const QString &yibao);

Outcome save(const QSqlDatabase &db, qint64 employeeId, const Resignation &values, QString *error = nullptr);
Outcome save(const QSqlDatabase &db, qint64 employeeId, const Insurance &values, QString *error = nullptr);

// The message for an outcome other than Written.
QString failureText(Outcome outcome, const QString &engineText);

} // namespace EmployeeDetailsStore
