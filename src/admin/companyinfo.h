#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The company record: the single row of SysInfo. The company name is kept in
// F_Code and the address in F_Name.
struct CompanyInfo
{
    QString code;        // 公司名称
    QString name;        // 联系地址
    QString manager;
    QString phone;
    QString handPhone;
    QString homepage;
    QString email;
    QString bakPath;
    QString enroler;
    QString mem;
    qint64 id = 0;        // the row's F_ID; 0 when the table has none
    qint64 version = 0;   // its F_version as read

    // The first row; an empty record when the table has none. False when it cannot be read.
    static bool load(const QSqlDatabase &db, CompanyInfo *info, QString *error = nullptr);

    // Writes every field, trimmed, into the row read (`id`, as it was at
    // `version`), or adds the row when the table had none, and makes the
    // company name the CurrentCompany of this run. When another workstation
    // saved the row meanwhile nothing is written and *error is
    // WriteTransaction::RowChangedText.
    bool save(const QSqlDatabase &db, QString *error = nullptr) const;

    // The ten texts by column name, and back (for the merge after a refused save).
    QVariantMap fields() const;
    void setFields(const QVariantMap &fields);

    // The address the browser opens for a typed web address: "http://" in
    // front unless it holds "http:" or "https:"; empty for a blank text.
    static QString homepageUrl(const QString &typed);
    // "mailto:" + address + "?subject" for a valid address, else empty.
    static QString mailUrl(const QString &typed);
    // Letters A-Z a-z, digits, "-._@" only; an "@" and no ".."; something
    // before the first "@"; after it at least four characters, with a "."
    // followed by at least three characters.
    static bool isValidEmail(const QString &address);
};
