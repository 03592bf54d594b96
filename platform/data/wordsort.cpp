// Least significant digit first, in as few passes as the bits need. A digit of 12 bits keeps
// its 4,096 counters and the lines being written to in the nearer caches while a million rows'
// keys (a day or the cents and the rowid, 34 bits) take three passes, where digits of 11 bits
// took four; every pass reads and scatters all the words once, so the passes are the cost.

#include "wordsort_p.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

constexpr int kMaxDigitBits = 12;

} // namespace

void sortWordsByBits(LargeArray<std::uint64_t>& words, LargeArray<std::uint64_t>& spare, int low,
                     int bits, std::uint64_t rowMask, LargeArray<std::uint32_t>& order)
{
    const std::size_t n = words.size();
    order.resize(n);
    const int passes = bits <= 0 ? 0 : (bits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = passes == 0 ? 0 : (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digitBits;
    const std::uint64_t mask = buckets - 1;
    // The counts of every pass in one read; a digit every word shares takes no pass.
    std::vector<std::size_t> counts(std::size_t(passes) * buckets);
    for (const std::uint64_t w : words) {
        for (int p = 0; p < passes; ++p)
            ++counts[std::size_t(p) * buckets + ((w >> (low + p * digitBits)) & mask)];
    }
    std::vector<int> shifts;
    for (int p = 0; p < passes; ++p) {
        const int shift = low + p * digitBits;
        if (n > 0 && counts[std::size_t(p) * buckets + ((words[0] >> shift) & mask)] != n)
            shifts.push_back(shift);
    }
    spare.resize(n);
    for (std::size_t p = 0; p < shifts.size(); ++p) {
        std::size_t* count = counts.data() + std::size_t((shifts[p] - low) / digitBits) * buckets;
        std::size_t start = 0;
        for (std::size_t d = 0; d < buckets; ++d)
            start += std::exchange(count[d], start);
        const int shift = shifts[p];
        if (p + 1 == shifts.size()) {
            // The last pass writes the rows themselves, not the words.
            for (const std::uint64_t w : words)
                order[count[(w >> shift) & mask]++] = std::uint32_t(w & rowMask);
            return;
        }
        for (const std::uint64_t w : words)
            spare[count[(w >> shift) & mask]++] = w;
        words.swap(spare);
    }
    for (std::size_t i = 0; i < n; ++i)
        order[i] = std::uint32_t(words[i] & rowMask);
}

} // namespace platform
