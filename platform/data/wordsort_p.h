#pragma once

// The radix sort of a sort's single words: each row's key above its row number in one 64-bit
// word, the keys distinct.

#include "largememory_p.h"

#include <cstdint>

namespace platform
{

// Sorts words by their bits [low, low + bits) and writes each one's row (word & rowMask), in the
// sorted order, into order (as long as words). spare is the second buffer, of any content;
// both may be left in any state.
void sortWordsByBits(LargeArray<std::uint64_t>& words, LargeArray<std::uint64_t>& spare, int low,
                     int bits, std::uint64_t rowMask, LargeArray<std::uint32_t>& order);

} // namespace platform
