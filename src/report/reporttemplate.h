#pragma once

#include "report/reporterror.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// A report template: Qr/{name}.html, HTML with Mustache tags over the
// report's data sources and variables. The user's copy of a template (the
// designer's save) wins over the shipped one; so does a partial.
//
// Loading prepares the text for the Mustache engine: partials ({{> name}},
// the file partials/name.html beside the template) are put in place, and tag
// names are made lower case, so that tags match fields and sections without
// regard to letter case (PostgreSQL hands back field names in lower case).
// Positions in the prepared text map back to a file, line and column.
//
// Settings are Mustache comments, {{! key: value }}:
//   {{! title: 员工合同档案列表 }}      the report's title ({{reportTitle}})
//   {{! orientation: landscape }}     A4 landscape (portrait otherwise)
//
// A missing template file is an empty template, not an error.
class ReportTemplate
{
public:
    static constexpr int MaxPartialDepth = 8;
    static constexpr int MaxSectionDepth = 64;
    static constexpr qsizetype MaxPreparedLength = 8 * 1024 * 1024;

    ReportTemplate() = default;

    // The file a template is read from: the user's Qr/{name}.html when there
    // is one, else the shipped one.
    static QString pathOf(const QString &name);
    // Where the designer saves a template: the user's Qr/{name}.html.
    static QString userPathOf(const QString &name);
    // The file the template at `path` is read from: itself when it exists,
    // else, for one of the user's folder, the shipped one of that name.
    static QString sourceOf(const QString &path);
    // The partials a template at `path` can include, by name.
    static QStringList partialNames(const QString &path);
    // The user has a changed copy of the template of his own.
    static bool hasUserCopy(const QString &name);
    // Deletes the user's copy, so that the shipped template is read again.
    // False when the copy cannot be removed.
    static bool restoreDefault(const QString &name);
    static ReportTemplate fromFile(const QString &path);
    // A text not yet saved (the designer's); partials come from beside `path`.
    static ReportTemplate fromText(const QString &text, const QString &path);

    QString path() const { return m_path; }
    QString fileName() const;
    bool exists() const { return m_exists; }
    QString source() const { return m_source; }

    bool isValid() const { return m_error.isNull(); }
    const ReportError &error() const { return m_error; }

    // The text for the engine: partials included, tag names in lower case.
    QString prepared() const { return m_prepared; }
    // Every name used in a tag, in lower case, dotted names also in their parts.
    const QSet<QString> &names() const { return m_names; }

    QString setting(const QString &key) const { return m_settings.value(key.toLower()); }
    bool landscape() const;
    QString title() const;   // the title setting, else the file's base name

    // An error at a position of the prepared text, placed in its file.
    ReportError errorAt(qsizetype preparedPos, const QString &message) const;
    // The tag that starts at a position of the prepared text, as its file writes it.
    QString tagAt(qsizetype preparedPos) const;

private:
    struct File {
        QString name;   // as messages show it: "frEmpList.html", "partials/list_head.html"
        QString text;
    };
    struct Span {
        qsizetype at;       // in m_prepared
        qsizetype length;
        int file;
        qsizetype fileAt;
    };

    void prepare();
    bool expand(int file, int depth, QStringList &stack);
    void copyFrom(int file, qsizetype from, qsizetype to);
    void append(int file, qsizetype fileAt, const QString &text);
    ReportError errorInFile(int file, qsizetype fileAt, const QString &message) const;
    bool locate(qsizetype preparedPos, int *file, qsizetype *fileAt) const;
    QString partialPath(const QString &lname) const;

    QString m_path;
    bool m_exists = false;
    QString m_source;
    QString m_prepared;
    QVector<File> m_files;
    QVector<Span> m_spans;
    QSet<QString> m_names;
    QHash<QString, QString> m_settings;
    struct OpenSection {
        QString name;        // lower case
        QString tag;         // as written
        qsizetype at;        // in m_prepared
    };
    QVector<OpenSection> m_sections;
    ReportError m_error;
};
