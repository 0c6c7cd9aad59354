/*
 * Compiles display-pattern text once into a Compiled record and keeps it per thread for the
 * formatter and for export. compiled() looks the pattern up; on a miss, compile() uses
 * looksLikeDate() to choose a date picture or a number picture. A date picture goes to
 * parseDate(), which builds DateTokens. A number picture is cut by splitSections() into up to
 * three sections, and parseNumberSection() turns each into NumberTokens plus digit counts. Either
 * way the matching excel function then rewrites the tokens as a spreadsheet format stored in the
 * same record, and quoted text becomes literal tokens throughout via quoteEnd().
 */
#include "grid/displaypattern.h"

#include <QHash>

namespace DisplayPattern {

namespace {

// Consecutive literal characters merge into one token, so formatting appends whole runs and
// excelLiteral() quotes each run once.
void appendLiteral(QVector<NumberToken> &tokens, const QString &text)
{
    if (!tokens.isEmpty() && tokens.last().kind == NumberToken::Literal)
        tokens.last().text += text;
    else
        tokens.append({NumberToken::Literal, text});
}

void appendLiteral(QVector<DateToken> &tokens, const QString &text)
{
    if (!tokens.isEmpty() && tokens.last().kind == DateToken::Literal)
        tokens.last().text += text;
    else
        tokens.append({DateToken::Literal, text});
}

// The end of a quoted literal starting at `at` (the index of its closing quote,
// or the text's end when it is not closed).
qsizetype quoteEnd(QStringView text, qsizetype at)
{
    // A quote is closed only by the same character, so an apostrophe may stand inside double
    // quotes and vice versa. For an unclosed quote, the returned size makes callers take the rest
    // of the text as literal.
    const qsizetype end = text.indexOf(text[at], at + 1);
    return end < 0 ? text.size() : end;
}

QStringList splitSections(const QString &pattern)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Quoted parts are copied with their quotes and skipped for ';', so a semicolon inside
        // quotes stays in its section; parseNumberSection() strips the quotes later.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = quoteEnd(pattern, i);
            current += pattern.mid(i, end - i + 1);
            i = end;
        } else if (c == u';') {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is added even when empty, so "0.00;" gives two sections, the second empty;
    // sections past the third are dropped.
    out << current;
    return out.mid(0, 3);
}

NumberSection parseNumberSection(const QString &text)
{
    NumberSection s;
    // Empty sections are marked so that the formatter and excelNumber() fall back to the positive
    // one.
    s.empty = text.isEmpty();
    bool seenPoint = false;
    int firstZero = -1;
    int lastFractionZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = quoteEnd(text, i);
            appendLiteral(s.tokens, text.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (s.scientific)
                continue;   // stray placeholders after the exponent
            if (!seenPoint) {
                // firstZero is the index of the first '0' among integer placeholders; every
                // integer placeholder from there on is shown even for a leading zero.
                if (c == u'0' && firstZero < 0)
                    firstZero = s.integerDigits;
                ++s.integerDigits;
                s.tokens.append({NumberToken::IntegerDigit, QString(c)});
            } else {
                // lastFractionZero is the index of the last '0' after the point. Fraction places
                // up to it always show; '#' places after it show only when nonzero.
                if (c == u'0')
                    lastFractionZero = s.fractionDigits;
                ++s.fractionDigits;
                s.tokens.append({NumberToken::FractionDigit, QString(c)});
            }
        } else if (c == u'.' && !seenPoint && !s.scientific) {
            seenPoint = true;
            s.tokens.append({NumberToken::Point, QString()});
        } else if (c == u',' && !s.scientific) {
            // A comma adds no token; any comma before the exponent turns grouping on, wherever it
            // stands.
            s.grouping = true;
        } else if ((c == u'E' || c == u'e') && !s.scientific && s.numeric() && i + 1 < text.size()
                   && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            // An 'E' counts as an exponent only after at least one placeholder and with a sign
            // right after it; otherwise it is literal text. The '0's after the sign set the
            // minimum exponent width, counted up to four, and all of them are consumed.
            s.scientific = true;
            s.exponentPlus = text[i + 1] == u'+';
            s.tokens.append({NumberToken::Exponent, QString(c)});
            ++i;
            while (i + 1 < text.size() && text[i + 1] == u'0') {
                ++i;
                if (s.exponentDigits < 4)
                    ++s.exponentDigits;
            }
        } else {
            appendLiteral(s.tokens, QString(c));
        }
    }
    // For "#,##0.00", integerDigits is 4 and firstZero is 3, so minInteger is 1, and minFraction
    // is 2 because the last fraction zero is at index 1. With no '0' at all, both are 0.
    s.minInteger = firstZero < 0 ? 0 : s.integerDigits - firstZero;
    // A scientific mantissa keeps at least one integer digit, so zero shows as "0.00E+00" rather
    // than ".00E+00".
    if (s.scientific)
        s.minInteger = qMax(s.minInteger, 1);
    s.minFraction = lastFractionZero + 1;
    return s;
}

bool isDateLetter(QChar c)
{
    // Letters match case-insensitively, and 'n' counts as a date letter. 'a' and 'z' do not, so
    // "am/pm" or "zzz" alone does not make a date picture.
    switch (c.toLower().unicode()) {
    case u'y': case u'm': case u'd': case u'h': case u'n': case u's':
        return true;
    default:
        return false;
    }
}

// A date picture has date letters and no digit placeholder outside quotes.
bool looksLikeDate(const QString &pattern)
{
    // Any '0' or '#' outside quotes makes the pattern a number picture, even with date letters: "0
    // days" is a number.
    bool letters = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'')
            i = quoteEnd(pattern, i);
        else if (c == u'0' || c == u'#')
            return false;
        else if (isDateLetter(c))
            letters = true;
    }
    return letters;
}

void parseDate(const QString &p, Compiled &c)
{
    QVector<DateToken> &tokens = c.dateTokens;
    // afterHour stays set across literals and am/pm tokens, since those continue before it is
    // updated. So in "hh:mm" the ':' does not reset it, while any other letter run does.
    bool afterHour = false;   // 'm' right after an hour means minutes
    for (qsizetype i = 0; i < p.size();) {
        const QChar ch = p[i];
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = quoteEnd(p, i);
            appendLiteral(tokens, p.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const QChar lower = ch.toLower();
        // The am/pm forms are tried longest first; a lone 'a' matching none of them falls to the
        // literal branch below.
        if (lower == u'a') {
            // am/pm, a/p and ampm: twelve-hour clock
            if (p.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                // The written text is kept so the formatter can copy its case; a/p is stored the
                // same way.
                tokens.append({DateToken::AmPm, p.mid(i, 5)});
                c.twelveHour = true;
                i += 5;
                continue;
            }
            if (p.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                // No text is stored, which makes formatDate() write the Chinese words.
                tokens.append({DateToken::AmPm, QString()});
                c.twelveHour = true;
                i += 4;
                continue;
            }
            if (p.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                tokens.append({DateToken::AmPmLetter, p.mid(i, 3)});
                c.twelveHour = true;
                i += 3;
                continue;
            }
        }
        if (!isDateLetter(ch) && lower != u'z') {
            appendLiteral(tokens, QString(ch));
            ++i;
            continue;
        }
        // A run counts repeats of the same letter ignoring case, so "YYyy" is one four-letter
        // year.
        qsizetype run = 1;
        while (i + run < p.size() && p[i + run].toLower() == lower)
            ++run;
        i += run;
        DateToken::Kind kind = DateToken::Literal;
        switch (lower.unicode()) {
        case u'y':
            kind = run <= 2 ? DateToken::Year2 : DateToken::Year4;
            break;
        case u'm':
            // Only one- and two-letter runs after an hour are minutes; "hh mmm" still reads as a
            // short month name.
            if (afterHour && run <= 2)
                kind = run == 1 ? DateToken::Minute : DateToken::Minute2;
            else
                kind = run == 1 ? DateToken::Month : run == 2 ? DateToken::Month2 : run == 3 ? DateToken::MonthShort : DateToken::MonthLong;
            break;
        case u'd':
            // Five 'd's give the whole date as yyyy-MM-dd, and six or more give the long Chinese
            // date.
            kind = run == 1 ? DateToken::Day : run == 2 ? DateToken::Day2 : run == 3 ? DateToken::DayShort
                 : run == 4 ? DateToken::DayLong : run == 5 ? DateToken::ShortDate : DateToken::LongDate;
            break;
        case u'h':
            kind = run == 1 ? DateToken::Hour : DateToken::Hour2;
            break;
        case u'n':
            kind = run == 1 ? DateToken::Minute : DateToken::Minute2;
            break;
        case u's':
            kind = run == 1 ? DateToken::Second : DateToken::Second2;
            break;
        case u'z':
            // One or two 'z's give unpadded milliseconds; three or more pad to three digits.
            kind = run < 3 ? DateToken::Milli : DateToken::Milli3;
            break;
        }
        afterHour = lower == u'h';
        tokens.append({kind, QString()});
    }
}

// ---- spreadsheet number formats ----

// Characters a spreadsheet number format shows as they are; anything else is
// quoted, so that letters, '%' (which would scale by 100), '@', '*', '_', '?'
// and Chinese text stay plain text.
bool plainInExcel(QChar c, bool date)
{
    static const QString plain = QStringLiteral("$+-():^'{}<>=&~ ￥¥€£");
    // '/' stays plain only in date formats; in number sections it is quoted with the text around
    // it.
    return plain.contains(c) || (date && c == u'/');
}

QString excelLiteral(const QString &text, bool date)
{
    QString out;
    // open tracks whether a quoted run is in progress, and plain characters close it, so each
    // stretch of other text sits in one pair of quotes. For example, kg is written quoted, while
    // '$' and '-' pass as they are. A double quote in the text is written escaped, outside any
    // quoted run.
    bool open = false;
    for (const QChar c : text) {
        if (c == u'"') {
            if (open) {
                out += u'"';
                open = false;
            }
            out += QStringLiteral("\\\"");
        } else if (plainInExcel(c, date)) {
            if (open) {
                out += u'"';
                open = false;
            }
            out += c;
        } else {
            if (!open) {
                out += u'"';
                open = true;
            }
            out += c;
        }
    }
    if (open)
        out += u'"';
    return out;
}

QString excelSection(const NumberSection &s)
{
    // Grouping is a comma between integer placeholders there ("#,##0"): a
    // comma after the last placeholder would scale the number by 1000.
    QString placeholders;
    // interleaved means a literal stands between two integer placeholders, as in "00-00". One
    // grouped block cannot hold that literal, so the comma is written after the first placeholder
    // instead.
    bool interleaved = false;   // literals between integer placeholders
    {
        int seen = 0;
        bool literalSince = false;
        for (const NumberToken &t : s.tokens) {
            if (t.kind == NumberToken::IntegerDigit) {
                if (seen > 0 && literalSince)
                    interleaved = true;
                placeholders += t.text;
                ++seen;
                literalSince = false;
            } else if (t.kind == NumberToken::Literal) {
                literalSince = true;
            }
        }
    }
    QString grouped;
    // All integer placeholders are rewritten as one block, padded with '#' to four so that three
    // places follow the comma: "0" and "###0" both become "#,##0".
    if (s.grouping && !interleaved) {
        grouped = placeholders;
        if (grouped.size() < 4)
            grouped.prepend(QString(4 - grouped.size(), u'#'));
        grouped.insert(grouped.size() - 3, u',');
    }

    QString out;
    int integerIndex = 0;
    bool groupedDone = false;
    for (const NumberToken &t : s.tokens) {
        switch (t.kind) {
        case NumberToken::Literal:
            out += excelLiteral(t.text, false);
            break;
        case NumberToken::IntegerDigit:
            if (!grouped.isEmpty()) {
                // The block goes out at the first integer placeholder, and the rest add nothing,
                // since their characters are already in it.
                if (!groupedDone)
                    out += grouped;
                groupedDone = true;
            } else {
                out += t.text;
                if (s.grouping && integerIndex == 0)
                    out += u',';
            }
            ++integerIndex;
            break;
        case NumberToken::Point:
            if (!grouped.isEmpty() && !groupedDone) {
                out += grouped;   // grouping without integer placeholders (",.00")
                groupedDone = true;
            }
            out += u'.';
            break;
        case NumberToken::FractionDigit:
            out += t.text;
            break;
        case NumberToken::Exponent:
            // A pattern without E+ is written with E-, and at least one exponent digit is always
            // written.
            out += t.text + (s.exponentPlus ? u'+' : u'-') + QString(qMax(1, s.exponentDigits), u'0');
            break;
        }
    }
    return out;
}

QString excelNumber(const Compiled &c)
{
    // The first section always exists, since splitSections() returns at least one string.
    const QString positive = excelSection(c.sections.at(0));
    QStringList out{positive};
    // An empty section means the positive one (with a minus for negatives);
    // in a spreadsheet an empty section would hide the value.
    if (c.sections.size() > 1)
        out << (c.sections.at(1).empty ? u'-' + positive : excelSection(c.sections.at(1)));
    // Only sections present in the pattern are written, so a one-section pattern exports one
    // section.
    if (c.sections.size() > 2)
        out << (c.sections.at(2).empty ? positive : excelSection(c.sections.at(2)));
    return out.join(u';');
}

QString excelDate(const Compiled &c)
{
    QString out;
    for (const DateToken &t : c.dateTokens) {
        switch (t.kind) {
        // Date literals keep '/' plain; other text is quoted as in number sections.
        case DateToken::Literal: out += excelLiteral(t.text, true); break;
        case DateToken::Year2: out += QStringLiteral("yy"); break;
        case DateToken::Year4: out += QStringLiteral("yyyy"); break;
        case DateToken::Month: out += QStringLiteral("m"); break;
        case DateToken::Month2: out += QStringLiteral("mm"); break;
        case DateToken::MonthShort: out += QStringLiteral("mmm"); break;
        case DateToken::MonthLong: out += QStringLiteral("mmmm"); break;
        case DateToken::Day: out += QStringLiteral("d"); break;
        case DateToken::Day2: out += QStringLiteral("dd"); break;
        case DateToken::DayShort: out += QStringLiteral("ddd"); break;
        case DateToken::DayLong: out += QStringLiteral("dddd"); break;
        case DateToken::ShortDate: out += QStringLiteral("yyyy-mm-dd"); break;
        case DateToken::LongDate: out += QStringLiteral("yyyy\"年\"m\"月\"d\"日\""); break;
        case DateToken::Hour: out += QStringLiteral("h"); break;
        case DateToken::Hour2: out += QStringLiteral("hh"); break;
        // Minutes use the same letters as months, whichever pattern letter produced them.
        case DateToken::Minute: out += QStringLiteral("m"); break;
        case DateToken::Minute2: out += QStringLiteral("mm"); break;
        case DateToken::Second: out += QStringLiteral("s"); break;
        case DateToken::Second2: out += QStringLiteral("ss"); break;
        case DateToken::Milli: out += QStringLiteral("0"); break;
        case DateToken::Milli3: out += QStringLiteral("000"); break;
        // AM/PM and A/P are written in upper case whatever case the pattern used.
        case DateToken::AmPm: out += QStringLiteral("AM/PM"); break;
        case DateToken::AmPmLetter: out += QStringLiteral("A/P"); break;
        }
    }
    return out;
}

Compiled compile(const QString &pattern)
{
    Compiled c;
    // A blank pattern keeps the default record, whose excel text is empty.
    if (pattern.trimmed().isEmpty())
        return c;
    // The date test comes first, and any '0' or '#' outside quotes sends the pattern to the number
    // branch.
    if (looksLikeDate(pattern)) {
        c.kind = Compiled::Date;
        parseDate(pattern, c);
        c.excel = excelDate(c);
        return c;
    }
    c.kind = Compiled::Number;
    for (const QString &section : splitSections(pattern))
        c.sections.append(parseNumberSection(section));
    c.excel = excelNumber(c);
    return c;
}

} // namespace

std::shared_ptr<const Compiled> compiled(const QString &pattern)
{
    // Per thread, so that no lock is needed; layouts use a handful of patterns.
    thread_local QHash<QString, std::shared_ptr<const Compiled>> cache;
    // Each thread has its own cache, so the same pattern is compiled once per thread.
    const auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return it.value();
    // Past 256 patterns the cache is emptied rather than trimmed; callers still holding a
    // shared_ptr keep their Compiled alive.
    if (cache.size() >= 256)
        cache.clear();
    auto made = std::make_shared<const Compiled>(compile(pattern));
    cache.insert(pattern, made);
    return made;
}

} // namespace DisplayPattern
