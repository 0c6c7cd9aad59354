#pragma once

#include <QSqlDatabase>
#include <QString>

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

    // The first row; an empty record when the table has none. False when it cannot be read.
    static bool load(const QSqlDatabase &db, CompanyInfo *info, QString *error = nullptr);

    // Writes every field, trimmed, into the table's row (the update has no
    // condition: the table has one row) and makes the company name the
    // CurrentCompany of this run.
    bool save(const QSqlDatabase &db, QString *error = nullptr) const;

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
