#pragma once

// Memory for the arrays of a ledger's size that are read at random: the columns, a sort's
// buffers and orders. Above a few megabytes it is taken in the system's 2 MB pages where the
// system offers them (transparent huge pages asked for by madvise): a million rows' columns then
// span a few dozen pages that the processor's address cache holds, where in 4 KB pages every
// random read of a sort or a move also walks the page table. Smaller sizes come from the heap.

#include <cstddef>
#include <new>
#include <vector>

namespace platform
{

inline constexpr std::size_t kLargePage = std::size_t(2) << 20;

// bytes of memory, in large pages from kLargePage on; throws std::bad_alloc.
void* takeMemory(std::size_t bytes);
// Gives back what takeMemory gave for the same bytes.
void giveBackMemory(void* memory, std::size_t bytes) noexcept;

template <typename T> struct LargeArrayAllocator {
    using value_type = T;

    LargeArrayAllocator() = default;
    template <typename U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(takeMemory(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) noexcept { giveBackMemory(memory, n * sizeof(T)); }

    template <typename U> bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T> using LargeArray = std::vector<T, LargeArrayAllocator<T>>;

// Memory of given sizes kept for the next use: a move of a million rows puts each column into
// new memory and keeps the old for the next column of its size, where moving through one buffer
// and copying back read and wrote every column twice, and new memory at every move would be
// page faults.
class SpareMemory
{
public:
    SpareMemory() = default;
    SpareMemory(const SpareMemory&) = delete;
    SpareMemory& operator=(const SpareMemory&) = delete;
    ~SpareMemory();

    // Memory of exactly bytes bytes, kept or new (takeMemory's).
    void* take(std::size_t bytes);
    // Memory of bytes bytes from take, or from takeMemory, kept for a later take.
    void keep(void* memory, std::size_t bytes);

private:
    struct Piece {
        void* memory = nullptr;
        std::size_t bytes = 0;
    };
    std::vector<Piece> kept_;
};

} // namespace platform
