#pragma once

// The texts of a record set's rows, one after another in one buffer. Texts are only ever
// appended: a text rewritten goes to the end and the old bytes stay until the next read. So a
// share of the arena (share()) reads its bytes while the record set goes on appending after
// them, and a buffer that must grow is taken anew, the old one left to the shares that still
// read it: nothing a share reads is moved or written again.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace platform
{

class TextArena
{
public:
    TextArena() = default;
    // Not copied: two arenas appending into one buffer would write over each other's texts.
    // share() gives a reader's view.
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    TextArena(TextArena&& other) noexcept { swap(other); }
    TextArena& operator=(TextArena&& other) noexcept
    {
        if (this != &other) {
            TextArena gone;
            swap(gone);
            swap(other);
        }
        return *this;
    }
    void swap(TextArena& other) noexcept
    {
        buffer_.swap(other.buffer_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    const char* data() const { return buffer_.get(); }
    std::size_t size() const { return size_; }

    // Appends bytes; returns where they start.
    std::size_t append(const char* bytes, std::size_t count)
    {
        const std::size_t at = size_;
        if (count == 0)
            return at;
        if (count > capacity_ - size_)
            moveTo(std::max({2 * capacity_, size_ + count, std::size_t(64)}));
        std::memcpy(buffer_.get() + size_, bytes, count);
        size_ += count;
        return at;
    }
    void reserve(std::size_t bytes)
    {
        if (bytes > capacity_)
            moveTo(bytes);
    }
    void shrink_to_fit()
    {
        if (capacity_ > size_)
            moveTo(size_);
    }

    // The bytes there now, sharing the buffer: to be read only, on any thread.
    TextArena share() const
    {
        TextArena shared;
        shared.buffer_ = buffer_;
        shared.size_ = size_;
        shared.capacity_ = size_;
        return shared;
    }

private:
    void moveTo(std::size_t capacity)
    {
        std::shared_ptr<char[]> moved;
        if (capacity > 0) {
            moved = std::make_shared_for_overwrite<char[]>(capacity);
            if (size_ > 0)
                std::memcpy(moved.get(), buffer_.get(), size_);
        }
        buffer_ = std::move(moved);
        capacity_ = capacity;
    }

    std::shared_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace platform
