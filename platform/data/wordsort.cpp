// Least significant digit first, in as few passes as the bits need, digits of at most 12 bits. A
// digit of 12 bits keeps its 4,096 counters and the lines being written to in the nearer caches
// while a million rows' keys (a day or the cents and the rowid, 34 bits) take three passes,
// where digits of 11 bits took four; every pass reads and scatters all the words once, so the
// passes are the cost. A wide word (a key of a whole double and its storage class, 66 bits)
// takes six passes of 11 bits.
//
// A large array is sorted by parts of it on a few threads at once (forRowPartsInSteps): each
// pass counts the digits of each part, gives each part its places in every bucket after those
// of the parts before it, and each part scatters its words there, so that the sort stays
// stable.

#include "rowparts_p.h"
#include "wordsort_p.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

constexpr int kMaxDigitBits = 12;

// The key above the row in one 64-bit word.
struct OneWordForm {
    using Word = std::uint64_t;
    std::uint64_t rowMask = 0;

    static std::uint64_t keyBitsFrom(Word w, int shift) { return w >> shift; }
    std::uint32_t rowOf(Word w) const { return std::uint32_t(w & rowMask); }
};

// The key in two words, its row apart.
struct WideWordForm {
    using Word = WideWord;

    static std::uint64_t keyBitsFrom(const Word& w, int shift)
    {
        if (shift >= 64)
            return std::uint64_t(w.high) >> (shift - 64);
        if (shift == 0)
            return w.low;
        return (w.low >> shift) | (std::uint64_t(w.high) << (64 - shift));
    }
    static std::uint32_t rowOf(const Word& w) { return w.row; }
};

template <typename Form> class WordSort
{
public:
    using Word = typename Form::Word;

    WordSort(LargeArray<Word>& words, LargeArray<Word>& spare, int low, int bits, Form form,
             LargeArray<std::uint32_t>& order)
        : words_(words), spare_(spare), order_(order), form_(form), n_(words.size())
    {
        const int passes = bits <= 0 ? 0 : (bits + kMaxDigitBits - 1) / kMaxDigitBits;
        digitBits_ = passes == 0 ? 0 : (bits + passes - 1) / passes;
        buckets_ = std::size_t(1) << digitBits_;
        for (int p = 0; p < passes; ++p)
            shifts_.push_back(low + p * digitBits_);
        order_.resize(n_);
        spare_.resize(n_);
        counts_.assign(std::size_t(kMostRowThreads) * shifts_.size() * buckets_, 0);
    }

    void run()
    {
        // Step 0 counts every pass's digits of each part and drops the passes whose digit every
        // word shares (how many words have each digit does not change as they move); then two
        // steps a pass, the part's counts of its digit (taken in step 0 for the first) and the
        // scatter. Without a pass, step 1 writes the rows as they stand.
        forRowPartsInSteps(
            n_, 1 + 2 * std::max<std::size_t>(shifts_.size(), 1),
            [this](std::size_t step, unsigned part, std::size_t first, std::size_t last) {
                doStep(step, part, first, last);
            },
            [this](std::size_t step) { afterStep(step); });
    }

private:
    std::size_t digitOf(const Word& w, std::size_t pass) const
    {
        return std::size_t(form_.keyBitsFrom(w, shifts_[pass]) & (buckets_ - 1));
    }
    std::size_t* countsOf(unsigned part, std::size_t pass)
    {
        return counts_.data() + (std::size_t(part) * shifts_.size() + pass) * buckets_;
    }

    void doStep(std::size_t step, unsigned part, std::size_t first, std::size_t last)
    {
        const Word* from = words_.data();
        if (step == 0) {
            for (std::size_t i = first; i < last; ++i) {
                for (std::size_t p = 0; p < shifts_.size(); ++p)
                    ++countsOf(part, p)[digitOf(from[i], p)];
            }
            return;
        }
        const std::size_t pass = (step - 1) / 2;
        if (pass >= shifts_.size() || shifts_.empty()) {
            if (shifts_.empty() && step == 1)
                writeRows(from, first, last);
            return;
        }
        if (skipped_[pass])
            return;
        std::size_t* count = countsOf(part, pass);
        if (step % 2 == 1) {
            if (pass != firstPass_) {
                std::fill(count, count + buckets_, 0);
                for (std::size_t i = first; i < last; ++i)
                    ++count[digitOf(from[i], pass)];
            }
            return;
        }
        if (pass == lastPass_) {
            // The last pass writes the rows themselves, not the words.
            for (std::size_t i = first; i < last; ++i)
                order_[count[digitOf(from[i], pass)]++] = form_.rowOf(from[i]);
            return;
        }
        Word* to = spare_.data();
        for (std::size_t i = first; i < last; ++i)
            to[count[digitOf(from[i], pass)]++] = from[i];
    }

    void afterStep(std::size_t step)
    {
        if (step == 0) {
            findSkippedPasses();
            return;
        }
        const std::size_t pass = (step - 1) / 2;
        if (pass >= shifts_.size() || skipped_[pass])
            return;
        if (step % 2 == 1) {
            // Each part's places: after all the words of lower digits, and after the words of
            // this digit in the parts before it.
            std::size_t start = 0;
            for (std::size_t d = 0; d < buckets_; ++d) {
                for (unsigned part = 0; part < kMostRowThreads; ++part)
                    start += std::exchange(countsOf(part, pass)[d], start);
            }
            return;
        }
        if (pass != lastPass_)
            words_.swap(spare_);
    }

    void findSkippedPasses()
    {
        skipped_.assign(shifts_.size(), false);
        firstPass_ = lastPass_ = shifts_.size();
        for (std::size_t p = 0; p < shifts_.size(); ++p) {
            std::size_t total = 0;
            for (unsigned part = 0; part < kMostRowThreads; ++part)
                total += countsOf(part, p)[n_ > 0 ? digitOf(words_[0], p) : 0];
            skipped_[p] = total == n_;
            if (!skipped_[p]) {
                if (firstPass_ == shifts_.size())
                    firstPass_ = p;
                lastPass_ = p;
            }
        }
        // No pass left: the first one's scatter, into one bucket, writes the rows as they stand.
        if (firstPass_ == shifts_.size() && !shifts_.empty()) {
            skipped_[0] = false;
            firstPass_ = lastPass_ = 0;
        }
    }

    void writeRows(const Word* from, std::size_t first, std::size_t last)
    {
        for (std::size_t i = first; i < last; ++i)
            order_[i] = form_.rowOf(from[i]);
    }

    LargeArray<Word>& words_;
    LargeArray<Word>& spare_;
    LargeArray<std::uint32_t>& order_;
    Form form_;
    std::size_t n_;
    int digitBits_ = 0;
    std::size_t buckets_ = 1;
    std::vector<int> shifts_;
    std::vector<std::size_t> counts_; // per part, per pass, per digit
    std::vector<bool> skipped_;
    std::size_t firstPass_ = 0;
    std::size_t lastPass_ = 0;
};

} // namespace

void sortWordsByBits(LargeArray<std::uint64_t>& words, LargeArray<std::uint64_t>& spare, int low,
                     int bits, std::uint64_t rowMask, LargeArray<std::uint32_t>& order)
{
    WordSort<OneWordForm>(words, spare, low, bits, OneWordForm{rowMask}, order).run();
}

void sortWideWordsByBits(LargeArray<WideWord>& words, LargeArray<WideWord>& spare, int bits,
                         LargeArray<std::uint32_t>& order)
{
    WordSort<WideWordForm>(words, spare, 0, bits, WideWordForm{}, order).run();
}

} // namespace platform
