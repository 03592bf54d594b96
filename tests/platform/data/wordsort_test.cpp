// The radix sort of one word per row against std::stable_sort: keys of every width a sort makes
// (one pass to four, digits every word shares skipped) above the row bits, and the degenerate
// sizes.
#include "wordsort_p.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{

using platform::LargeArray;

struct WordSortCase {
    const char* name;
    std::size_t rows;
    int keyBits;
    // The key's bits that vary; the others are one value shared by every word.
    std::uint64_t varyingMask;
};

class WordSort : public testing::TestWithParam<WordSortCase>
{
};

TEST_P(WordSort, GivesTheRowsInTheOrderOfTheirKeys)
{
    const WordSortCase& c = GetParam();
    int rowBits = 0;
    while (rowBits < 32 && ((c.rows - (c.rows > 0 ? 1 : 0)) >> rowBits) != 0)
        ++rowBits;
    const std::uint64_t rowMask = (std::uint64_t(1) << rowBits) - 1;
    const std::uint64_t widthMask = c.keyBits == 0 ? 0 : ~std::uint64_t(0) >> (64 - c.keyBits);
    const std::uint64_t shared = 0x5555555555555555ull & widthMask & ~c.varyingMask;
    // Random keys, some equal: equal keys keep the rows' order, as the sort is stable.
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> keys(c.rows);
    for (std::uint64_t& key : keys)
        key = (random() & widthMask & c.varyingMask) | shared;
    LargeArray<std::uint64_t> words(c.rows);
    for (std::size_t row = 0; row < c.rows; ++row)
        words[row] = (keys[row] << rowBits) | row;

    std::vector<std::uint32_t> expected(c.rows);
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });

    LargeArray<std::uint64_t> spare;
    LargeArray<std::uint32_t> order;
    platform::sortWordsByBits(words, spare, rowBits, c.keyBits, rowMask, order);
    ASSERT_EQ(order.size(), c.rows);
    for (std::size_t i = 0; i < c.rows; ++i)
        ASSERT_EQ(order[i], expected[i]) << "place " << i;
}

constexpr std::uint64_t kAll = ~std::uint64_t(0);

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSort,
    testing::Values(WordSortCase{"NoRows", 0, 20, kAll}, WordSortCase{"OneRow", 1, 20, kAll},
                    WordSortCase{"NoKeyBits", 50, 0, kAll},
                    WordSortCase{"OnePassOfFewBits", 3000, 9, kAll},
                    WordSortCase{"TwoPasses", 20000, 22, kAll},
                    WordSortCase{"ThreePassesADayAndARowid", 200000, 34, kAll},
                    WordSortCase{"FourPassesCentsAndARowid", 5000, 44, kAll},
                    WordSortCase{"TheLowDigitSharedByAll", 20000, 30, ~std::uint64_t(0xFFF)},
                    WordSortCase{"OnlyTheLowDigitVaries", 4000, 36, 0xFFF},
                    // Large enough to be sorted in parts on several threads.
                    WordSortCase{"InPartsThreePasses", 300000, 34, kAll},
                    WordSortCase{"InPartsOnlyTheLowDigitVaries", 300000, 36, 0xFFF},
                    WordSortCase{"InPartsEveryKeyEqual", 300000, 30, 0}),
    [](const testing::TestParamInfo<WordSortCase>& info) { return std::string(info.param.name); });

} // namespace
