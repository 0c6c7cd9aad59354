#pragma once

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <optional>

// One employee's master record as the editor reads and writes it: the
// columns of t_Employee that the editor holds, by column name. Dates that are
// not set are null QDates here and the no-date value in the database.
class EmployeeRecord
{
public:
    enum class Kind { Text, Memo, Date, Bool, Float, Image };
    struct Field {
        const char *column;   // F_code
        const char *param;    // :code
        Kind kind;
    };
    // The columns the editor writes, in the order of its statements.
    static const QVector<Field> &fields();

    qint64 id = 0;   // F_ID; 0 for a record not yet stored
    qint64 version = 0;   // F_version as read; a save writes only that version of the row

    QString text(const QString &column) const;
    void setText(const QString &column, const QString &value);
    QDate date(const QString &column) const;          // null: no date
    void setDate(const QString &column, const QDate &date);
    bool useFlag() const { return m_useFlag; }
    void setUseFlag(bool resigned) { m_useFlag = resigned; }
    std::optional<double> salary() const { return m_salary; }
    void setSalary(std::optional<double> salary) { m_salary = salary; }
    QString imagePath() const { return m_imagePath; }        // file name only
    QByteArray image() const { return m_image; }
    // The photo's bytes and the name they are stored under; the folder part
    // of a path is dropped.
    void setPhoto(const QByteArray &bytes, const QString &path);

    // Reads the stored row; nothing when there is no such employee (or the
    // read failed: *error says why then).
    static std::optional<EmployeeRecord> read(const QSqlDatabase &db, qint64 id, QString *error = nullptr);

    // The statements, with one ":param" per field (and ":ID" in the update).
    static QString insertSql();
    static QString updateSql();
    // The values to bind: texts trimmed (memos as typed; empty, never NULL), dates as yyyy-MM-dd
    // with 1900-08-14 for no date, an empty salary as NULL, no photo as a
    // NULL picture.
    QVariantMap values() const;
    // The inverse of values(): each field present in `values` (by ":param")
    // set from it; the others stay.
    void setValues(const QVariantMap &values);

private:
    QVariantMap m_texts;   // column -> QString
    QVariantMap m_dates;   // column -> QDate
    bool m_useFlag = false;
    std::optional<double> m_salary;
    QString m_imagePath;
    QByteArray m_image;
};
