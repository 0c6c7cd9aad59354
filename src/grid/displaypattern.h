#pragma once

#include <QString>
#include <QVector>
#include <memory>

// The grammar of display patterns (see displayformat.h): a pattern parsed
// once into number sections or date tokens, with its spreadsheet format.
namespace DisplayPattern {

// ---- number pictures ----

struct NumberToken
{
    enum Kind : quint8 { Literal, IntegerDigit, FractionDigit, Point, Exponent };
    Kind kind;
    QString text;   // the literal; '0' or '#' for digits; 'E' or 'e' for the exponent
};

struct NumberSection
{
    QVector<NumberToken> tokens;
    bool empty = true;        // nothing between the semicolons: the positive section serves
    int integerDigits = 0;    // placeholders before the point
    int minInteger = 0;       // integer digits always shown (from the leftmost '0')
    int fractionDigits = 0;   // decimals at most
    int minFraction = 0;      // decimals always shown (to the rightmost '0')
    bool grouping = false;
    bool scientific = false;
    bool exponentPlus = false;
    int exponentDigits = 0;

    bool numeric() const { return integerDigits + fractionDigits > 0; }
};

// ---- date pictures ----

struct DateToken
{
    enum Kind : quint8 {
        Literal, Year2, Year4, Month, Month2, MonthShort, MonthLong, Day, Day2, DayShort, DayLong,
        ShortDate, LongDate, Hour, Hour2, Minute, Minute2, Second, Second2, Milli, Milli3, AmPm, AmPmLetter,
    };
    Kind kind;
    QString text;   // the literal; for AmPm/AmPmLetter the letters as written
};

struct Compiled
{
    enum Kind { Plain, Number, Date };
    Kind kind = Plain;
    QVector<NumberSection> sections;
    QVector<DateToken> dateTokens;
    bool twelveHour = false;
    QString excel;
};

// The parsed pattern, cached per thread: layouts use a handful of patterns and
// every visible cell asks again.
std::shared_ptr<const Compiled> compiled(const QString &pattern);

} // namespace DisplayPattern
