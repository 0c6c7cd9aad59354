/*
 * Turns cell values into display text under a display pattern, and sorts values into dates and
 * numbers for the grid. Numbers become a Decimal of exact digits: integers as written, doubles cut
 * to 15 significant digits, and text only when it parses strictly as a number. Those digits are
 * rounded as digits and laid out token by token from a NumberSection that DisplayPattern compiled.
 * Dates become a QDateTime and are laid out from DateTokens. format() fetches the compiled
 * pattern, picks the number or date path by its kind, and falls back to plainText() whenever the
 * value does not fit; no state is kept here beyond DisplayPattern's per-thread cache.
 */
#include "grid/displayformat.h"

#include "base/nodate.h"
#include "grid/displaypattern.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVector>
#include <cmath>
#include <memory>

namespace {

// A decimal magnitude 0.d1d2d3... x 10^point, kept as digits so that rounding
// is exact: half away from zero on the digits shown, never on the binary value.
struct Decimal
{
    bool negative = false;
    QByteArray digits;   // no leading or trailing zeros; empty for zero
    // Position of the decimal point counted from the first stored digit: 12.5 is digits "125" with
    // point 2, 0.005 is "5" with point -2, and 1200 is "12" with point 4.
    int point = 0;

    bool isZero() const { return digits.isEmpty(); }

    // Digit i after the point (i >= 0), or a digit of the integer part (i < 0).
    char digitAt(qsizetype i) const
    {
        // Places before the first or after the last stored digit read as zeros. For 12.5, i = 0
        // gives digits[2] = '5' and i = -1 gives digits[1] = '2'.
        const qsizetype at = point + i;
        return at >= 0 && at < digits.size() ? digits.at(at) : '0';
    }

    // Pads with zeros when the point lies past the stored digits, so "12" with point 4 gives
    // "1200". A value below one gives an empty array, which callers show as "0" or as no digits.
    QByteArray integerDigits() const
    {
        if (point <= 0)
            return QByteArray();
        QByteArray out = digits.left(point);
        if (out.size() < point)
            out.append(point - out.size(), '0');
        return out;
    }
};

// Restores the digits invariant after parsing or rounding. Each leading zero removed moves the
// point one place left, and trailing zeros are dropped. A value left with no digits becomes an
// unsigned zero with point 0, so a negative zero never reaches the formatter.
void normalize(Decimal &d)
{
    qsizetype lead = 0;
    while (lead < d.digits.size() && d.digits.at(lead) == '0')
        ++lead;
    if (lead > 0) {
        d.digits.remove(0, lead);
        d.point -= int(lead);
    }
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty()) {
        d.point = 0;
        d.negative = false;
    }
}

// Keeps `decimals` digits after the point, the dropped part rounded half away from zero.
void roundTo(Decimal &d, int decimals)
{
    // keep is the count of stored digits that remain. For 9.995 to 2 places (digits "9995", point
    // 1) keep is 3. The dropped '5' rounds up, the carry turns "999" into "000", a '1' is
    // prepended and the point moves to 2, which normalize() leaves as "1" with point 2, that is
    // 10.
    const qsizetype keep = qsizetype(d.point) + decimals;
    if (keep >= d.digits.size())
        return;
    // The first dropped digit lies at least two places below the last kept one, so the value is
    // under half a unit: 0.04 to no decimals has point -1 and keep -1 and becomes zero. With keep
    // 0 the first digit alone decides, so 0.5 becomes 1.
    if (keep < 0) {
        d.digits.clear();
        normalize(d);
        return;
    }
    // Only the first dropped digit matters, and the magnitude is rounded, so the sign field is
    // left untouched.
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        qsizetype i = keep - 1;
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            ++d.point;
        } else {
            d.digits[i] = char(d.digits.at(i) + 1);
        }
    }
    normalize(d);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A text that holds a decimal number and nothing else: "-1234.50", ".5", "1e3".
bool parseDecimal(QStringView text, Decimal *out)
{
    // Everything but surrounding spaces must be consumed, so "12 kg" or "1,234" fail and callers
    // treat them as no number. "-0012.50" yields digits "001250" with 4 integer digits, which
    // normalize() turns into "125" with point 2.
    text = text.trimmed();
    const qsizetype n = text.size();
    qsizetype i = 0;
    Decimal d;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    bool any = false;
    bool seenPoint = false;
    int integerCount = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            d.digits.append(char(c.unicode()));
            if (!seenPoint)
                ++integerCount;
            any = true;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is not a number.
    if (!any)
        return false;
    int exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negative = text[i] == u'-';
            ++i;
        }
        int count = 0;
        // Digits after the exponent reaches 100000 are still consumed but no longer change it, so
        // the int cannot overflow.
        for (; i < n && isDigit(text[i]); ++i, ++count) {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        // An 'e' must be followed by at least one digit, so "1e" is rejected.
        if (count == 0)
            return false;
        if (negative)
            exponent = -exponent;
    }
    if (i != n)
        return false;
    // The exponent only moves the point: "1e3" has one integer digit, so its point is 4 and its
    // value 1000.
    d.point = integerCount + exponent;
    normalize(d);
    *out = d;
    return true;
}

// A floating value by its first 15 significant digits, the precision a double
// holds, so that 1.005 rounds as it reads and 0.1 + 0.2 shows as 0.3.
std::optional<Decimal> fromDouble(double v)
{
    // Infinity and NaN have no digits; callers then fall back to the variant's own text.
    if (!std::isfinite(v))
        return std::nullopt;
    // Fourteen digits after the point give exactly 15 significant digits. The first digit and the
    // fourteen after the '.' are joined, and the point sits one place right of the first digit,
    // moved by the printed exponent. Zero prints as all zeros, which normalize() empties into the
    // zero value.
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14);   // "1.23450000000000e+03"
    const qsizetype at = e.indexOf('e');
    Decimal d;
    d.negative = v < 0;
    d.digits = e.left(1) + e.mid(2, at - 2);
    d.point = 1 + e.mid(at + 1).toInt();
    normalize(d);
    return d;
}

// The text comes from QByteArray::number, so it is an optional '-' and then digits, and the point
// sits after all of them: "-120" gives digits "12", point 3, negative.
Decimal fromInteger(QByteArray text)
{
    Decimal d;
    if (text.startsWith('-')) {
        d.negative = true;
        text.remove(0, 1);
    }
    d.digits = text;
    d.point = int(text.size());
    normalize(d);
    return d;
}

// Only numeric types and text convert; bool, dates and other types give no Decimal, which sends
// format() back to plain text. Unsigned types go through toULongLong so values above the signed
// range keep their digits.
std::optional<Decimal> toDecimal(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return fromInteger(QByteArray::number(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return fromInteger(QByteArray::number(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString: {
        Decimal d;
        if (parseDecimal(value.toString(), &d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The number without exponent and without trailing zeros.
QString plainNumber(const Decimal &d)
{
    if (d.isZero())
        return QStringLiteral("0");
    QByteArray out;
    if (d.negative)
        out += '-';
    const QByteArray integer = d.integerDigits();
    out += integer.isEmpty() ? QByteArray("0") : integer;
    // Fraction digits exist only when the point falls inside or before the stored digits. A
    // negative point adds that many zeros after the '.', so "5" with point -2 prints "0.005".
    if (d.point < d.digits.size()) {
        out += '.';
        if (d.point < 0)
            out.append(-d.point, '0');
        out += d.digits.mid(qMax(d.point, 0));
    }
    return QString::fromLatin1(out);
}

// "yyyy-MM-dd", optionally followed by " hh:mm[:ss[.zzz]]" or "Thh:mm...".
bool hasDateShape(QStringView t)
{
    // Only the shape of the date part is checked, not whether the date exists or what follows
    // index 10. "2023-02-30" passes here and fails later in parseDateText().
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(t[i]))
            return false;
    }
    return t.size() == 10 || t[10] == u' ' || t[10] == u'T';
}

QDateTime parseDateText(QStringView t)
{
    t = t.trimmed();
    if (!hasDateShape(t))
        return QDateTime();
    auto number = [&](qsizetype from, qsizetype len) { return t.mid(from, len).toInt(); };
    // Out-of-range parts such as month 13 or February 30 make the QDate invalid, and the whole
    // text counts as no date.
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (!date.isValid())
        return QDateTime();
    QTime time(0, 0);
    // A time is read only when "hh:mm" directly follows the date; seconds and milliseconds are
    // optional after it, and anything else is ignored.
    if (t.size() >= 16 && t[13] == u':' && isDigit(t[11]) && isDigit(t[12]) && isDigit(t[14]) && isDigit(t[15])) {
        int second = 0;
        int ms = 0;
        if (t.size() >= 19 && t[16] == u':')
            second = number(17, 2);
        if (t.size() >= 21 && t[19] == u'.')
            ms = t.mid(20, 3).toString().leftJustified(3, u'0').toInt();
        const QTime read(number(11, 2), number(14, 2), second, ms);
        // An impossible time such as 25:00 keeps the date at midnight rather than dropping it.
        if (read.isValid())
            time = read;
    }
    return QDateTime(date, time);
}

QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight stands for a date without time, so a QDateTime holding only a date shows like a
        // QDate.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto d = fromDouble(value.toDouble()))
            return plainNumber(*d);
        return value.toString();
    case QMetaType::QByteArray:
        return QString();   // pictures and other binary fields have no text
    case QMetaType::Bool:
        // Booleans show as one of two fixed words rather than as true or false.
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return value.toString();
    }
}

using namespace DisplayPattern;

// ---- formatting ----

QString formatSection(const NumberSection &s, Decimal d, bool minus)
{
    QString out;
    if (minus)
        out += u'-';
    // A section without numeric() placeholders shows only its literal text, still after the minus
    // when a negative value uses the first section.
    if (!s.numeric()) {
        for (const NumberToken &t : s.tokens)
            out += t.text;
        return out;
    }

    int exponent = 0;
    // The mantissa gets as many integer digits as the section has integer placeholders, at least
    // one, and the exponent takes the difference. 12345 under "0.00E+00" has point 5, so exponent
    // 4 and point 1, which rounds to 1.23 and shows as 1.23E+04.
    if (s.scientific) {
        const int integers = qMax(s.integerDigits, 1);
        if (!d.isZero()) {
            exponent = d.point - integers;
            d.point = integers;
            roundTo(d, s.fractionDigits);
            // Moving the point back and raising the exponent keeps the mantissa width, so 9.99 to
            // one place ends as 1.0E+1.
            if (d.point > integers) {   // 9.99 became 10.0
                --d.point;
                ++exponent;
            }
        }
    } else {
        roundTo(d, s.fractionDigits);
    }

    const QByteArray integer = d.integerDigits();
    // Leading zeros are added only up to minInteger, the placeholders from the first '0' onward: 5
    // under "000" shows "005", under "#,##0" just "5".
    const int width = qMax(int(integer.size()), s.minInteger);
    const QByteArray padded = QByteArray(width - integer.size(), '0') + integer;
    // A positive offset means more digits than placeholders; a negative one means placeholders
    // with no digit to show. Under "#,##0", 1234567 has width 7 and offset 3, so the first
    // placeholder prints "1,234," and the others "5", "6", "7". For 5 the offset is -3, so the
    // three '#' print nothing and the '0' prints "5".
    const int offset = width - s.integerDigits;   // extra digits go to the first placeholder
    int shownFraction = s.fractionDigits;
    // Trailing zero fraction digits are dropped while the pattern allows it: under "0.00##", 1.5
    // shows "1.50", while 1.23456 rounds to 1.2346 and shows all four places.
    while (shownFraction > s.minFraction && d.digitAt(shownFraction - 1) == '0')
        --shownFraction;

    auto putDigits = [&](int from, int to) {
        for (int q = from; q < to; ++q) {
            out += QLatin1Char(padded.at(q));
            // right counts the integer digits still to come; a separator follows a digit when that
            // count is a positive multiple of three.
            const int right = width - 1 - q;
            if (s.grouping && right > 0 && right % 3 == 0)
                out += u',';
        }
    };

    int integerIndex = 0;
    int fractionIndex = 0;
    bool integerDone = s.integerDigits > 0;
    for (const NumberToken &t : s.tokens) {
        if (!integerDone && t.kind != NumberToken::Literal) {
            // No integer placeholder: the integer digits go before the point.
            putDigits(0, width);
            integerDone = true;
        }
        switch (t.kind) {
        case NumberToken::Literal:
            out += t.text;
            break;
        case NumberToken::IntegerDigit: {
            const int p = offset + integerIndex++;
            // The first placeholder prints every digit up to its own position, so surplus leading
            // digits all land there. A later one prints just its own digit, and any with p < 0
            // prints nothing.
            if (p >= 0)
                putDigits(integerIndex == 1 ? 0 : p, p + 1);
            break;
        }
        case NumberToken::Point:
            // The point is left out when no fraction digit is shown, so 3 under "0.##" prints "3",
            // not "3.".
            if (shownFraction > 0)
                out += u'.';
            break;
        case NumberToken::FractionDigit:
            if (fractionIndex < shownFraction)
                out += QLatin1Char(d.digitAt(fractionIndex));
            ++fractionIndex;
            break;
        case NumberToken::Exponent:
            out += t.text;
            // A negative exponent always gets its '-'; a positive one gets '+' only under E+. The
            // digits are zero-padded to the count of '0's that followed the sign.
            if (exponent < 0)
                out += u'-';
            else if (s.exponentPlus)
                out += u'+';
            out += QString::number(std::abs(exponent)).rightJustified(qMax(1, s.exponentDigits), u'0');
            break;
        }
    }
    return out;
}

QString formatNumber(const Compiled &c, const Decimal &value)
{
    const QVector<NumberSection> &sections = c.sections;
    // Falls back to the first section when the pattern has fewer sections or that section is
    // empty, as both do in "0.00;;".
    auto usable = [&](int which) { return which < sections.size() && !sections.at(which).empty ? which : 0; };
    // Zero picks the third section, negatives the second, anything else the first.
    int section = value.isZero() ? usable(2) : value.negative ? usable(1) : 0;

    Decimal magnitude = value;
    magnitude.negative = false;
    // The test uses the chosen section's places: -0.004 under "0.00;(0.00)" would take the
    // negative section and show "(0.00)", but it rounds to zero and, with no third section, shows
    // "0.00". Scientific sections are exempt, since their rounding acts on the mantissa and a
    // nonzero value keeps a digit.
    if (!sections.at(section).scientific) {
        Decimal rounded = magnitude;
        roundTo(rounded, sections.at(section).fractionDigits);
        if (rounded.isZero()) {
            // Shown as zero: the zero section, and never "-0.00".
            return formatSection(sections.at(usable(2)), rounded, false);
        }
    }
    // A negative section writes its own sign or brackets as literals, so only the first section,
    // when used for a negative value, gets a '-'. The Decimal passed is always the magnitude.
    const bool minus = value.negative && section == 0;
    return formatSection(sections.at(section), magnitude, minus);
}

QString formatDate(const Compiled &c, const QDateTime &dt)
{
    // Month and weekday names come from the Chinese locale whatever the system locale is.
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDate date = dt.date();
    const QTime time = dt.time();
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    int hour = time.hour();
    // Under a twelve-hour pattern, hours 0 and 12 show as 12 and 13 to 23 as 1 to 11, while am/pm
    // is still decided from the 24-hour value.
    if (c.twelveHour) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    QString out;
    for (const DateToken &t : c.dateTokens) {
        switch (t.kind) {
        case DateToken::Literal: out += t.text; break;
        case DateToken::Year2: out += two(date.year() % 100); break;
        case DateToken::Year4: out += QString::number(date.year()).rightJustified(4, u'0'); break;
        case DateToken::Month: out += QString::number(date.month()); break;
        case DateToken::Month2: out += two(date.month()); break;
        case DateToken::MonthShort: out += chinese.monthName(date.month(), QLocale::ShortFormat); break;
        case DateToken::MonthLong: out += chinese.monthName(date.month(), QLocale::LongFormat); break;
        case DateToken::Day: out += QString::number(date.day()); break;
        case DateToken::Day2: out += two(date.day()); break;
        case DateToken::DayShort: out += chinese.dayName(date.dayOfWeek(), QLocale::ShortFormat); break;
        case DateToken::DayLong: out += chinese.dayName(date.dayOfWeek(), QLocale::LongFormat); break;
        case DateToken::ShortDate: out += date.toString(QStringLiteral("yyyy-MM-dd")); break;
        case DateToken::LongDate: out += date.toString(QStringLiteral("yyyy年M月d日")); break;
        case DateToken::Hour: out += QString::number(hour); break;
        case DateToken::Hour2: out += two(hour); break;
        case DateToken::Minute: out += QString::number(time.minute()); break;
        case DateToken::Minute2: out += two(time.minute()); break;
        case DateToken::Second: out += QString::number(time.second()); break;
        case DateToken::Second2: out += two(time.second()); break;
        case DateToken::Milli: out += QString::number(time.msec()); break;
        case DateToken::Milli3: out += QString::number(time.msec()).rightJustified(3, u'0'); break;
        case DateToken::AmPm:
            // An "ampm" token was stored without text and shows the Chinese word for before or
            // after noon.
            if (t.text.isEmpty()) {
                out += time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            } else {
                // "am/pm" as written: upper case when the pattern's letter is.
                const QString word = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                out += t.text.at(0).isUpper() ? word.toUpper() : word;
            }
            break;
        case DateToken::AmPmLetter: {
            const QChar letter = time.hour() < 12 ? u'a' : u'p';
            // Case follows the first letter as written, so "A/P" gives "A" or "P" and "a/p" the
            // lower-case letter.
            out += t.text.at(0).isUpper() ? letter.toUpper() : letter;
            break;
        }
        }
    }
    return out;
}

} // namespace

namespace DisplayFormat {

bool isDatePattern(const QString &pattern)
{
    // Compiles or fetches the pattern, so repeated calls cost one hash lookup.
    return compiled(pattern)->kind == Compiled::Date;
}

QString format(const QVariant &value, const QString &pattern)
{
    // Null and invalid values show as an empty cell under any pattern.
    if (!value.isValid() || value.isNull())
        return QString();
    if (pattern.isEmpty())
        return plainText(value);
    const std::shared_ptr<const Compiled> c = compiled(pattern);
    switch (c->kind) {
    case Compiled::Plain:
        break;
    case Compiled::Date: {
        // Date patterns accept QDate, QDateTime and date-shaped text. Anything else, or an
        // impossible date, falls through to the plain text below.
        const QDateTime dt = dateTimeValue(value);
        if (dt.isValid())
            return formatDate(*c, dt);
        break;
    }
    case Compiled::Number:
        // Integers, doubles and strictly numeric text are formatted; other text and non-numeric
        // types fall through.
        if (const auto d = toDecimal(value))
            return formatNumber(*c, *d);
        break;
    }
    return plainText(value);
}

QString cellText(const QVariant &value, const QString &pattern)
{
    // IsNoDate is asked only about values that are dates, so numbers and other text go straight to
    // format().
    if (isDateValue(value) && IsNoDate(value))
        return QString();
    return format(value, pattern);
}

QString excelFormat(const QString &pattern)
{
    // The spreadsheet text was built when the pattern was compiled and is cached with it.
    return compiled(pattern)->excel;
}

bool isDateValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    case QMetaType::QString:
        // Text counts as a date by shape alone, so "2023-02-30" is a date value here, yet
        // dateTimeValue() returns an invalid QDateTime for it.
        return hasDateShape(QStringView(value.toString()).trimmed());
    default:
        return false;
    }
}

QDateTime dateTimeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date alone is taken at midnight of that day.
        return value.toDate().isValid() ? QDateTime(value.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString:
        return parseDateText(value.toString());
    default:
        return QDateTime();
    }
}

std::optional<double> numberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Infinity and NaN count as no number.
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    case QMetaType::QString: {
        Decimal d;
        const QString text = value.toString();
        // Text must pass the same strict check that format() uses, so text that format() shows as
        // it is never counts as a number here.
        if (!parseDecimal(text, &d))
            return std::nullopt;
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    default:
        // After the cases above, toDecimal() accepts only the integer types, so bool and dates
        // give no number.
        if (toDecimal(value))
            return value.toDouble();
        return std::nullopt;
    }
}

} // namespace DisplayFormat
