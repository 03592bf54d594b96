#pragma once

// A column of one entry per row, kept in blocks of a fixed size, each block a ring (a tiered
// vector): erasing or inserting a row moves the entries of its own block and one entry across
// each later block's edge, a few thousand moves whatever the row count, where a contiguous
// vector of a million rows moves every entry after the row. Every block but the last is full, so
// finding a row is a shift, a mask and two loads. The blocks lie one after another in one
// allocation, in large pages once it is long (largememory_p.h): a sort reads a column at random,
// and once every ring starts at its block's start (as a sort leaves them) a row is found as in a
// plain array.
//
// A vector can hand out a share of its memory (share()): a read-only vector of the entries as
// they are, which another thread may read while this one goes on changing. The memory is copied
// only when this vector changes while a share of it lives, once, at the first change; a vector
// never shared checks one pointer per change.
//
// For trivially copyable entries (numbers, days, offsets, rowids) only.

#include "largememory_p.h"

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform
{

template <typename T> class RowVector
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t kBlockBits = 12;
    static constexpr std::size_t kBlock = std::size_t(1) << kBlockBits;
    static constexpr std::size_t kMask = kBlock - 1;

    RowVector() = default;
    explicit RowVector(std::size_t n) { resize(n); }
    ~RowVector() { release(); }
    RowVector(RowVector&& other) noexcept { swap(other); }
    RowVector& operator=(RowVector&& other) noexcept
    {
        if (this != &other) {
            RowVector gone;
            swap(gone);
            swap(other);
        }
        return *this;
    }
    RowVector(const RowVector& other) { *this = other; }
    RowVector& operator=(const RowVector& other)
    {
        if (this != &other) {
            clear();
            reserve(other.size_);
            for (std::size_t i = 0; i < other.size_; ++i)
                push_back(other[i]);
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Reads only: an entry is changed through set, which makes the memory this vector's own
    // first.
    const T& operator[](std::size_t i) const { return data_[place(i)]; }
    void set(std::size_t i, T value)
    {
        own();
        data_[place(i)] = value;
    }

    // A vector of the entries as they are now, sharing this one's memory: nothing is copied. It
    // is to be read only (it may be moved, swapped and destroyed, on any thread), and stays as it
    // is whatever this vector does afterwards. Taken on the thread that changes this vector.
    RowVector share() const
    {
        RowVector shared;
        if (!data_)
            return shared;
        if (!owners_)
            owners_ = new Owners(1);
        owners_->fetch_add(1, std::memory_order_relaxed);
        shared.data_ = data_;
        shared.bytes_ = bytes_;
        shared.owners_ = owners_;
        shared.starts_ = starts_;
        shared.size_ = size_;
        return shared;
    }

    void push_back(T value)
    {
        own();
        if ((size_ >> kBlockBits) == starts_.size())
            addBlock();
        data_[place(size_++)] = value;
    }
    void reserve(std::size_t n) { reserveBlocks((n + kMask) >> kBlockBits); }
    // Entries added (of unspecified value) or dropped at the end. Neither writes an entry, so
    // memory still shared stays so (the shares read only their own entries).
    void resize(std::size_t n)
    {
        while (starts_.size() < ((n + kMask) >> kBlockBits))
            addBlock();
        size_ = n;
        dropSpareBlocks();
    }
    void clear() { resize(0); }
    void shrink_to_fit()
    {
        dropSpareBlocks();
        if (capacityBlocks() > starts_.size())
            moveTo(starts_.size());
        starts_.shrink_to_fit();
    }
    void swap(RowVector& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(bytes_, other.bytes_);
        std::swap(owners_, other.owners_);
        starts_.swap(other.starts_);
        std::swap(size_, other.size_);
    }

    // Drops the entries at rows (indexes ascending, each once): a few through the rings, many
    // in one pass that moves the runs between them down.
    void erase(const std::vector<int>& rows)
    {
        if (rows.empty())
            return;
        own();
        if (fewRows(rows.size(), std::size_t(rows.front()))) {
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                eraseOne(std::size_t(*it));
            return;
        }
        std::size_t out = std::size_t(rows.front());
        for (std::size_t next = 0; next < rows.size(); ++next) {
            const std::size_t from = std::size_t(rows[next]) + 1;
            const std::size_t end = next + 1 < rows.size() ? std::size_t(rows[next + 1]) : size_;
            moveDown(from, out, end - from);
            out += end - from;
        }
        resize(out);
    }

    // Puts entries in so that they stand at finalIndexes (ascending), as far as the entries
    // allow: an index past the end appends, one not above the one before goes after it. make(i)
    // gives the i-th entry. Returns where each one went. A few go in through the rings, many in
    // one pass from the end that moves the runs between them up, in the blocks already there.
    template <typename Make>
    std::vector<int> insert(const std::vector<int>& finalIndexes, Make make)
    {
        const std::size_t before = size_;
        const std::size_t k = finalIndexes.size();
        std::vector<int> placed;
        placed.reserve(k);
        for (std::size_t i = 0; i < k; ++i) {
            const std::size_t previous = placed.empty() ? 0 : std::size_t(placed.back()) + 1;
            const std::size_t target =
                std::max(previous, std::size_t(std::max(0, finalIndexes[i])));
            placed.push_back(int(std::min(target, before + i)));
        }
        if (k == 0)
            return placed;
        own();
        if (fewRows(k, std::size_t(placed.front()))) {
            for (std::size_t i = 0; i < k; ++i)
                insertOne(std::size_t(placed[i]), make(i));
            return placed;
        }
        resize(before + k);
        // Entry i lands at placed[i], with placed[i] - i of the old entries before it.
        std::size_t sourceEnd = before;
        for (std::size_t i = k; i-- > 0;) {
            const std::size_t at = std::size_t(placed[i]);
            const std::size_t from = at - i;
            moveUp(from, at + 1, sourceEnd - from);
            data_[place(at)] = make(i);
            sourceEnd = from;
        }
        return placed;
    }

    // Puts the entries in the order order gives (entry i takes the one at order[i]), into
    // memory of the same size from spare, which keeps the old memory for the next move: taken
    // afresh from the system at every sort of a million rows it would cost page faults. The
    // reads land anywhere in a column that outgrows the cache, so each is asked for well ahead
    // and many are under way at once. Memory still shared goes to nobody's spare: the share
    // keeps it.
    void permute(std::span<const std::uint32_t> order, SpareMemory& spare)
    {
        const Move move = beginMove(spare);
        fillMove(move, order, 0, size_);
        endMove(move, spare);
    }

    // The same in three steps, so that several threads can fill parts of one move: beginMove
    // takes the new memory (none for no entries), fillMove fills its entries [first, last) (from
    // any thread, parts apart, while nothing else changes the vector), endMove puts it in place.
    struct Move {
        T* moved = nullptr;
        bool straight = false; // every ring at its block's start
    };
    Move beginMove(SpareMemory& spare)
    {
        if (!data_)
            return {};
        return Move{
            static_cast<T*>(spare.take(bytes_)),
            std::all_of(starts_.begin(), starts_.end(), [](std::uint32_t s) { return s == 0; })};
    }
    void fillMove(const Move& move, std::span<const std::uint32_t> order, std::size_t first,
                  std::size_t last) const
    {
        if (!move.moved)
            return;
        if (move.straight)
            gather(order, move.moved, first, last, [this](std::size_t i) { return data_ + i; });
        else
            gather(order, move.moved, first, last, [this](std::size_t i) { return &(*this)[i]; });
    }
    void endMove(const Move& move, SpareMemory& spare)
    {
        if (!move.moved)
            return;
        // In plain order now, every ring from its block's start.
        std::fill(starts_.begin(), starts_.end(), 0);
        if (!owners_ || dropShare())
            spare.keep(data_, bytes_);
        data_ = move.moved;
    }

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RowVector* v, std::size_t i) : v_(v), i_(i) {}
        reference operator*() const { return (*v_)[i_]; }
        reference operator[](difference_type n) const { return (*v_)[std::size_t(i_ + n)]; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return const_iterator(v_, i_++); }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return const_iterator(v_, i_--); }
        const_iterator& operator+=(difference_type n) { return i_ += std::size_t(n), *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= std::size_t(n), *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b)
        {
            return difference_type(a.i_) - difference_type(b.i_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.i_ == b.i_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.i_ <=> b.i_; }

    private:
        const RowVector* v_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    // Whether k rows from first on cost less one at a time through the rings than in one pass
    // over every entry after first.
    bool fewRows(std::size_t k, std::size_t first) const
    {
        return k * (kBlock + starts_.size()) < size_ - std::min(first, size_);
    }

    // moved[i] = entry order[i] for i in [first, last), the entry's place from at(index).
    template <typename At>
    void gather(std::span<const std::uint32_t> order, T* moved, std::size_t first, std::size_t last,
                At at) const
    {
        constexpr std::size_t kAhead = 32;
        for (std::size_t i = first; i < last; ++i) {
            if (i + kAhead < last)
                __builtin_prefetch(at(order[i + kAhead]));
            moved[i] = *at(order[i]);
        }
    }

    // How many vectors hold one piece of shared memory: this one and its shares.
    using Owners = std::atomic<std::size_t>;

    std::size_t place(std::size_t i) const
    {
        const std::size_t b = i >> kBlockBits;
        return (b << kBlockBits) | ((starts_[b] + i) & kMask);
    }

    // Before any change: memory that a share still reads is copied once, and this vector's
    // copy is its own from then on. Only this vector's thread adds owners, so a count of one
    // read here stays one; the acquire orders a share's last reads, on another thread, before
    // the writes that follow.
    void own()
    {
        if (!owners_) [[likely]]
            return;
        if (owners_->load(std::memory_order_acquire) == 1) {
            delete owners_;
            owners_ = nullptr;
            return;
        }
        T* copy = static_cast<T*>(takeMemory(bytes_));
        if (!starts_.empty())
            std::memcpy(copy, data_, starts_.size() * kBlock * sizeof(T));
        if (dropShare())
            giveBackMemory(data_, bytes_);
        data_ = copy;
    }
    // Lets go of a share of the memory (owners_ set); true when it was the last, the memory then
    // the caller's to give back or keep.
    bool dropShare()
    {
        const bool last = owners_->fetch_sub(1, std::memory_order_acq_rel) == 1;
        if (last)
            delete owners_;
        owners_ = nullptr;
        return last;
    }
    // The memory given back, or this vector's share of it.
    void release() noexcept
    {
        if (data_ && (!owners_ || dropShare()))
            giveBackMemory(data_, bytes_);
        owners_ = nullptr;
        data_ = nullptr;
        bytes_ = 0;
    }

    // Room for blocks blocks in a new allocation, the blocks in use copied over.
    void moveTo(std::size_t blocks)
    {
        const std::size_t bytes = blocks * kBlock * sizeof(T);
        T* moved = static_cast<T*>(takeMemory(bytes));
        if (!starts_.empty())
            std::memcpy(moved, data_, starts_.size() * kBlock * sizeof(T));
        release();
        data_ = moved;
        bytes_ = bytes;
    }
    std::size_t capacityBlocks() const { return data_ ? bytes_ / (kBlock * sizeof(T)) : 0; }
    void reserveBlocks(std::size_t blocks)
    {
        if (blocks > capacityBlocks())
            moveTo(blocks);
        starts_.reserve(blocks);
    }
    void addBlock()
    {
        if (starts_.size() == capacityBlocks())
            moveTo(std::max<std::size_t>(1, 2 * capacityBlocks()));
        starts_.push_back(0);
    }
    void dropSpareBlocks()
    {
        const std::size_t needed = (size_ + kMask) >> kBlockBits;
        starts_.resize(std::min(starts_.size(), needed));
        if (starts_.empty())
            release();
    }

    // The entries from i on that lie one after another in memory, within i's block.
    std::pair<T*, std::size_t> run(std::size_t i)
    {
        const std::size_t b = i >> kBlockBits;
        const std::size_t at = (starts_[b] + i) & kMask;
        return {data_ + (b << kBlockBits) + at, kBlock - std::max(at, i & kMask)};
    }

    // The entries before end that lie one after another in memory, within end - 1's block: the
    // first of them and how many.
    std::pair<T*, std::size_t> runBefore(std::size_t end)
    {
        const std::size_t last = end - 1;
        const std::size_t b = last >> kBlockBits;
        const std::size_t at = (starts_[b] + last) & kMask;
        const std::size_t n = std::min(at, last & kMask) + 1;
        return {data_ + (b << kBlockBits) + at + 1 - n, n};
    }

    // count entries moved from from to to (to above from), run by run from the last.
    void moveUp(std::size_t from, std::size_t to, std::size_t count)
    {
        while (count > 0) {
            const auto [source, sourceRun] = runBefore(from + count);
            const auto [target, targetRun] = runBefore(to + count);
            const std::size_t n = std::min({count, sourceRun, targetRun});
            std::memmove(target + targetRun - n, source + sourceRun - n, n * sizeof(T));
            count -= n;
        }
    }

    // count entries moved from from to to (to below from), run by run.
    void moveDown(std::size_t from, std::size_t to, std::size_t count)
    {
        while (count > 0) {
            const auto [source, sourceRun] = run(from);
            const auto [target, targetRun] = run(to);
            const std::size_t n = std::min({count, sourceRun, targetRun});
            std::memmove(target, source, n * sizeof(T));
            from += n;
            to += n;
            count -= n;
        }
    }

    void eraseOne(std::size_t i)
    {
        const std::size_t b = i >> kBlockBits;
        const std::size_t blockEnd = std::min(size_, (b + 1) << kBlockBits);
        for (std::size_t j = i; j + 1 < blockEnd; ++j)
            data_[place(j)] = data_[place(j + 1)];
        // Each later block gives its first entry to the end of the block before it.
        const std::size_t last = (size_ - 1) >> kBlockBits;
        for (std::size_t c = b + 1; c <= last; ++c) {
            data_[place((c << kBlockBits) - 1)] = data_[(c << kBlockBits) | starts_[c]];
            starts_[c] = (starts_[c] + 1) & kMask;
        }
        --size_;
        dropSpareBlocks();
    }

    void insertOne(std::size_t i, T value)
    {
        if ((size_ >> kBlockBits) == starts_.size())
            addBlock();
        // From the last block down, each takes the last entry of the block before it as its
        // first: the block before then has that entry's slot free at its end.
        const std::size_t b = i >> kBlockBits;
        for (std::size_t c = size_ >> kBlockBits; c > b; --c) {
            const T moved = (*this)[(c << kBlockBits) - 1];
            starts_[c] = (starts_[c] + kMask) & kMask;
            data_[(c << kBlockBits) | starts_[c]] = moved;
        }
        const std::size_t blockEnd = std::min(size_ + 1, (b + 1) << kBlockBits);
        for (std::size_t j = blockEnd - 1; j > i; --j)
            data_[place(j)] = data_[place(j - 1)];
        data_[place(i)] = value;
        ++size_;
    }

    T* data_ = nullptr;                 // the blocks one after another, from takeMemory
    std::size_t bytes_ = 0;             // data_'s size as taken
    mutable Owners* owners_ = nullptr;  // while the memory may be shared: its owners
    std::vector<std::uint32_t> starts_; // per block, where its first entry is
    std::size_t size_ = 0;
};

} // namespace platform
