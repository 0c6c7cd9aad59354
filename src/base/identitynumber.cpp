#include "base/identitynumber.h"

#include "base/typedtext.h"

using TypedText::allDigits;

QChar IdentityNumber::checkCharacter(QStringView first17)
{
    if (first17.size() != 17 || !allDigits(first17))
        return {};
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char codes[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17[i].unicode() - u'0') * weights[i];
    return QChar::fromLatin1(codes[sum % 11]);
}

QString IdentityNumber::widen(const QString &fifteen)
{
    if (fifteen.size() != 15 || !allDigits(fifteen))
        return fifteen;
    const QString first17 = fifteen.left(6) + QStringLiteral("19") + fifteen.mid(6);
    return first17 + checkCharacter(first17);
}

IdentityNumber IdentityNumber::parse(const QString &typed)
{
    IdentityNumber id;
    QString text = typed.trimmed().toUpper();
    if (text.isEmpty())
        return id;
    if (text.size() == 15 && allDigits(text)) {
        text = widen(text);
        id.m_widened = true;
    }
    id.m_number = text;
    if (text.size() != 18) {
        id.m_problem = text.size() == 15 ? NotDigits : WrongLength;
        return id;
    }
    const QStringView first17 = QStringView(text).left(17);
    const QChar last = text.at(17);
    if (!allDigits(first17) || !(last.isDigit() || last == u'X')) {
        id.m_problem = NotDigits;
        return id;
    }
    id.m_birth = QDate::fromString(text.mid(6, 8), QStringLiteral("yyyyMMdd"));
    id.m_sex = (text.at(16).unicode() - u'0') % 2 == 1 ? Male : Female;
    // A birth date in the future is as impossible as 30 February.
    if (!id.m_birth.isValid() || id.m_birth.year() < 1800 || id.m_birth > QDate::currentDate()) {
        id.m_birth = QDate();
        id.m_problem = ImpossibleDate;
        return id;
    }
    id.m_problem = checkCharacter(first17) == last ? NoProblem : WrongCheck;
    return id;
}

QString IdentityNumber::problemText() const
{
    switch (m_problem) {
    case NoProblem:
        return {};
    case Empty:
        return QStringLiteral("身份证号为空");
    case WrongLength:
        return QStringLiteral("身份证号应为18位（或旧的15位），现为%1位").arg(m_number.size());
    case NotDigits:
        return QStringLiteral("身份证号只能由数字组成（18位号码的最后一位可以是X）");
    case ImpossibleDate:
        return QStringLiteral("身份证号中的出生日期%1不存在").arg(m_number.mid(6, 8));
    case WrongCheck:
        return QStringLiteral("身份证号的校验位不对（按前17位应为%1）").arg(checkCharacter(QStringView(m_number).left(17)));
    }
    return {};
}

QString IdentityNumber::sexText() const
{
    switch (m_sex) {
    case Male:
        return QStringLiteral("男");
    case Female:
        return QStringLiteral("女");
    case Unknown:
        break;
    }
    return {};
}
