#pragma once

// The column store of a record set: every field's values, one entry per row, in row vectors
// (rowvector_p.h: a row erased or put back moves a few thousand entries, not the rows after it)
// of the form its kind keeps them, with the rowids and the arena of the texts. Which vectors a
// kind keeps is written once (forEachVector); every change of the rows goes through it, so a
// kind's vectors stay of one length.

#include "largememory_p.h"
#include "platform/core/hundredthstotal.h"
#include "platform/data/recordchange.h"
#include "platform/data/recordset.h"
#include "recordcells_p.h"
#include "rowvector_p.h"
#include "textarena_p.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform
{

class SqliteStatement;

// One field's values, one entry per row, in the form its kind keeps them. A stored value that
// does not fit the kind (a text in a date or amount field) is kept as text in raw, by rowid, and
// shown as that text.
struct RecordColumn {
    static constexpr std::int32_t kNoDate = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kRawDate = kNoDate + 1;
    static constexpr std::uint32_t kNoText = std::numeric_limits<std::uint32_t>::max();

    FieldKind kind = FieldKind::Text;
    // Number: the field has SQLite's REAL affinity, so each number the file holds there is a real.
    bool storesReals = false;
    RowVector<double> numbers;           // Number: NaN for no value (SQLite stores NaN as NULL)
    RowVector<std::int32_t> days;        // Date: Julian day, kNoDate or kRawDate
    RowVector<std::uint64_t> textStart;  // Text: offset into the record set's arena
    RowVector<std::uint32_t> textLength; // Text: UTF-8 length, kNoText for no value
    // Number: the exact total of numbers, counted in and out with every change of a row, so the
    // totals of a ledger need no walk of its rows.
    HundredthsTotal total;
    std::unordered_map<std::int64_t, QString> raw;
    // By rowid, the values the file holds in another storage class than the kind's own: numbers
    // in a date or text field, blobs anywhere. Kept for the order, which puts numbers before every
    // text and blobs after.
    std::unordered_map<std::int64_t, double> storedNumbers;
    std::unordered_set<std::int64_t> storedBlobs;
    // Text: each row's rank among the field's texts, from the last sort by it, moved with the
    // rows, for the next sort while no row has changed (textRanksStamp is the record set's
    // rowsWrittenSeen then, and there are as many ranks as rows): ordering the texts is most of
    // the cost of a sort by description, and a click on the same header turns the order over.
    LargeArray<std::uint32_t> textRanks;
    std::uint64_t textRanksStamp = 0;

    // Calls visit(vector, empty) for each vector the kind keeps a row in, with the entry of a
    // row of no value.
    template <typename Visit> void forEachVector(Visit&& visit)
    {
        switch (kind) {
        case FieldKind::Number:
            visit(numbers, kNoNumber);
            break;
        case FieldKind::Date:
            visit(days, kNoDate);
            break;
        case FieldKind::Text:
            visit(textStart, std::uint64_t(0));
            visit(textLength, kNoText);
            break;
        }
    }
    // Whether any row keeps something by rowid (raw text, a stored number or blob).
    bool keepsByRowid() const
    {
        return !raw.empty() || !storedNumbers.empty() || !storedBlobs.empty();
    }
};

// A cell as memory holds it, read in place: nothing is copied.
struct CellRead {
    RecordCell::Kind kind = RecordCell::Kind::Null;
    double number = 0;
    std::int32_t day = 0;
    std::string_view text;        // Text: the bytes in the arena
    const QString* raw = nullptr; // Raw: the text kept for a value that does not fit its kind
};

// The memory the columns move into when the rows are put in a new order, kept by the record
// set from one order to the next.
struct RowMoveSpare {
    SpareMemory memory;
    LargeArray<std::uint32_t> ranks;
};

struct RecordColumns {
    std::vector<RecordColumn> columns;
    RowVector<std::int64_t> rowids;
    TextArena arena;

    std::size_t count() const { return rowids.size(); }
    void addField(FieldKind kind, bool storesReals);
    // The columns as they are now, sharing this store's memory (recordsnapshot.cpp): to be read
    // only, on any thread, and unchanged by whatever this store does afterwards. The ranks of
    // the last sort stay here.
    RecordColumns share() const;

    // The load: room for the rows a table holds, a row as a statement reads it (the rowid in
    // column 0, the fields from 1 on), and the spare room given back once every row is in.
    void reserve(std::size_t rows);
    void appendRead(const SqliteStatement& stmt);
    void releaseSpareCapacity();

    // A row of no value at the end; returns its index.
    std::size_t appendEmpty(std::int64_t rowid);
    // Rows dropped (indexes ascending, each once) in one pass over the columns.
    void eraseRows(const std::vector<int>& rows);
    // Rows of no value put in at final indexes (ascending) in one pass; returns where each went.
    std::vector<int> insertEmpty(const std::vector<int>& finalIndexes,
                                 const std::vector<std::int64_t>& newRowids);
    // Every row moved: row i takes what row order[i] held, each column into memory from spare,
    // its old memory kept there for the next move.
    void permute(std::span<const std::uint32_t> order, RowMoveSpare& spare);

    // A cell written, or a stored value kept as a read of the file would keep it.
    void storeCell(int field, std::size_t row, const RecordCell& cell);
    void storeStored(int field, std::size_t row, const StoredValue& value);

    CellRead read(const RecordColumn& column, std::size_t row) const;
    CellRead read(int field, std::size_t row) const { return read(columns[field], row); }
    // A cell as memory holds it, in the form cellOf gives, to tell which cells a write changes.
    RecordCell cellAt(int field, std::size_t row) const;
    // Whether a stored value (as a read of the file gives it) is exactly what memory holds of a
    // field: the same storage class as read (integer and real count as one, numbers) and the
    // same value.
    bool storedMatches(int field, std::size_t row, const StoredValue& value) const;
    // The same for every field of a row.
    bool rowMatches(std::size_t row, const StoredRow& stored) const;
    // A row as the file stores it, told by memory alone: false for a row memory cannot tell
    // exactly (a value kept by rowid, a number of a field without REAL affinity, whose storage
    // class memory does not keep). Valid while memory holds the file.
    bool storedOfMemory(std::size_t row, StoredRow& stored) const;
    // The index of each rowid, -1 when not there: one pass over the rows.
    std::vector<int> indexesOf(const std::vector<std::int64_t>& wanted) const;

private:
    // A text cell of a row: its bytes appended to the arena, or no value for null.
    void storeText(RecordColumn& column, std::size_t row, const QByteArray* utf8);
};

inline CellRead RecordColumns::read(const RecordColumn& column, std::size_t row) const
{
    CellRead cell;
    switch (column.kind) {
    case FieldKind::Number:
        if (!std::isnan(column.numbers[row])) {
            cell.kind = RecordCell::Kind::Number;
            cell.number = column.numbers[row];
            return cell;
        }
        break;
    case FieldKind::Date:
        if (column.days[row] == RecordColumn::kNoDate)
            return cell;
        if (column.days[row] != RecordColumn::kRawDate) {
            cell.kind = RecordCell::Kind::Date;
            cell.day = column.days[row];
            return cell;
        }
        break;
    case FieldKind::Text:
        if (column.textLength[row] != RecordColumn::kNoText) {
            cell.kind = RecordCell::Kind::Text;
            cell.text = std::string_view(arena.data() + column.textStart[row],
                                         std::size_t(column.textLength[row]));
        }
        return cell;
    }
    // No number, or no date: the text the file holds there, if any.
    if (const auto it = column.raw.find(rowids[row]); it != column.raw.end()) {
        cell.kind = RecordCell::Kind::Raw;
        cell.raw = &it->second;
    }
    return cell;
}

} // namespace platform
