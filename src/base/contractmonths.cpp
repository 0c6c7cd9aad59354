#include "base/contractmonths.h"

std::optional<int> ContractMonths(const QDate &begin, const QDate &end)
{
    if (!begin.isValid() || !end.isValid() || end < begin)
        return std::nullopt;
    // Months from the start to the day after the end; a month is whole once
    // that day reaches the start's day number.
    const QDate next = end.addDays(1);
    int months = (next.year() - begin.year()) * 12 + next.month() - begin.month();
    if (next.day() < begin.day())
        --months;
    return months;
}
