#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The three groups of the statutory retirement age, as the employee record's
// 退休类别 names them.
enum class RetirementCategory {
    Man,         // 男职工: 60, raised to 63
    WomanWorker, // 女职工(原50岁): 50, raised to 55
    WomanCadre,  // 女干部(原55岁): 55, raised to 58
};

// The statutory retirement date under the gradual raise in force since
// 2025-01-01: starting with those whose original retirement month is January
// 2025, the age grows by one month for every four months of birth (every two
// for women workers) until it reaches the new age. Pure: date in, date out.
//
// The raise counts from the original retirement month: a man born in January
// 1965 would have retired in January 2025 and retires one month later, at 60
// years and 1 month. The day is the birthday's day in the retirement month;
// a day the month lacks (a birthday on the 31st, 29 February) becomes the
// month's last day.
namespace StatutoryRetirement {

struct Rule {
    RetirementCategory category;
    int originalMonths;   // the age before the raise, in months
    int firstYear;        // the first birth month that is delayed: January of this year
    int birthMonthsPerStep;
    int maxDelayMonths;
};

const Rule &rule(RetirementCategory category);

// The retirement age in months; nullopt for an invalid or no-date birth date.
std::optional<int> ageMonths(const QDate &birth, RetirementCategory category);
// The retirement date; an invalid date for an invalid or no-date birth date.
QDate date(const QDate &birth, RetirementCategory category);

// "60岁1个月", "63岁"; empty for no age.
QString ageText(std::optional<int> months);

// The texts stored in t_Employee.F_txlb, in the order the editor offers them.
QString categoryText(RetirementCategory category);
std::optional<RetirementCategory> categoryFromText(const QString &text);
QStringList categoryTexts();

// The category of a record: the stored one when it is one of the three texts,
// otherwise by sex ("男" a man, "女" the women's default); nullopt when
// neither tells.
std::optional<RetirementCategory> effectiveCategory(const QString &stored, const QString &sex,
                                                    RetirementCategory womanDefault);
// A new employee's default: a man by "男", a woman by "女" the site's default.
RetirementCategory defaultFor(const QString &sex, RetirementCategory womanDefault);

} // namespace StatutoryRetirement
