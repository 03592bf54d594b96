#pragma once

#include "ledger/figure.h"
#include "platform/core/hundredthstotal.h"

#include <cmath>
#include <optional>

namespace ledger
{

// A sum of amounts as the totals take it. Amounts that are all whole cents add up exactly, as an
// integer count of cents (platform::HundredthsTotal): the figure is the double nearest the true
// sum of the cents, whatever the order or grouping of the additions, so a total kept up to date
// row by row is the one a walk of every row gives. Otherwise compensated, the rounding of each
// addition carried along, so years of amounts add up to the double nearest their true sum, not
// short of it by the roundings (1500 times 0.10 is 150, not 149.999999999996, whose lire would
// round a lira short). An amount without value leaves the sum without value for good, as it
// leaves a total.
class CompensatedSum
{
public:
    void add(std::optional<double> amount)
    {
        if (!amount || !hasValue_) {
            hasValue_ = false;
            return;
        }
        cents_.add(*amount);
        addCompensated(*amount);
    }
    // Another sum's amounts added in: the same figure as adding its amounts one by one, exactly
    // when every amount of both is whole cents, to the last bit in all but freak cases otherwise.
    void add(const CompensatedSum& other)
    {
        if (!other.hasValue_) {
            hasValue_ = false;
            return;
        }
        cents_.add(other.cents_);
        addCompensated(other.sum_);
        addCompensated(other.carried_);
    }
    // The sum of amounts that were all whole cents (total.exact()), whatever their order: the
    // same figure, and the same in any sum it is added to with others of whole cents, as
    // adding those amounts one by one gives. A follower of edits keeps such a total, which an
    // amount taken out leaves exactly as it was.
    static CompensatedSum ofWholeCents(const platform::HundredthsTotal& total)
    {
        CompensatedSum sum;
        sum.cents_ = total;
        sum.sum_ = total.value();
        sum.hasValue_ = total.withoutValue() == 0;
        return sum;
    }
    Figure value() const
    {
        if (!hasValue_)
            return Figure();
        return cents_.exact() ? Figure(cents_.value()) : Figure(sum_ + carried_);
    }

private:
    void addCompensated(double amount)
    {
        const double next = sum_ + amount;
        carried_ +=
            std::fabs(sum_) >= std::fabs(amount) ? (sum_ - next) + amount : (amount - next) + sum_;
        sum_ = next;
    }

    double sum_ = 0.0;
    double carried_ = 0.0;
    platform::HundredthsTotal cents_;
    bool hasValue_ = true;
};

} // namespace ledger
