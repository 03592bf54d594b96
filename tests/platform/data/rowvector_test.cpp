// The record set's row vector (blocks of rings) against a plain vector doing the same erases
// and inserts: every entry in its place after each step, at block edges, for a few rows (through
// the rings) and many (one pass), and over a long run of mixed steps; and a share of its memory
// that stays as it was through every kind of change of the vector.
#include "rowvector_p.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{

using platform::RowVector;
using Values = std::vector<std::int64_t>;
constexpr int kBlock = int(RowVector<std::int64_t>::kBlock);

// A step: rows erased (ascending), or entries put in at final indexes (ascending).
struct Step {
    enum { Erase, Insert } kind;
    std::vector<int> rows;
};

struct RowVectorCase {
    const char* name;
    int size;
    std::vector<Step> steps;
};

// What insert promises, done on a plain vector one entry at a time.
std::vector<int> insertInto(Values& values, const std::vector<int>& finalIndexes,
                            std::int64_t& next)
{
    std::vector<int> placed;
    for (const int index : finalIndexes) {
        const int previous = placed.empty() ? 0 : placed.back() + 1;
        const int at = std::min(std::max({index, previous, 0}), int(values.size()));
        values.insert(values.begin() + at, next++);
        placed.push_back(at);
    }
    return placed;
}

void eraseFrom(Values& values, const std::vector<int>& rows)
{
    Values kept;
    kept.reserve(values.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (next < rows.size() && std::size_t(rows[next]) == i)
            ++next;
        else
            kept.push_back(values[i]);
    }
    values.swap(kept);
}

void expectSame(const RowVector<std::int64_t>& actual, const Values& expected,
                const std::string& where)
{
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << where << ", entry " << i;
    ASSERT_TRUE(std::equal(actual.begin(), actual.end(), expected.begin())) << where;
}

void run(const RowVectorCase& c)
{
    RowVector<std::int64_t> actual;
    Values expected;
    std::int64_t next = 0;
    for (int i = 0; i < c.size; ++i) {
        actual.push_back(next);
        expected.push_back(next++);
    }
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
        const Step& step = c.steps[s];
        if (step.kind == Step::Erase) {
            actual.erase(step.rows);
            eraseFrom(expected, step.rows);
        } else {
            std::int64_t made = next;
            const std::vector<int> placed =
                actual.insert(step.rows, [&made](std::size_t i) { return made + std::int64_t(i); });
            EXPECT_EQ(placed, insertInto(expected, step.rows, next)) << "step " << s;
        }
        expectSame(actual, expected, "after step " + std::to_string(s));
    }
}

class RowVectorSteps : public testing::TestWithParam<RowVectorCase>
{
};

TEST_P(RowVectorSteps, HoldsWhatAPlainVectorHolds)
{
    run(GetParam());
}

const int kMany = 5 * kBlock + 17; // five full blocks and part of a sixth

// Every third row of the first half: too many for the rings, one pass.
std::vector<int> everyThird(int n)
{
    std::vector<int> rows;
    for (int i = 0; i < n / 2; i += 3)
        rows.push_back(i);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowVectorSteps,
    testing::Values(RowVectorCase{"TheFirstRowOfManyBlocksAndBack",
                                  kMany,
                                  {{Step::Erase, {0}}, {Step::Insert, {0}}, {Step::Erase, {0}}}},
                    RowVectorCase{"EachSideOfABlockEdge",
                                  kMany,
                                  {{Step::Erase, {kBlock - 1}},
                                   {Step::Erase, {kBlock - 1}},
                                   {Step::Insert, {kBlock - 1, kBlock}},
                                   {Step::Erase, {2 * kBlock}},
                                   {Step::Insert, {2 * kBlock - 1}}}},
                    RowVectorCase{"TheLastRowsUntilTheLastBlockIsGoneAndBack",
                                  3 * kBlock + 2,
                                  {{Step::Erase, {3 * kBlock + 1}},
                                   {Step::Erase, {3 * kBlock}},
                                   {Step::Erase, {3 * kBlock - 1}},
                                   {Step::Insert, {3 * kBlock - 1, 3 * kBlock, 3 * kBlock + 1}},
                                   {Step::Insert, {10 * kBlock}}}},
                    RowVectorCase{"FewRowsSpreadOverTheBlocks",
                                  kMany,
                                  {{Step::Erase, {0, 5000, 9000, 20000}},
                                   {Step::Insert, {0, 5000, 9000, 20000}}}},
                    RowVectorCase{"ManyRowsInOnePass",
                                  kMany,
                                  {{Step::Erase, everyThird(kMany)},
                                   {Step::Insert, everyThird(kMany)},
                                   {Step::Erase, everyThird(kMany)}}},
                    RowVectorCase{"ASmallVector",
                                  10,
                                  {{Step::Erase, {0, 9}},
                                   {Step::Insert, {0, 3, 3, 40}},
                                   {Step::Erase, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                   {Step::Insert, {-1, 0}}}},
                    RowVectorCase{
                        "EveryThirdRowOfTwoBlocks",
                        2 * kBlock,
                        {{Step::Erase, everyThird(4 * kBlock)}, {Step::Insert, {5, 5, 5}}}}),
    [](const testing::TestParamInfo<RowVectorCase>& info) { return std::string(info.param.name); });

// A long run of erases and inserts of one to a few rows anywhere, or many, from a fixed seed.
TEST(RowVector, ALongRunOfMixedStepsHoldsWhatAPlainVectorHolds)
{
    std::mt19937 random(20240611);
    RowVectorCase c{"mixed", 3 * kBlock + 100, {}};
    int size = c.size;
    for (int s = 0; s < 300; ++s) {
        const bool erase = size > 0 && random() % 2 == 0;
        const int k = random() % 10 == 0 ? int(random() % 2000) + 1 : int(random() % 3) + 1;
        std::vector<int> rows;
        for (int i = 0; i < k; ++i)
            rows.push_back(int(random() % std::uint32_t(std::max(size, 1) + (erase ? 0 : 1))));
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        size += erase ? -int(rows.size()) : int(rows.size());
        c.steps.push_back({erase ? Step::Erase : Step::Insert, rows});
    }
    run(c);
}

// A permutation in place: after erases and inserts have turned the rings (entries no longer
// start at their blocks' beginnings), every entry lands where the order puts it, for 8- and
// 4-byte entries, with the last block partly filled.
template <typename T> void expectHolds(const RowVector<T>& actual, const std::vector<T>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "entry " << i;
}

template <typename T> void expectPermutedAsAPlainVector()
{
    std::mt19937 random(20240612);
    RowVector<T> actual;
    std::vector<T> expected;
    for (int i = 0; i < 4 * kBlock + 29; ++i) {
        actual.push_back(T(i));
        expected.push_back(T(i));
    }
    actual.erase({3, 7});
    expected.erase(expected.begin() + 7);
    expected.erase(expected.begin() + 3);
    actual.insert({kBlock + 5}, [](std::size_t) { return T(99999); });
    expected.insert(expected.begin() + kBlock + 5, T(99999));
    std::vector<std::uint32_t> order(expected.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    platform::SpareMemory spare;
    actual.permute(order, spare);
    ASSERT_EQ(actual.size(), expected.size());
    std::vector<T> permuted(expected.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        permuted[i] = expected[order[i]];
    expectHolds(actual, permuted);
    // Again from rings that all start at their blocks' beginnings, as the first move left them,
    // then erased from and put in again: the rings turn from there.
    std::shuffle(order.begin(), order.end(), random);
    actual.permute(order, spare);
    for (std::size_t i = 0; i < order.size(); ++i)
        expected[i] = permuted[order[i]];
    actual.erase({0, kBlock + 1});
    expected.erase(expected.begin() + kBlock + 1);
    expected.erase(expected.begin());
    actual.insert({2}, [](std::size_t) { return T(77777); });
    expected.insert(expected.begin() + 2, T(77777));
    expectHolds(actual, expected);
}

TEST(RowVector, IsPermutedInPlaceAsAPlainVector)
{
    expectPermutedAsAPlainVector<std::int64_t>();
    expectPermutedAsAPlainVector<std::uint32_t>();
}

// A column of a large ledger: it moves to larger room as it grows (into large pages past a few
// megabytes), keeps its entries through a reserve, a shrink and a swap, and gives its room back
// when emptied.
TEST(RowVector, KeepsItsEntriesAsItGrowsAndShrinks)
{
    constexpr std::int64_t kRows = 700'000; // 5.6 MB of entries
    RowVector<std::int64_t> actual;
    Values expected;
    for (std::int64_t i = 0; i < kRows; ++i) {
        actual.push_back(3 * i);
        expected.push_back(3 * i);
    }
    expectSame(actual, expected, "after the growth");
    const std::vector<int> rows = everyThird(int(kRows));
    actual.erase(rows);
    eraseFrom(expected, rows);
    actual.reserve(2 * kRows);
    actual.resize(400'000);
    expected.resize(400'000);
    actual.shrink_to_fit();
    expectSame(actual, expected, "after the shrink");

    RowVector<std::int64_t> other;
    other.push_back(-5);
    other.swap(actual);
    expectSame(other, expected, "after the swap");
    expectSame(actual, Values{-5}, "the other after the swap");
    other.clear();
    other.push_back(8);
    expectSame(other, Values{8}, "after emptied and filled again");
}

TEST(RowVector, IsSearchedAndCopiedAsAVector)
{
    RowVector<std::int64_t> values;
    for (std::int64_t i = 0; i < 3 * kBlock; ++i)
        values.push_back(2 * i);
    values.erase({0});
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(std::lower_bound(values.begin(), values.end(), 2 * kBlock + 1) - values.begin(),
              kBlock);
    EXPECT_EQ(*std::find(values.begin(), values.end(), 2 * kBlock), 2 * kBlock);

    RowVector<std::int64_t> copy = values;
    copy.set(0, -1);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(copy.size(), values.size());
    EXPECT_EQ(copy[copy.size() - 1], values[values.size() - 1]);
    copy.clear();
    EXPECT_TRUE(copy.empty());
}

// A change of the vector after a share of it was taken, done to the plain vector too.
struct ShareCase {
    const char* name;
    std::function<void(RowVector<std::int64_t>&, Values&, platform::SpareMemory&)> change;
};

void permuteBoth(RowVector<std::int64_t>& actual, Values& expected, platform::SpareMemory& spare)
{
    std::vector<std::uint32_t> order(expected.size());
    std::iota(order.rbegin(), order.rend(), 0u);
    actual.permute(order, spare);
    std::reverse(expected.begin(), expected.end());
}

const ShareCase kShareCases[] = {
    {"AnEntrySet", [](auto& a, auto& e, auto&) { a.set(5, -1), e[5] = -1; }},
    {"AnEntryAppendedInTheRoomThere",
     [](auto& a, auto& e, auto&) { a.push_back(-2), e.push_back(-2); }},
    {"ManyAppendedPastTheRoom",
     [](auto& a, auto& e, auto&) {
         for (int i = 0; i < 3 * kBlock; ++i)
             a.push_back(-i), e.push_back(-i);
     }},
    {"OneErasedThroughTheRings", [](auto& a, auto& e, auto&) { a.erase({7}), eraseFrom(e, {7}); }},
    {"ManyErasedInOnePass",
     [](auto& a, auto& e, auto&) {
         const std::vector<int> rows = everyThird(int(e.size()));
         a.erase(rows), eraseFrom(e, rows);
     }},
    {"OnePutInThroughTheRings",
     [](auto& a, auto& e, auto&) {
         std::int64_t next = -9;
         a.insert({3}, [](std::size_t) { return std::int64_t(-9); }), insertInto(e, {3}, next);
     }},
    {"ManyPutInInOnePass",
     [](auto& a, auto& e, auto&) {
         const std::vector<int> rows = everyThird(int(e.size()));
         std::int64_t next = -100000;
         a.insert(rows, [](std::size_t i) { return std::int64_t(-100000 + std::int64_t(i)); });
         insertInto(e, rows, next);
     }},
    // The share's memory must not be handed to the spare: the next move would write into it.
    {"PermutedTwiceThroughTheSameSpare",
     [](auto& a, auto& e, auto& spare) { permuteBoth(a, e, spare), permuteBoth(a, e, spare); }},
    {"ShrunkAndEmptied",
     [](auto& a, auto& e, auto&) {
         a.resize(10), e.resize(10);
         a.shrink_to_fit();
         a.clear(), e.clear();
     }},
    {"MovedAway",
     [](auto& a, auto& e, auto&) {
         RowVector<std::int64_t> elsewhere = std::move(a);
         a = std::move(elsewhere);
         a.set(0, 42), e[0] = 42;
     }},
};

class RowVectorShare : public testing::TestWithParam<ShareCase>
{
};

TEST_P(RowVectorShare, KeepsTheEntriesOfWhenItWasTakenThroughTheChange)
{
    RowVector<std::int64_t> actual;
    Values expected;
    for (std::int64_t i = 0; i < 2 * kBlock + 100; ++i)
        actual.push_back(10 * i), expected.push_back(10 * i);
    const Values before = expected;
    platform::SpareMemory spare;
    {
        const RowVector<std::int64_t> share = actual.share();
        const RowVector<std::int64_t> second = actual.share();
        GetParam().change(actual, expected, spare);
        expectSame(share, before, "the share");
        expectSame(second, before, "the second share");
        expectSame(actual, expected, "the vector changed");
    }
    // The shares gone, the vector changes its memory in place and through the spare again.
    permuteBoth(actual, expected, spare);
    if (!expected.empty())
        actual.set(0, 7), expected[0] = 7;
    expectSame(actual, expected, "after the shares");
}

INSTANTIATE_TEST_SUITE_P(Changes, RowVectorShare, testing::ValuesIn(kShareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A share outlives the vector it came from, and one of a vector never filled holds nothing.
TEST(RowVectorShare, OutlivesItsVector)
{
    RowVector<std::int64_t> share;
    {
        RowVector<std::int64_t> values;
        EXPECT_TRUE(values.share().empty());
        for (std::int64_t i = 0; i < kBlock + 1; ++i)
            values.push_back(i);
        share = values.share();
    }
    ASSERT_EQ(share.size(), std::size_t(kBlock + 1));
    EXPECT_EQ(share[std::size_t(kBlock)], kBlock);
}

} // namespace
