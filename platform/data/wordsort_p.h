#pragma once

// The radix sort of every order in memory: each row's key and its row in one word (the key
// above the row number in 64 bits) or, for a key too wide to share a word with its row, in a
// wide word. One routine sorts both forms (wordsort.cpp).

#include "largememory_p.h"

#include <cstdint>

namespace platform
{

// A key of up to 96 bits (bits [0, 64) in low, [64, 96) in high) and its row.
struct WideWord {
    std::uint64_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t row = 0;
};

// Sorts words by their bits [low, low + bits) and writes each one's row (word & rowMask), in the
// sorted order, into order (as long as words). spare is the second buffer, of any content;
// both may be left in any state. Stable: words of equal keys keep their order.
void sortWordsByBits(LargeArray<std::uint64_t>& words, LargeArray<std::uint64_t>& spare, int low,
                     int bits, std::uint64_t rowMask, LargeArray<std::uint32_t>& order);
// The same for wide words by the bits [0, bits) of their keys, bits at most 96.
void sortWideWordsByBits(LargeArray<WideWord>& words, LargeArray<WideWord>& spare, int bits,
                         LargeArray<std::uint32_t>& order);

} // namespace platform
