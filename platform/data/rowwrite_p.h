#pragma once

// What the writes of a record set share besides its inside (recordsetdata_p.h): the plan of one
// row's write, the stored form of a row read back, and their messages.

#include "platform/core/result.h"
#include "recordcolumns_p.h"

#include <cstdint>
#include <vector>

namespace platform
{

class SqliteStatement;

// The operation's own message, keeping the cause a failure of the file named (disk full, held by
// another program, read-only).
inline Error withMessage(Error error, const QString& userMessage)
{
    return restated(std::move(error), userMessage);
}

// The fields of a row statement from its column first on, as the file stores them. Every row
// compared with another goes through here, so both hold a number's text or neither does.
StoredRow storedRowOf(const SqliteStatement& stmt, const std::vector<RecordColumn>& columns,
                      int first = 0);

// The plan of one row's write as the file takes it: the statement of its shape, the rowid and
// the values it binds. Every write of one row (an update, an insert, an undo or redo of either, a
// deletion taken back or done again) runs through one.
struct RowWrite {
    enum class Shape { Update, Insert, InsertWithRowid, Delete };
    Shape shape = Shape::Update;
    std::int64_t rowid = 0;            // every shape but Insert, which the file gives one
    std::vector<int> fields;           // Update: the fields set, in the order they are bound
    const StoredRow* values = nullptr; // Update: one per entry of fields; inserts: one per field
};

} // namespace platform
