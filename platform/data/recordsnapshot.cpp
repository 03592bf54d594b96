// A record set's rows as they stood at one moment, sharing the record set's column store
// (RowVector::share, TextArena::share).

#include "platform/data/recordsnapshot.h"

#include "recordsetdata_p.h"

#include <QDate>
#include <algorithm>

namespace platform
{

// Freezes a record set's rows for reading apart from it. RecordSet::snapshot copies the field
// list, shares the column store and hands both over as this Data, which no method here changes
// afterwards. Reads go through cell(), which describes a value in place, and Cell::value() builds
// a QVariant only when a caller wants one.
struct RecordSnapshot::Data {
    QVector<Field> fields;
    RecordColumns store;
};

RecordColumns RecordColumns::share() const
{
    RecordColumns shared;
    shared.rowids = rowids.share();
    shared.arena = arena.share();
    shared.columns.reserve(columns.size());
    // Fields are carried over one by one, so one that reads come to depend on must be added here.
    // The text ranks that sorting caches on a column are not carried over.
    for (const RecordColumn& column : columns) {
        RecordColumn& copy = shared.columns.emplace_back();
        copy.kind = column.kind;
        copy.storesReals = column.storesReals;
        copy.numbers = column.numbers.share();
        copy.days = column.days.share();
        copy.textStart = column.textStart.share();
        copy.textLength = column.textLength.share();
        copy.total = column.total;
        // Kept by rowid, and few: copied.
        copy.raw = column.raw;
        copy.storedNumbers = column.storedNumbers;
        copy.storedBlobs = column.storedBlobs;
    }
    return shared;
}

QVariant RecordSnapshot::Cell::value() const
{
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Number:
        return number;
    case Kind::Date:
        return QDate::fromJulianDay(day);
    case Kind::Text:
        // Decoding makes a QString of its own, so the result outlives the snapshot, unlike utf8.
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    case Kind::Other:
        return *other;
    }
    return {};
}

RecordSnapshot::RecordSnapshot(std::unique_ptr<Data> data) : d_(std::move(data)) {}

// Defined here, where Data is complete, as the unique_ptr needs to delete it.
RecordSnapshot::~RecordSnapshot() = default;

const QVector<Field>& RecordSnapshot::fields() const
{
    return d_->fields;
}

int RecordSnapshot::recordCount() const
{
    return int(d_->store.count());
}

bool RecordSnapshot::inTableOrder() const
{
    const RowVector<std::int64_t>& rowids = d_->store.rowids;
    // Scans up to the first descent: rowids 3, 7, 9 give true, 3, 9, 7 false, and no rows true.
    return std::is_sorted(rowids.begin(), rowids.end());
}

RecordSnapshot::Cell RecordSnapshot::cell(int field, int row) const
{
    const CellRead read = d_->store.read(field, std::size_t(row));
    Cell cell;
    switch (read.kind) {
    case RecordCell::Kind::Null:
        break;
    case RecordCell::Kind::Number:
        cell.kind = Cell::Kind::Number;
        cell.number = read.number;
        break;
    case RecordCell::Kind::Date:
        cell.kind = Cell::Kind::Date;
        cell.day = read.day;
        break;
    case RecordCell::Kind::Text:
        cell.kind = Cell::Kind::Text;
        cell.utf8 = read.text;
        break;
    case RecordCell::Kind::Raw:
        cell.kind = Cell::Kind::Other;
        // Points at text the store keeps, so it must not be used after the snapshot is gone.
        cell.other = read.raw;
        break;
    }
    return cell;
}

void RecordSnapshot::prefetch(int field, int row) const
{
    const RecordColumn& column = d_->store.columns[std::size_t(field)];
    const std::size_t at = std::size_t(row);
    switch (column.kind) {
    case FieldKind::Number:
        __builtin_prefetch(&column.numbers[at]);
        break;
    case FieldKind::Date:
        __builtin_prefetch(&column.days[at]);
        break;
    case FieldKind::Text:
        // Fetches only where the text lies and its length, not its bytes in the arena.
        __builtin_prefetch(&column.textStart[at]);
        __builtin_prefetch(&column.textLength[at]);
        break;
    }
}

std::shared_ptr<const RecordSnapshot> RecordSet::snapshot() const
{
    auto data = std::make_unique<RecordSnapshot::Data>();
    data->fields = d_->fields;
    data->store = d_->store.share();
    // The constructor is private and RecordSet a friend, so std::make_shared could not call it.
    return std::shared_ptr<const RecordSnapshot>(new RecordSnapshot(std::move(data)));
}

} // namespace platform
