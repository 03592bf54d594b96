#pragma once

// The order of a record set's rows in memory (recordorder.cpp). A record set keeps one: it
// chooses how each sort is done and owns the buffers the sorts and the moves of the columns go
// through, kept from one sort to the next.

#include "largememory_p.h"
#include "recordcolumns_p.h"

#include <cstdint>
#include <vector>

namespace platform
{

class RecordOrder
{
public:
    // Puts the rows of store in the order of one field, as an ordering query on it would: ties
    // in rowid order, whatever the order the rows stand in now. stamp is the record set's count
    // of rows written (rowsWrittenSeen), which tells whether the ranks a text field keeps from
    // an earlier sort are still those of its rows (RecordColumn::textRanks).
    void sort(RecordColumns& store, int field, bool descending, std::uint64_t stamp);

    // The rows' indexes in ascending rowid order.
    static std::vector<int> rowsByRowid(const RecordColumns& store);

private:
    // The order by one field when every value is a small whole number that orders as the values
    // do (a day, the cents of an amount, the rank of a text), each with its rowid in one radix
    // sort, into order_: empty when the rows already stand in it. False, and no order, for
    // other values.
    bool orderBySmallKeys(RecordColumns& store, int field, bool descending, std::uint64_t stamp);

    // The buffers of the last sort by a small key and of the rows' move into its order, kept for
    // the next: a million rows' buffers taken afresh at every click cost more in page faults
    // than the passes over them.
    LargeArray<std::uint64_t> words_;
    LargeArray<std::uint64_t> spare_;
    LargeArray<std::uint32_t> order_;
    RowMoveSpare moves_;
};

} // namespace platform
