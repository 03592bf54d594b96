#pragma once

// Where the rows stand before a sort by one field: already in the order asked for (nothing to
// move), or in the field's other direction with ties in rowid order, from which the order asked
// for is the groups of equal values taken from the last, each as it stands: a second click on
// a header. Both are found in one pass that stops at the first pair of rows that fits neither,
// so rows in any other order cost a few comparisons.

#include "largememory_p.h"

#include <cstddef>
#include <cstdint>

namespace platform
{

enum class PresentOrder { Asked, OtherDirection, Neither };

// valueOf(row) is the row's value as the order asked for ranks it (ascending), rowidOf(row) its
// rowid; ties go by rowid in either direction.
template <typename ValueOf, typename RowidOf>
PresentOrder presentOrder(std::size_t n, ValueOf valueOf, RowidOf rowidOf)
{
    bool asked = true;
    bool other = true;
    for (std::size_t row = 1; row < n && (asked || other); ++row) {
        const auto before = valueOf(row - 1);
        const auto value = valueOf(row);
        const bool rowidUp = rowidOf(row - 1) < rowidOf(row);
        asked = asked && (before < value || (before == value && rowidUp));
        other = other && (value < before || (before == value && rowidUp));
    }
    return asked   ? PresentOrder::Asked
           : other ? PresentOrder::OtherDirection
                   : PresentOrder::Neither;
}

// The order asked for, from rows in the other direction: the groups of equal values from the
// last, each in its present order.
template <typename ValueOf>
void orderOfGroupsReversed(std::size_t n, ValueOf valueOf, LargeArray<std::uint32_t>& order)
{
    order.resize(n);
    std::size_t out = 0;
    for (std::size_t end = n; end > 0;) {
        std::size_t start = end - 1;
        const auto value = valueOf(start);
        while (start > 0 && valueOf(start - 1) == value)
            --start;
        for (std::size_t row = start; row < end; ++row)
            order[out++] = std::uint32_t(row);
        end = start;
    }
}

} // namespace platform
