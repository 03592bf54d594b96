#pragma once

// The moves of a record set's columns into a new order, one column a step (forRowPartsInSteps):
// each takes its new memory, is filled a part of the rows per thread, and is put in place, so
// that only one column's new memory is taken at a time and the spare memory keeps one piece of
// each size.

#include "largememory_p.h"
#include "rowvector_p.h"

#include <cstdint>
#include <span>

namespace platform
{

class ColumnMove
{
public:
    virtual ~ColumnMove() = default;
    virtual void begin() = 0;
    // Entries [first, last) of the new order; from any thread, parts apart.
    virtual void fill(std::size_t first, std::size_t last) const = 0;
    virtual void end() = 0;
};

template <typename T> class VectorMove : public ColumnMove
{
public:
    VectorMove(RowVector<T>& values, std::span<const std::uint32_t> order, SpareMemory& spare)
        : values_(values), order_(order), spare_(spare)
    {
    }
    void begin() override { move_ = values_.beginMove(spare_); }
    void fill(std::size_t first, std::size_t last) const override
    {
        values_.fillMove(move_, order_, first, last);
    }
    void end() override { values_.endMove(move_, spare_); }

private:
    RowVector<T>& values_;
    std::span<const std::uint32_t> order_;
    SpareMemory& spare_;
    typename RowVector<T>::Move move_;
};

// A text field's ranks, through spare ranks that keep the old ones.
class RanksMove : public ColumnMove
{
public:
    RanksMove(LargeArray<std::uint32_t>& ranks, std::span<const std::uint32_t> order,
              LargeArray<std::uint32_t>& spare)
        : ranks_(ranks), order_(order), spare_(spare)
    {
    }
    void begin() override { spare_.resize(ranks_.size()); }
    void fill(std::size_t first, std::size_t last) const override
    {
        for (std::size_t i = first; i < last; ++i)
            spare_[i] = ranks_[order_[i]];
    }
    void end() override { ranks_.swap(spare_); }

private:
    LargeArray<std::uint32_t>& ranks_;
    std::span<const std::uint32_t> order_;
    LargeArray<std::uint32_t>& spare_;
};

} // namespace platform
