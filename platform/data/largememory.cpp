#include "largememory_p.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform
{

namespace
{

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

} // namespace

void* takeMemory(std::size_t bytes)
{
    if (bytes < kLargePage)
        return ::operator new(bytes);
    // Mapped one page larger than asked and trimmed to a start on a page boundary: only an
    // aligned range can be backed by large pages.
    const std::size_t size = roundedUp(bytes);
    void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t tail = kLargePage - (aligned - start); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: where the system keeps no large pages the memory works in small ones.
    madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

SpareMemory::~SpareMemory()
{
    for (const Piece& piece : kept_)
        giveBackMemory(piece.memory, piece.bytes);
}

void* SpareMemory::take(std::size_t bytes)
{
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->bytes == bytes) {
            void* memory = it->memory;
            kept_.erase(it);
            return memory;
        }
    }
    return takeMemory(bytes);
}

void SpareMemory::keep(void* memory, std::size_t bytes)
{
    // A few sizes at most (one per size of entry); one of each is enough for the next move.
    for (Piece& piece : kept_) {
        if (piece.bytes == bytes) {
            giveBackMemory(memory, bytes);
            return;
        }
    }
    kept_.push_back(Piece{memory, bytes});
}

void giveBackMemory(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes < kLargePage) {
        ::operator delete(memory);
        return;
    }
    munmap(memory, roundedUp(bytes));
}

} // namespace platform
