// How the rows' present order stands to the one asked for, on values with ties: the order
// itself, its other direction (ties still by rowid), or neither; and the order asked for built
// from the other direction's groups.
#include "presentorder_p.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using platform::PresentOrder;

struct PresentOrderCase {
    const char* name;
    std::vector<int> values; // as the order asked for ranks them, row by row
    std::vector<int> rowids;
    PresentOrder expected;
    std::vector<std::uint32_t> reordered; // OtherDirection: the rows in the order asked for
};

class PresentOrderTest : public testing::TestWithParam<PresentOrderCase>
{
};

TEST_P(PresentOrderTest, IsFoundAndTurnedOver)
{
    const PresentOrderCase& c = GetParam();
    const auto valueOf = [&](std::size_t row) { return c.values[row]; };
    const auto rowidOf = [&](std::size_t row) { return c.rowids[row]; };
    EXPECT_EQ(platform::presentOrder(c.values.size(), valueOf, rowidOf), c.expected);
    if (c.expected != PresentOrder::OtherDirection)
        return;
    platform::LargeArray<std::uint32_t> order;
    platform::orderOfGroupsReversed(c.values.size(), valueOf, order);
    EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.end()), c.reordered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentOrderTest,
    testing::Values(
        PresentOrderCase{"NoRows", {}, {}, PresentOrder::Asked, {}},
        PresentOrderCase{"OneRow", {4}, {9}, PresentOrder::Asked, {}},
        PresentOrderCase{
            "AskedWithTiesByRowid", {1, 2, 2, 5}, {8, 3, 6, 1}, PresentOrder::Asked, {}},
        PresentOrderCase{"OtherDirectionWithTiesByRowid",
                         {5, 2, 2, 2, 1},
                         {1, 3, 6, 7, 8},
                         PresentOrder::OtherDirection,
                         {4, 1, 2, 3, 0}},
        PresentOrderCase{"AllEqualInRowidOrder", {3, 3, 3}, {1, 2, 5}, PresentOrder::Asked, {}},
        // A tie out of rowid order fits neither direction: the sort puts it right.
        PresentOrderCase{
            "TieOutOfRowidOrder", {5, 2, 2, 1}, {1, 6, 3, 8}, PresentOrder::Neither, {}},
        PresentOrderCase{
            "OneRowOutOfPlace", {1, 2, 9, 3, 4}, {1, 2, 3, 4, 5}, PresentOrder::Neither, {}},
        PresentOrderCase{"UpThenDown", {1, 3, 2}, {1, 2, 3}, PresentOrder::Neither, {}}),
    [](const testing::TestParamInfo<PresentOrderCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
