#include "report/reportexport.h"

#include "db/fieldcaptions.h"
#include "grid/xlsxexport.h"

#include <QRegularExpression>

namespace {

// The text of a piece of template HTML: tags and Mustache tags dropped,
// entities read, blanks folded.
QString plainText(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>|\\{\\{[^}]*\\}\\}\\}?"));
    html.replace(tags, QStringLiteral(" "));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString out;
    qsizetype at = 0;
    for (auto it = numeric.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(at, m.capturedStart() - at);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        at = m.capturedEnd();
    }
    out += html.mid(at);
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out.simplified();
}

QStringList cellsOf(const QString &html, const QString &cellTag)
{
    const QRegularExpression cell(QStringLiteral("<%1\\b[^>]*>(.*?)</%1\\s*>").arg(cellTag),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (auto it = cell.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

QString captionOf(const ReportDataSource &source, const QString &field)
{
    const QString caption = source.caption(field);
    return caption.isEmpty() ? FieldCaption(QString(), field) : caption;
}

bool isPicture(const ReportDataSource &source, int column)
{
    ReportDataSource::Kind kind = source.kind(column);
    if (kind == ReportDataSource::Kind::Auto && source.rowCount() > 0)
        kind = ReportDataSource::kindOfValue(source.value(0, column));
    return kind == ReportDataSource::Kind::Image;
}

} // namespace

ReportExport::Columns ReportExport::templateColumns(const QString &prepared, const ReportDataSource &source)
{
    const QString name = source.name().toLower();
    if (name.isEmpty())
        return {};
    const QString open = QStringLiteral("{{#") + name + QStringLiteral("}}");
    const qsizetype sectionAt = prepared.indexOf(open);
    if (sectionAt < 0)
        return {};
    const qsizetype tableAt = prepared.lastIndexOf(QStringLiteral("<table"), sectionAt, Qt::CaseInsensitive);
    if (tableAt < 0 || prepared.mid(tableAt, sectionAt - tableAt).contains(QStringLiteral("</table"), Qt::CaseInsensitive))
        return {};
    const qsizetype bodyAt = sectionAt + open.size();
    const qsizetype closeAt = prepared.indexOf(QStringLiteral("{{/") + name + QStringLiteral("}}"), bodyAt);
    if (closeAt < 0)
        return {};

    const QStringList captions = cellsOf(prepared.mid(tableAt, sectionAt - tableAt), QStringLiteral("th"));
    const QString body = prepared.mid(bodyAt, closeAt - bodyAt);
    static const QRegularExpression row(QStringLiteral("<tr\\b[^>]*>(.*?)</tr\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch firstRow = row.match(body);
    if (!firstRow.hasMatch())
        return {};
    const QStringList cells = cellsOf(firstRow.captured(1), QStringLiteral("td"));
    // Value tags only: {{name}}, {{{name}}} and {{& name}}.
    static const QRegularExpression valueTag(QStringLiteral("\\{\\{\\{?\\s*&?\\s*([^#/^!>{}=\\s][^{}\\s]*)\\s*\\}?\\}\\}"));

    Columns columns;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QString field;
        for (auto it = valueTag.globalMatch(cells.at(i)); it.hasNext() && field.isEmpty();) {
            const QString tag = it.next().captured(1);
            const int index = source.fieldIndex(tag);
            if (index >= 0)
                field = source.fieldNames().at(index);
        }
        if (field.isEmpty())
            continue;   // a cell of fixed text or variables: nothing of the list
        QString caption = cells.size() == captions.size() ? plainText(captions.at(i)) : QString();
        if (caption.isEmpty())
            caption = captionOf(source, field);
        columns << Column{field, caption.isEmpty() ? field : caption};
    }
    return columns;
}

ReportExport::Columns ReportExport::sourceColumns(const ReportDataSource &source)
{
    const QStringList fields = source.fieldNames();
    Columns captioned;
    Columns all;
    for (int c = 0; c < fields.size(); ++c) {
        if (isPicture(source, c))
            continue;
        const QString caption = captionOf(source, fields.at(c));
        if (!caption.isEmpty())
            captioned << Column{fields.at(c), caption};
        all << Column{fields.at(c), caption.isEmpty() ? fields.at(c) : caption};
    }
    return captioned.isEmpty() ? all : captioned;
}

QString ReportExport::csvField(const QString &text, bool textColumn)
{
    QString field = text;
    if (!field.isEmpty()) {
        bool digits = true;
        for (const QChar c : field)
            digits = digits && c >= u'0' && c <= u'9';
        // A spreadsheet keeps 15 digits of a number and shows 12 or more in
        // scientific form, and drops leading zeros: such texts stay text.
        const bool changedAsNumber = digits && textColumn && (field.size() >= 12 || (field.size() > 1 && field.front() == u'0'));
        // "=1+2", "@x", "-A1" would be read as formulas, "+86..." as a number.
        bool formula = QStringLiteral("=+-@").contains(field.front());
        if (formula && field.front() == u'-') {
            bool number = false;
            field.toDouble(&number);
            formula = !number;
        }
        if (changedAsNumber || formula)
            field.prepend(u'\t');
    }
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
                       || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quote)
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QByteArray ReportExport::csv(const ReportDataSource &source, const Columns &columns)
{
    QVector<int> indexes;
    QVector<bool> textColumns;
    QStringList line;
    for (const Column &c : columns) {
        const int index = source.fieldIndex(c.field);
        indexes << index;
        const ReportDataSource::Kind kind = index < 0 ? ReportDataSource::Kind::Text : source.kind(index);
        textColumns << (kind != ReportDataSource::Kind::Number);
        line << csvField(c.caption, false);
    }
    QString out = line.join(u',') + QStringLiteral("\r\n");
    const int rows = source.rowCount();
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            line << csvField(indexes.at(i) < 0 ? QString() : source.text(r, indexes.at(i)), textColumns.at(i));
        out += line.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool ReportExport::writeXlsx(const QString &path, const QString &sheetName, const ReportDataSource &source,
                             const Columns &columns, QString *error)
{
    GridColumns grid;
    QVector<int> indexes;
    for (const Column &c : columns) {
        GridColumn g;
        g.field = c.field;
        g.caption = c.caption;
        g.displayFormat = source.pattern(c.field);
        grid << g;
        indexes << source.fieldIndex(c.field);
    }
    return XlsxExport::write(path, sheetName, grid, source.rowCount(), [&](int row, int column) {
        const int index = indexes.at(column);
        return index < 0 ? QVariant() : source.value(row, index);
    }, error);
}
