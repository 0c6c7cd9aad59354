#include "import/cellformat.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace CellFormat {

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // 'g' with 15 digits drops trailing zeros and the binary noise below them.
    return QString::number(value, 'g', 15);
}

QDate serialToDate(double serial, bool system1904)
{
    const qint64 days = qint64(std::floor(serial));
    if (system1904)
        return days < 0 ? QDate() : QDate(1904, 1, 1).addDays(days);
    if (days < 1)
        return QDate();
    // Serial 60 is 29 February 1900, a day that never was; later serials count it.
    if (days < 60)
        return QDate(1899, 12, 31).addDays(days);
    return QDate(1899, 12, 30).addDays(days);
}

bool isDateFormat(int numFmtId, const QString &code)
{
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36) || (numFmtId >= 45 && numFmtId <= 47)
        || (numFmtId >= 50 && numFmtId <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Only the part for positive numbers counts; quoted text, escaped
    // characters and [colour]/[$-804] brackets are not date letters.
    const QString section = code.section(u';', 0, 0);
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            ++bracket;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            const QChar l = c.toLower();
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's' || c == u'年' || c == u'月'
                || c == u'日')
                return true;
        }
    }
    return false;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The form every date cell of a spreadsheet comes in, without a pattern match.
    if (t.size() == 10 && t.at(4) == u'-' && t.at(7) == u'-') {
        const QDate iso = QDate::fromString(t, Qt::ISODate);
        if (iso.isValid())
            return iso;
    }
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?$"));
    const QRegularExpressionMatch m = separated.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch c = compact.match(t);
    if (c.hasMatch())
        return QDate(c.captured(1).toInt(), c.captured(2).toInt(), c.captured(3).toInt());
    return QDate();
}

bool isScientific(const QString &text)
{
    if (!text.contains(u'e', Qt::CaseInsensitive))
        return false;
    static const QRegularExpression sci(QStringLiteral("^[+-]?\\d+(\\.\\d+)?[eE][+-]?\\d+$"));
    return sci.match(text.trimmed()).hasMatch();
}

} // namespace CellFormat
