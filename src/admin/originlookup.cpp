#include "admin/originlookup.h"

#include "base/identitynumber.h"
#include "base/showmess.h"
#include "base/typedtext.h"

namespace OriginLookup {

namespace {

using TypedText::allDigits;

OriginAnswer refusal(const QString &message, bool select = false)
{
    OriginAnswer a;
    a.message = message;
    a.style = MessError;
    a.selectInput = select;
    return a;
}

} // namespace

QString placeOfRegion(const QString &region6, const PlaceOf &placeOf)
{
    QString place = placeOf(region6);
    if (place.isEmpty())
        place = placeOf(region6.left(4) + QStringLiteral("00"));
    if (place.isEmpty())
        place = placeOf(region6.left(2) + QStringLiteral("0000"));
    return place;
}

OriginAnswer identity(const QString &input, const PlaceOf &placeOf)
{
    const QString id = input.trimmed();
    const bool old = id.size() == 15;
    if (!old && id.size() != 18)
        return refusal(QStringLiteral("你输入的身份证号码不对，应该是15或者18位！"));
    const int month = id.mid(old ? 8 : 10, 2).toInt();
    if (month < 1 || month > 12)
        return refusal(QStringLiteral("对不起，你输入的月份不对，请检查！"));
    const int day = id.mid(old ? 10 : 12, 2).toInt();
    if (day < 1 || day > 31)
        return refusal(QStringLiteral("对不起，你输入的日期不对，请检查！"));
    const bool digits = old ? allDigits(id)
                            : allDigits(QStringView(id).left(17)) && (id.at(17).isDigit() || id.at(17).toUpper() == u'X');
    if (!digits)
        return refusal(QStringLiteral("对不起，你输入或者粘贴进来的身份证号码无效，请检查！"), true);

    const QString full = old ? IdentityNumber::widen(id) : id.toUpper();
    OriginAnswer a;
    a.lines << QStringLiteral("查身份证：") + id;
    const QString place = placeOfRegion(id.left(6), placeOf);
    if (!place.isEmpty())
        a.lines << QStringLiteral("原户籍地 ：") + place;
    a.lines << QStringLiteral("出生年月 ：") + full.mid(6, 4) + QStringLiteral("年") + full.mid(10, 2)
                   + QStringLiteral("月") + full.mid(12, 2) + QStringLiteral("日");
    a.lines << QStringLiteral("新身份证 ：") + full;
    a.lines << (full.at(16).digitValue() % 2 == 1 ? QStringLiteral("性    别 ：男") : QStringLiteral("性    别 ：女"));
    if (!old) {
        const QChar expected = IdentityNumber::checkCharacter(QStringView(full).left(17));
        a.lines << (expected == full.at(17) ? QStringLiteral("校 验 位 ：正确")
                                            : QStringLiteral("校 验 位 ：不对，按前17位应为") + expected
                                                  + QStringLiteral("，请核对号码"));
    }
    return a;
}

OriginAnswer mobile(const QString &input, const BlockOf &blockOf)
{
    const QString n = input.trimmed();
    if (n.size() != 11)
        return refusal(QStringLiteral("输入的手机号码位数不对，应该是11位！"));
    if (!allDigits(n))
        return refusal(QStringLiteral("对不起，你输入或者粘贴进来的身份证号码无效，请检查！"), true);
    const QStringList block = blockOf(n.left(7).toInt());
    OriginAnswer a;
    if (block.size() < 4) {
        a.lines << QStringLiteral("手机地区:　未知地区");
        return a;
    }
    a.lines << QStringLiteral("手机地区:　") + block.at(0) << QStringLiteral("手机城市:　") + block.at(1)
            << QStringLiteral("手机区号:　") + block.at(2) << QStringLiteral("手机类型:　") + block.at(3);
    return a;
}

} // namespace OriginLookup
