#pragma once

#include <QDate>
#include <QString>

// Chinese resident identity numbers (身份证号, GB 11643-1999): 18 characters,
// six of region, eight of birth date, three of sequence (the last odd for
// men, even for women) and a check character (ISO 7064 MOD 11-2, X for 10).
// Older 15-digit numbers have a two-digit year and no check character; they
// are widened to 18 by inserting "19" before the year and computing it.
class IdentityNumber
{
public:
    enum Problem {
        NoProblem,
        Empty,
        WrongLength,      // neither 15 nor 18 characters
        NotDigits,        // a character other than digits (and a final X)
        ImpossibleDate,   // 30 February, month 13, a day still to come ...
        WrongCheck,       // the last character does not match the other 17
    };
    enum Sex { Unknown = 0, Male = 1, Female = 2 };

    // Reads a typed number: blanks around it are ignored, a lower-case x is
    // read as X, a 15-digit number is widened. The parts are filled as far as
    // the number allows even when there is a problem (a wrong check character
    // still has a birth date and a sex).
    static IdentityNumber parse(const QString &typed);

    // The check character of the first 17 digits; a null QChar when they are not 17 digits.
    static QChar checkCharacter(QStringView first17);
    // "19" inserted before the year and the check character appended; the
    // text unchanged when it is not 15 digits.
    static QString widen(const QString &fifteen);

    bool isValid() const { return m_problem == NoProblem; }
    Problem problem() const { return m_problem; }
    // A sentence for the operator naming what is wrong; empty when valid.
    QString problemText() const;

    QString number() const { return m_number; }   // 18 characters (widened, X upper case) when readable
    QString region() const { return m_number.left(6); }
    QDate birthDate() const { return m_birth; }   // null when impossible
    Sex sex() const { return m_sex; }
    QString sexText() const;                      // "男", "女" or empty
    bool wasWidened() const { return m_widened; }

private:
    QString m_number;
    QDate m_birth;
    Sex m_sex = Unknown;
    Problem m_problem = Empty;
    bool m_widened = false;
};
