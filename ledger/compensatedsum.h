#pragma once

#include "ledger/figure.h"

#include <cmath>
#include <optional>

namespace ledger
{

// A sum of amounts as the totals take it: compensated, the rounding of each addition carried
// along, so years of cents add up to the double nearest their true sum (1500 times 0.10 is 150,
// not 149.999999999996, whose lire would round a lira short). An amount without value leaves the
// sum without value for good, as it leaves a total.
class CompensatedSum
{
public:
    void add(std::optional<double> amount)
    {
        if (!amount || !hasValue_) {
            hasValue_ = false;
            return;
        }
        const double next = sum_ + *amount;
        carried_ += std::fabs(sum_) >= std::fabs(*amount) ? (sum_ - next) + *amount
                                                          : (*amount - next) + sum_;
        sum_ = next;
    }
    // Another sum's amounts added in: the same figure, to the last bit in all but freak cases, as
    // adding its amounts one by one.
    void add(const CompensatedSum& other)
    {
        if (!other.hasValue_) {
            hasValue_ = false;
            return;
        }
        add(std::optional<double>(other.sum_));
        add(std::optional<double>(other.carried_));
    }
    Figure value() const { return hasValue_ ? Figure(sum_ + carried_) : Figure(); }

private:
    double sum_ = 0.0;
    double carried_ = 0.0;
    bool hasValue_ = true;
};

} // namespace ledger
