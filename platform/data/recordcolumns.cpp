// The column store of a record set: the one place that appends, erases, inserts and stores the
// rows of every field kind.

#include "columnmoves_p.h"
#include "platform/data/sqliteconnection.h"
#include "recordcolumns_p.h"
#include "rowparts_p.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace platform
{

namespace
{

// A stored integer or real is the number memory holds: an integer only when the double is that
// very integer, so a large one changed in its last digits is not taken for the same.
bool storedNumberIs(const StoredValue& value, double expected)
{
    // NaN is how memory marks no number, so no stored number matches it.
    if (std::isnan(expected))
        return false;
    if (value.type != StoredValue::Type::Integer)
        return value.real == expected;
    // The range is checked before the cast below, as converting a double outside it to a 64-bit
    // integer is undefined. The upper bound is excluded: 2^63 itself does not fit.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (!(expected >= -kTwoTo63 && expected < kTwoTo63))
        return false;
    // Both directions are needed. The integer 9007199254740993 becomes the double
    // 9007199254740992, so the first comparison holds for a memory value of 9007199254740992; cast
    // back, that is one less than the stored integer, and the two differ.
    return double(value.integer) == expected && std::int64_t(expected) == value.integer;
}

// The values of a field of a row as a statement reads them, its cell taken once.
void readNumber(RecordColumn& column, std::int64_t rowid, const SqliteCell& cell, SqliteType type)
{
    // Appends one entry to numbers whatever the type, so the column stays in step with rowids, and
    // tells the total of it, NaN included, since erasing or overwriting the row later removes that
    // same entry from the total.
    if (type == SqliteType::Integer || type == SqliteType::Float) {
        column.numbers.push_back(cell.number());
        column.total.add(column.numbers[column.numbers.size() - 1]);
        return;
    }
    column.numbers.push_back(kNoNumber);
    column.total.add(kNoNumber);
    // A text or blob in a number field shows as no number, while its text is kept under the rowid,
    // which stays valid when rows move.
    if (type != SqliteType::Null) {
        const QByteArrayView utf8 = cell.utf8();
        column.raw.emplace(rowid, QString::fromUtf8(utf8.data(), utf8.size()));
    }
}

// Appends one entry to days: a Julian day, kNoDate for NULL, or kRawDate when the value is kept as
// text in raw.
void readDate(RecordColumn& column, std::int64_t rowid, const SqliteCell& cell, SqliteType type)
{
    if (type == SqliteType::Null) {
        column.days.push_back(RecordColumn::kNoDate);
        return;
    }
    const QByteArrayView utf8 = cell.utf8();
    const char* text = utf8.data();
    const int length = int(utf8.size());
    // Only a stored text is parsed; an integer or a blob stays raw even if its bytes read as a
    // date. The text 2024-02-30 has the right shape but names no day, so it is kept raw too.
    const auto day = text && type == SqliteType::Text ? isoDateToJulianDay(text, length)
                                                      : std::optional<std::int32_t>();
    if (day) {
        column.days.push_back(*day);
    } else {
        column.days.push_back(RecordColumn::kRawDate);
        column.raw.emplace(rowid, QString::fromUtf8(text, length));
    }
}

void readText(RecordColumn& column, TextArena& arena, const SqliteCell& cell, SqliteType type)
{
    // The length alone marks NULL, as kNoText; an empty text has length 0 and remains a value of
    // its own.
    if (type == SqliteType::Null) {
        column.textStart.push_back(0);
        column.textLength.push_back(RecordColumn::kNoText);
        return;
    }
    const QByteArrayView text = cell.utf8();
    column.textStart.push_back(arena.append(text.data(), std::size_t(text.size())));
    column.textLength.push_back(std::uint32_t(text.size()));
}

} // namespace

// A field's number is the order in which it was added, and appendRead takes field f from statement
// column f + 1, so fields are added in the order the statement selects them. They must all be
// there before the first row: a new column starts empty and is not filled up to the rows present.
void RecordColumns::addField(FieldKind kind, bool storesReals)
{
    columns.emplace_back();
    columns.back().kind = kind;
    columns.back().storesReals = storesReals;
}

void RecordColumns::reserve(std::size_t rows)
{
    rowids.reserve(rows);
    for (RecordColumn& column : columns)
        column.forEachVector([rows](auto& values, auto) { values.reserve(rows); });
}

// Adds the statement's current row at the end. Column 0 must be the rowid and the fields follow
// it.
void RecordColumns::appendRead(const SqliteStatement& stmt)
{
    const std::int64_t rowid = stmt.columnInt64(0);
    rowids.push_back(rowid);
    for (std::size_t f = 0; f < columns.size(); ++f) {
        RecordColumn& column = columns[f];
        const SqliteCell cell = stmt.columnCell(int(f) + 1);
        const SqliteType type = cell.type();
        // Notes the storage class where the column's own vectors would lose it, so that
        // storedMatches can tell such values apart later. The integer 5 in a text field is kept as
        // the text 5, with 5.0 in storedNumbers; in a number field it needs no note.
        if (type == SqliteType::Blob)
            column.storedBlobs.insert(rowid);
        else if ((type == SqliteType::Integer || type == SqliteType::Float) &&
                 column.kind != FieldKind::Number)
            column.storedNumbers.emplace(rowid, cell.number());
        switch (column.kind) {
        case FieldKind::Number:
            readNumber(column, rowid, cell, type);
            break;
        case FieldKind::Date:
            readDate(column, rowid, cell, type);
            break;
        case FieldKind::Text:
            readText(column, arena, cell, type);
            break;
        }
    }
}

void RecordColumns::releaseSpareCapacity()
{
    // The vectors grew by doubling while the rows came in; what is shown for as long as the
    // account is in view keeps only what it holds. A row added later grows them again.
    rowids.shrink_to_fit();
    // Moving the arena's bytes does no harm to the columns: textStart holds offsets into it, not
    // pointers.
    arena.shrink_to_fit();
    for (RecordColumn& column : columns)
        column.forEachVector([](auto& values, auto) { values.shrink_to_fit(); });
}

// Adds a row with no value in any field and returns its index, ready for storeCell or storeStored.
std::size_t RecordColumns::appendEmpty(std::int64_t rowid)
{
    rowids.push_back(rowid);
    for (RecordColumn& column : columns) {
        column.forEachVector([](auto& values, auto empty) { values.push_back(empty); });
        // The total has to know of the empty entry, because storeCell removes the old number
        // before it adds the new one.
        if (column.kind == FieldKind::Number)
            column.total.add(kNoNumber);
    }
    return rowids.size() - 1;
}

// The indexes are those from before the erasure. A column's notes by rowid and its total are
// cleared while rowids and numbers still hold the erased rows, and rowids itself goes last because
// every column looks its rows up there. The text bytes stay in the arena.
void RecordColumns::eraseRows(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    for (RecordColumn& column : columns) {
        if (column.keepsByRowid()) {
            for (const int row : rows) {
                column.raw.erase(rowids[row]);
                column.storedNumbers.erase(rowids[row]);
                column.storedBlobs.erase(rowids[row]);
            }
        }
        if (column.kind == FieldKind::Number) {
            for (const int row : rows)
                column.total.remove(column.numbers[std::size_t(row)]);
        }
        column.forEachVector([&rows](auto& values, auto) { values.erase(rows); });
    }
    rowids.erase(rows);
}

// Makes room for rows with no value at the given indexes; the i-th of newRowids belongs to the
// i-th index, so both lists have the same length. The values are stored afterwards, row by row.
std::vector<int> RecordColumns::insertEmpty(const std::vector<int>& finalIndexes,
                                            const std::vector<std::int64_t>& newRowids)
{
    for (RecordColumn& column : columns) {
        column.forEachVector([&finalIndexes](auto& values, auto empty) {
            values.insert(finalIndexes, [empty](std::size_t) { return empty; });
        });
        // One empty entry for each new row, as in appendEmpty, keeps the total matched with
        // numbers.
        if (column.kind == FieldKind::Number) {
            for (std::size_t i = 0; i < finalIndexes.size(); ++i)
                column.total.add(kNoNumber);
        }
    }
    return rowids.insert(finalIndexes, [&](std::size_t i) { return newRowids[i]; });
}

// Puts the rows in another order by moving each vector in turn. What is kept by rowid, such as raw
// texts and the notes of storage classes, needs no move, and neither do the arena's bytes.
void RecordColumns::permute(std::span<const std::uint32_t> order, RowMoveSpare& spare)
{
    const std::size_t n = order.size();
    std::vector<std::unique_ptr<ColumnMove>> moves;
    auto moveOne = [&](auto& values) {
        using Values = std::remove_reference_t<decltype(values)>;
        using Entry = std::remove_cv_t<std::remove_reference_t<decltype(values[0])>>;
        // VectorMove is built for a RowVector of the entry type; a vector of any other type stops
        // the build here.
        static_assert(std::is_same_v<Values, RowVector<Entry>>);
        // A vector that does not hold one entry per row of the order is left as it is; the order's
        // indexes would not fit it.
        if (values.size() == n)
            moves.push_back(std::make_unique<VectorMove<Entry>>(values, order, spare.memory));
    };
    moveOne(rowids);
    for (RecordColumn& column : columns) {
        column.forEachVector([&](auto& values, auto) { moveOne(values); });
        // The ranks are moved by a class of their own and are not always filled, hence the same
        // test of their length.
        if (column.textRanks.size() == n)
            moves.push_back(std::make_unique<RanksMove>(column.textRanks, order, spare.ranks));
    }
    // front() on an empty list would be undefined.
    if (moves.empty())
        return;
    // The first move is begun here, because the callback that ends a step begins just the next
    // one. Two moves run as begin 0, fill 0, end 0, begin 1, fill 1, end 1. Moves share the spare
    // memory, so one must have ended before the next begins; fill may be called for several ranges
    // of rows within a step.
    moves.front()->begin();
    forRowPartsInSteps(
        n, moves.size(),
        [&moves](std::size_t step, unsigned, std::size_t first, std::size_t last) {
            moves[step]->fill(first, last);
        },
        [&moves](std::size_t step) {
            moves[step]->end();
            if (step + 1 < moves.size())
                moves[step + 1]->begin();
        });
}

void RecordColumns::storeText(RecordColumn& column, std::size_t row, const QByteArray* utf8)
{
    // A null pointer is no value, while an empty byte array is an empty text of length 0.
    if (!utf8) {
        column.textStart.set(row, 0);
        column.textLength.set(row, RecordColumn::kNoText);
        return;
    }
    // The old text stays in the arena until the next re-read.
    column.textStart.set(row, arena.append(utf8->constData(), std::size_t(utf8->size())));
    column.textLength.set(row, std::uint32_t(utf8->size()));
}

// Writes one cell over another and keeps all that belongs to it in step: the raw text and storage
// notes under the rowid, the column's total, and the value itself. The row must exist already.
void RecordColumns::storeCell(int field, std::size_t row, const RecordCell& cell)
{
    RecordColumn& column = columns[field];
    const std::int64_t rowid = rowids[row];
    if (cell.kind == RecordCell::Kind::Raw)
        column.raw[rowid] = QString::fromUtf8(cell.text);
    else if (!column.raw.empty())
        column.raw.erase(rowid);
    // Written as text, a blob is one no more; a stored number written back as its own text goes
    // through the field's affinity to the same number again.
    if (!column.storedBlobs.empty())
        column.storedBlobs.erase(rowid);
    if (cell.kind != RecordCell::Kind::Raw && !column.storedNumbers.empty())
        column.storedNumbers.erase(rowid);
    switch (column.kind) {
    case FieldKind::Number:
        // The old number leaves the total before it is overwritten, as numbers is the one place
        // that still knows it. Changing 10 to 12 removes 10 and adds 12; a raw or null cell adds
        // NaN.
        column.total.remove(column.numbers[row]);
        column.numbers.set(row, cell.kind == RecordCell::Kind::Number ? cell.number : kNoNumber);
        column.total.add(column.numbers[row]);
        break;
    case FieldKind::Date:
        // kRawDate sends a reader to the text stored in raw above, where kNoDate means there is
        // nothing to show.
        column.days.set(row, cell.kind == RecordCell::Kind::Date  ? cell.day
                             : cell.kind == RecordCell::Kind::Raw ? RecordColumn::kRawDate
                                                                  : RecordColumn::kNoDate);
        break;
    case FieldKind::Text:
        storeText(column, row, cell.kind == RecordCell::Kind::Null ? nullptr : &cell.text);
        break;
    }
}

// Stores a value with the storage class the file has for it, where storeCell alone takes a cell
// without one; the row ends up as appendRead would have left it.
void RecordColumns::storeStored(int field, std::size_t row, const StoredValue& value)
{
    using Type = StoredValue::Type;
    RecordColumn& column = columns[field];
    const std::int64_t rowid = rowids[row];
    // storeCell drops the blob note but leaves the number note of a raw cell, which is why it is
    // erased next. When integer 5 in a date field becomes integer 7, the emplace below would
    // otherwise find the rowid taken and keep 5.
    storeCell(field, row, cellOfStored(column.kind, value));
    // What the file stores in another class than the kind's, as a read notes it.
    column.storedNumbers.erase(rowid);
    const bool isNumber = value.type == Type::Integer || value.type == Type::Real;
    if (value.type == Type::Blob)
        column.storedBlobs.insert(rowid);
    else if (isNumber && column.kind != FieldKind::Number)
        column.storedNumbers.emplace(rowid, value.type == Type::Integer ? double(value.integer)
                                                                        : value.real);
}

// Copies the cell out, so it does not depend on the arena or on raw afterwards. A date comes with
// its day and an empty text: enough for sameCell, while storedOfCell takes the text of a date and
// needs it filled in first.
RecordCell RecordColumns::cellAt(int field, std::size_t row) const
{
    const CellRead read = this->read(field, row);
    RecordCell cell;
    cell.kind = read.kind;
    cell.number = read.number;
    cell.day = read.day;
    if (read.kind == RecordCell::Kind::Text)
        cell.text = QByteArray(read.text.data(), qsizetype(read.text.size()));
    else if (read.kind == RecordCell::Kind::Raw)
        cell.text = read.raw->toUtf8();
    return cell;
}

// Compares the storage class first and the content after it, so that a value of another class does
// not pass for the same because it reads alike. The text 5 and the integer 5 in a text field
// differ here, although memory shows both as 5.
bool RecordColumns::storedMatches(int field, std::size_t row, const StoredValue& value) const
{
    using Type = StoredValue::Type;
    const RecordColumn& column = columns[field];
    const bool isNumber = value.type == Type::Integer || value.type == Type::Real;
    // Most columns keep nothing by rowid: no lookup then, on a path every row deleted takes.
    const bool byRowid = column.keepsByRowid();
    const std::int64_t rowid = byRowid ? rowids[row] : 0;
    // The two sides must agree on being a blob or not; a blob and a text with the same bytes do
    // not match.
    if ((value.type == Type::Blob) != (byRowid && column.storedBlobs.count(rowid) > 0))
        return false;
    const auto storedNumber =
        byRowid ? column.storedNumbers.find(rowid) : column.storedNumbers.end();
    // Outside number fields, a note in storedNumbers is what tells a stored number from a text,
    // and again both sides must agree. A number field keeps its numbers in the column itself and
    // has no such notes.
    if (column.kind != FieldKind::Number &&
        isNumber != (storedNumber != column.storedNumbers.end()))
        return false;
    const CellRead cell = read(column, row);
    if (value.type == Type::Null)
        return cell.kind == RecordCell::Kind::Null;
    // Past the check above, a number outside a number field has its note, so the iterator can be
    // dereferenced.
    if (isNumber)
        return storedNumberIs(value, column.kind == FieldKind::Number ? column.numbers[row]
                                                                      : storedNumber->second);

    // Text or blob: its bytes against what memory keeps of them.
    const std::string_view bytes(value.bytes.constData(), std::size_t(value.bytes.size()));
    switch (cell.kind) {
    // Memory holds no value or a number here, and the stored value is a text or a blob, so they
    // cannot be the same.
    case RecordCell::Kind::Null:
    case RecordCell::Kind::Number:
        return false;
    case RecordCell::Kind::Raw:
        // Memory keeps raw values decoded, so the stored bytes are decoded the same way before
        // they are compared.
        return *cell.raw == QString::fromUtf8(value.bytes);
    case RecordCell::Kind::Date:
        // The one text a read turns into this day is its own yyyy-mm-dd.
        return value.type == Type::Text &&
               isoDateToJulianDay(bytes.data(), int(bytes.size())) == cell.day;
    case RecordCell::Kind::Text:
        return cell.text == bytes;
    }
    return false;
}

// The stored row must have one value per field, in field order; another length is a mismatch, not
// an error. The first field that differs ends the comparison.
bool RecordColumns::rowMatches(std::size_t row, const StoredRow& stored) const
{
    if (stored.size() != columns.size())
        return false;
    for (std::size_t f = 0; f < columns.size(); ++f) {
        if (!storedMatches(int(f), row, stored[f]))
            return false;
    }
    return true;
}

// Rebuilds the row as the file stores it from memory alone, or returns false where memory cannot
// tell the exact stored form. After false, stored may hold the first few fields and must not be
// used.
bool RecordColumns::storedOfMemory(std::size_t row, StoredRow& stored) const
{
    using Type = StoredValue::Type;
    stored.clear();
    stored.reserve(columns.size());
    for (const RecordColumn& column : columns) {
        if (column.keepsByRowid()) {
            const std::int64_t rowid = rowids[row];
            // Any note under the rowid means the file holds something other than the plain form of
            // the field's kind.
            if (column.raw.count(rowid) || column.storedNumbers.count(rowid) ||
                column.storedBlobs.count(rowid))
                return false;
        }
        StoredValue& value = stored.emplace_back();
        switch (column.kind) {
        case FieldKind::Number:
            // Without REAL affinity the file may hold the integer 5 or the real 5.0, and both are
            // 5.0 in numbers. The column is refused as a whole, rows with no value included.
            if (!column.storesReals)
                return false;
            // With NaN the value keeps its default type, Null; dates and texts with no value go
            // the same way below.
            if (!std::isnan(column.numbers[row])) {
                value.type = Type::Real;
                value.real = column.numbers[row];
            }
            break;
        case FieldKind::Date:
            // No value, or a day the file holds as its one text.
            if (column.days[row] == RecordColumn::kRawDate)
                return false;
            if (column.days[row] != RecordColumn::kNoDate) {
                value.type = Type::Text;
                value.bytes = julianDayToIsoDate(column.days[row]);
            }
            break;
        case FieldKind::Text:
            if (column.textLength[row] != RecordColumn::kNoText) {
                value.type = Type::Text;
                // The bytes are copied out of the arena, so the row stays valid when the arena
                // grows or moves.
                value.bytes = QByteArray(arena.data() + column.textStart[row],
                                         qsizetype(column.textLength[row]));
            }
            break;
        }
    }
    return true;
}

// Gives the row index of each wanted rowid, in the order of wanted, and -1 for one that is not
// found. With rowids 3, 5, 7, asking for 7 and 3 gives 2 and 0.
std::vector<int> RecordColumns::indexesOf(const std::vector<std::int64_t>& wanted) const
{
    std::vector<int> indexes(wanted.size(), -1);
    if (wanted.empty())
        return indexes;
    // One rowid needs no hash table: a plain search stops at the first hit.
    if (wanted.size() == 1) {
        const auto it = std::find(rowids.begin(), rowids.end(), wanted.front());
        if (it != rowids.end())
            indexes.front() = int(it - rowids.begin());
        return indexes;
    }
    // Several are found in one pass over the rows, which need not be sorted by rowid. The wanted
    // rowids are expected to be distinct: emplace keeps the first slot of a repeated one, and its
    // later slots stay -1.
    std::unordered_map<std::int64_t, std::size_t> slot;
    slot.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        slot.emplace(wanted[i], i);
    for (std::size_t row = 0; row < rowids.size(); ++row) {
        if (const auto it = slot.find(rowids[row]); it != slot.end())
            indexes[it->second] = int(row);
    }
    return indexes;
}

} // namespace platform
