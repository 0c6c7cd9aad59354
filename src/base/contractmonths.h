#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The length of a contract in whole calendar months, the end day included:
// a contract from 2025-01-01 to 2027-12-31 runs 36 months, and one that ends
// the day before its anniversary counts that month in full. When the start's
// day does not exist in the anniversary's month (the 31st, 29 February), the
// anniversary is the first day of the month after, so 2024-01-31 to
// 2024-02-29 is one month and 2024-02-29 to 2025-02-28 twelve.
// No count (nullopt) for an invalid date or an end before the start.
std::optional<int> ContractMonths(const QDate &begin, const QDate &end);

inline const QString ContractEndBeforeBeginText = QStringLiteral("合同截止日期不能早于合同开始日期！");
