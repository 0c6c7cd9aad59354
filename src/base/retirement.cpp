#include "base/retirement.h"

#include "base/nodate.h"

#include <algorithm>

namespace StatutoryRetirement {

namespace {

const Rule Rules[] = {
    {RetirementCategory::Man, 60 * 12, 1965, 4, 36},
    {RetirementCategory::WomanWorker, 50 * 12, 1975, 2, 60},
    {RetirementCategory::WomanCadre, 55 * 12, 1970, 4, 36},
};

const char *const Texts[] = {"男职工", "女职工(原50岁)", "女干部(原55岁)"};

} // namespace

const Rule &rule(RetirementCategory category)
{
    for (const Rule &r : Rules) {
        if (r.category == category)
            return r;
    }
    return Rules[0];
}

std::optional<int> ageMonths(const QDate &birth, RetirementCategory category)
{
    if (!birth.isValid() || IsNoDate(birth))
        return std::nullopt;
    const Rule &r = rule(category);
    // Birth months counted from January of the first delayed year.
    const int since = (birth.year() - r.firstYear) * 12 + birth.month() - 1;
    const int delay = since < 0 ? 0 : std::min(r.maxDelayMonths, since / r.birthMonthsPerStep + 1);
    return r.originalMonths + delay;
}

QDate date(const QDate &birth, RetirementCategory category)
{
    const std::optional<int> months = ageMonths(birth, category);
    // QDate::addMonths keeps the day and clamps it to the month's last day.
    return months ? birth.addMonths(*months) : QDate();
}

QString ageText(std::optional<int> months)
{
    if (!months)
        return QString();
    const int years = *months / 12;
    const int rest = *months % 12;
    return rest == 0 ? QStringLiteral("%1岁").arg(years) : QStringLiteral("%1岁%2个月").arg(years).arg(rest);
}

QString categoryText(RetirementCategory category)
{
    return QString::fromUtf8(Texts[int(category)]);
}

std::optional<RetirementCategory> categoryFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (int i = 0; i < 3; ++i) {
        if (t == QString::fromUtf8(Texts[i]))
            return RetirementCategory(i);
    }
    return std::nullopt;
}

QStringList categoryTexts()
{
    return {categoryText(RetirementCategory::Man), categoryText(RetirementCategory::WomanWorker),
            categoryText(RetirementCategory::WomanCadre)};
}

std::optional<RetirementCategory> effectiveCategory(const QString &stored, const QString &sex,
                                                    RetirementCategory womanDefault)
{
    if (const std::optional<RetirementCategory> c = categoryFromText(stored))
        return c;
    const QString s = sex.trimmed();
    if (s == QStringLiteral("男"))
        return RetirementCategory::Man;
    if (s == QStringLiteral("女"))
        return womanDefault == RetirementCategory::Man ? RetirementCategory::WomanWorker : womanDefault;
    return std::nullopt;
}

RetirementCategory defaultFor(const QString &sex, RetirementCategory womanDefault)
{
    if (sex.trimmed() == QStringLiteral("女"))
        return womanDefault == RetirementCategory::Man ? RetirementCategory::WomanWorker : womanDefault;
    return RetirementCategory::Man;
}

} // namespace StatutoryRetirement
