#pragma once

#include <optional>

namespace ledger
{

// A total, the balance or a lire equivalent: euro (or lire) in double precision, or no value once
// an amount without value has entered it. No value spreads: adding anything to it, or it to
// anything, gives no value.
using Figure = std::optional<double>;

// Lire per euro: the rate fixed when the lira went into the euro, which the lire equivalents of
// the totals and the balance are figured at.
inline constexpr double kLirePerEuro = 1936.27;

inline Figure add(Figure a, Figure b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

inline Figure subtract(Figure a, Figure b)
{
    if (!a || !b)
        return std::nullopt;
    return *a - *b;
}

inline Figure times(double factor, Figure f)
{
    if (!f)
        return std::nullopt;
    return factor * *f;
}

// The balance box is green for zero and above; a balance without value does not count as such.
inline bool isNonNegative(Figure f)
{
    return f && *f >= 0;
}

} // namespace ledger
