#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform
{

// One value as the file stores it: its storage class and its content, so that a row written
// back from it is the row that was there, integer or real, text or blob alike.
struct StoredValue {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    // Text and blob: the bytes. Integer and real in a date or text field: the text SQLite gives
    // for the number, which is what a read shows of it there; in a number field, nothing.
    QByteArray bytes;

    bool operator==(const StoredValue&) const = default;
};

// A row as the file stores it, one value per field of the record set, in field order.
using StoredRow = std::vector<StoredValue>;

// What one write of a record set did to its table: every row it touched, with what the file held
// before and after it (nothing: no such row). An edited row has both, a new row only after, a
// deleted row only before. Taking a change back writes each row's before again; writing it again
// writes each after.
struct RecordChange {
    struct Row {
        std::int64_t rowid = 0;
        // The row's index in the record set that wrote it, at the time of the write; a deleted
        // row taken back into that same record set goes back to this place.
        int index = 0;
        std::optional<StoredRow> before;
        std::optional<StoredRow> after;
    };
    // Ascending by index.
    std::vector<Row> rows;
    // The record set that wrote it (RecordSet::serial()).
    std::uint64_t recordSet = 0;
};

enum class ChangeDirection { Undo, Redo };

} // namespace platform
