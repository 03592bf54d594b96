#pragma once

// The exact sum of amounts that are whole hundredths (cents, or centesimi of a lira): an integer
// count, which an amount added and later taken out again leaves exactly as it was, in any order.
// A column of amounts keeps one as its rows change, so its total follows an edit or a deletion
// without a walk of every row and gives, to the last bit, what a walk adding the same amounts
// would give.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform
{

// The amount as a whole number of hundredths, when it is exactly the double nearest that many
// hundredths (0.1 is 10; 0.125, 1e-3 or an amount past a hundred thousand billion are not).
inline std::optional<std::int64_t> wholeHundredths(double amount)
{
    constexpr double kLargest = 1e16; // hundredths, well inside a double's 2^53 whole numbers
    const double scaled = std::nearbyint(amount * 100);
    if (!(std::fabs(scaled) < kLargest) || scaled / 100 != amount)
        return std::nullopt;
    return std::int64_t(scaled);
}

class HundredthsTotal
{
public:
    // An amount in or out of the total; NaN is an amount without value.
    void add(double amount) { count(amount, 1); }
    void remove(double amount) { count(amount, -1); }
    void add(const HundredthsTotal& other)
    {
        hundredths_ += other.hundredths_;
        withoutValue_ += other.withoutValue_;
        notWhole_ += other.notWhole_;
    }

    // Amounts without value among those counted.
    std::int64_t withoutValue() const { return withoutValue_; }
    // Whether every amount with a value is whole hundredths, so value() is their exact sum.
    bool exact() const { return notWhole_ == 0; }
    // The sum of the amounts that are whole hundredths, as the double nearest it (a sum beyond
    // 2^53 hundredths rounded once on the way).
    double value() const { return double(hundredths_) / 100; }

private:
    void count(double amount, int sign)
    {
        if (std::isnan(amount))
            withoutValue_ += sign;
        else if (const auto h = wholeHundredths(amount))
            hundredths_ += __int128(*h) * sign;
        else
            notWhole_ += sign;
    }

    // A 128-bit count: a million amounts near the largest cannot overflow it.
    __int128 hundredths_ = 0;
    std::int64_t withoutValue_ = 0;
    std::int64_t notWhole_ = 0;
};

} // namespace platform
