#pragma once

#include <QString>
#include <cmath>

// The amounts the program keeps (salaries, prices) are 64-bit floating
// numbers shown with up to four decimals. A double holds 15 significant
// digits exactly, so an amount keeps its last decimal only below 10^11; a
// larger one, or a non-finite one ("nan", "inf" typed or read), is refused
// wherever an amount comes in.
namespace AmountRange {

inline constexpr double Limit = 1e11;

inline bool fits(double value)
{
    return std::isfinite(value) && std::fabs(value) < Limit;
}

inline QString text()
{
    return QStringLiteral("-99999999999.9999至99999999999.9999");
}

} // namespace AmountRange
