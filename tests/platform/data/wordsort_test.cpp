// The radix sort against std::stable_sort: keys of every width a sort makes (one pass to four,
// digits every word shares skipped) above the row bits in one word, keys too wide for that (a
// value beside a far rowid, a whole double and its storage class) in wide words, and the
// degenerate sizes.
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

// How the key goes into the sort: above the row in one word, or in a wide word.
enum class Form { OneWord, Wide };

struct WordSortCase {
    const char* name;
    std::size_t rows;
    int keyBits;
    // The key's bits below 64 that vary; the others are one value shared by every word. The bits
    // from 64 on (a wide key's) all vary.
    std::uint64_t varyingMask;
    Form form = Form::OneWord;
};

class WordSort : public testing::TestWithParam<WordSortCase>
{
};

// A key of up to 96 bits.
struct Key {
    std::uint32_t high = 0;
    std::uint64_t low = 0;
    bool operator<(const Key& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
};

TEST_P(WordSort, GivesTheRowsInTheOrderOfTheirKeys)
{
    const WordSortCase& c = GetParam();
    int rowBits = 0;
    while (rowBits < 32 && ((c.rows - (c.rows > 0 ? 1 : 0)) >> rowBits) != 0)
        ++rowBits;
    const std::uint64_t rowMask = (std::uint64_t(1) << rowBits) - 1;
    const int lowBits = std::min(c.keyBits, 64);
    const std::uint64_t widthMask = lowBits == 0 ? 0 : ~std::uint64_t(0) >> (64 - lowBits);
    const int highBits = c.keyBits - lowBits;
    const std::uint32_t highMask = highBits == 0 ? 0 : ~std::uint32_t(0) >> (32 - highBits);
    const std::uint64_t shared = 0x5555555555555555ull & widthMask & ~c.varyingMask;
    // Random keys, some equal: equal keys keep the rows' order, as the sort is stable.
    std::mt19937_64 random(7);
    std::vector<Key> keys(c.rows);
    for (Key& key : keys) {
        key.low = (random() & widthMask & c.varyingMask) | shared;
        if (highBits > 0)
            key.high = std::uint32_t(random()) & highMask;
    }

    std::vector<std::uint32_t> expected(c.rows);
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });

    LargeArray<std::uint32_t> order;
    if (c.form == Form::OneWord) {
        LargeArray<std::uint64_t> words(c.rows);
        for (std::size_t row = 0; row < c.rows; ++row)
            words[row] = (keys[row].low << rowBits) | row;
        LargeArray<std::uint64_t> spare;
        platform::sortWordsByBits(words, spare, rowBits, c.keyBits, rowMask, order);
    } else {
        LargeArray<platform::WideWord> words(c.rows);
        for (std::size_t row = 0; row < c.rows; ++row)
            words[row] = platform::WideWord{keys[row].low, keys[row].high, std::uint32_t(row)};
        LargeArray<platform::WideWord> spare;
        platform::sortWideWordsByBits(words, spare, c.keyBits, order);
    }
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
                    WordSortCase{"InPartsEveryKeyEqual", 300000, 30, 0},
                    // Wide words.
                    WordSortCase{"WideNoRows", 0, 66, kAll, Form::Wide},
                    WordSortCase{"WideOneRow", 1, 66, kAll, Form::Wide},
                    WordSortCase{"WideAValueBesideAFarRowid", 5000, 64, kAll, Form::Wide},
                    WordSortCase{"WideADoubleAndItsStorageClass", 5000, 66, kAll, Form::Wide},
                    // Many ties across the two words: a digit takes bits of both.
                    WordSortCase{"WideFewValuesInEachWord", 5000, 66, 0xC000'0000'0000'000F,
                                 Form::Wide},
                    WordSortCase{"WideTheWidestKey", 5000, 96, kAll, Form::Wide},
                    WordSortCase{"WideInParts", 300000, 66, 0xC000'0000'0000'0FFF, Form::Wide}),
    [](const testing::TestParamInfo<WordSortCase>& info) { return std::string(info.param.name); });

} // namespace
