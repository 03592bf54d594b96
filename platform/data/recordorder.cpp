// Ordering a record set by one field in memory. The file is read in rowid order and the rows are
// put in the order the ordering query asks for here: SQLite would otherwise sort the whole table
// again on every header click, at several times the cost of reading it.
//
// The order is the one SQLite gives the stored values: no value first, then numbers, then text
// compared byte by byte (its binary collation), then blobs compared the same way, and descending
// the reverse. The storage class counts, not the field's kind: a number in a date field comes
// before every date. Rows with equal values keep their rowid order.
//
// The keys are made here; every order, by small keys, by any keys or by rowid, is then one radix
// sort of words (wordsort.cpp).

#include "presentorder_p.h"
#include "recordorder_p.h"
#include "recordsetdata_p.h"
#include "wordsort_p.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

namespace platform
{

namespace
{

// A row's place in an order: its storage class, then a number that orders within it.
struct SortKey {
    int storageClass = 0; // 0 no value, 1 number, 2 text, 3 blob
    double number = 0;    // the number, the day, or the rank of the text among all texts
    std::uint32_t row = 0;
};

// Each distinct text's rank among them, by their bytes.
std::vector<std::uint32_t> ranksOf(const std::vector<std::string_view>& distinct)
{
    std::vector<std::uint32_t> order(distinct.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return distinct[a] < distinct[b]; });
    std::vector<std::uint32_t> rank(distinct.size());
    for (std::uint32_t r = 0; r < order.size(); ++r)
        rank[order[r]] = r;
    return rank;
}

// The distinct texts of a column, each with its id (the order it came in), found through an
// open-addressed table of hashes: a million lookups stay in the cache where the node per text of
// a std::unordered_map does not.
class TextIds
{
public:
    std::uint32_t idOf(std::string_view text)
    {
        if (2 * (distinct.size() + 1) > slots_.size())
            grow();
        const std::uint64_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.id == kEmpty) {
                slot = Slot{hash, std::uint32_t(distinct.size())};
                distinct.push_back(text);
                return slot.id;
            }
            if (slot.hash == hash && distinct[slot.id] == text)
                return slot.id;
        }
    }

    std::vector<std::string_view> distinct; // by id

private:
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t id = kEmpty;
    };

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.id == kEmpty)
                continue;
            std::size_t at = slot.hash & mask_;
            while (slots_[at].id != kEmpty)
                at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// Ledger descriptions repeat a great deal ("AZIONE AIUTO", "Affitto ..."), so the distinct texts
// are ordered once and each row takes its text's rank: comparing long shared beginnings again and
// again would cost more than everything else together.
class TextRanks
{
public:
    explicit TextRanks(int storageClass) : storageClass_(storageClass) {}

    void add(std::uint32_t row, std::string_view text) { rows_.emplace_back(row, ids_.idOf(text)); }

    // Gives each added row's key the rank of its text.
    void apply(std::vector<SortKey>& keys)
    {
        const std::vector<std::uint32_t> rank = ranksOf(ids_.distinct);
        for (const auto& [row, id] : rows_) {
            keys[row].storageClass = storageClass_;
            keys[row].number = rank[id];
        }
    }

private:
    int storageClass_;
    TextIds ids_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows_;
};

// The sort keys of one column in the making: numbers and days are their own keys; texts and
// blobs take their rank among the column's (TextRanks).
class ColumnKeys
{
public:
    ColumnKeys(const RecordColumn& column, const RowVector<std::int64_t>& rowids, std::size_t n)
        : keys(n), column_(column), rowids_(rowids), datesAsText_(datesOrderAsText(column))
    {
        rawTexts_.reserve(column.raw.size());
        if (datesAsText_)
            isoDates_.reserve(n);
    }

    void addText(std::uint32_t row, std::string_view text)
    {
        if (!addOtherClass(row, text))
            texts_.add(row, text);
    }
    void addRaw(std::uint32_t row, const QString& raw)
    {
        rawTexts_.push_back(raw.toUtf8());
        addText(row, std::string_view(rawTexts_.back().constData(), rawTexts_.back().size()));
    }
    void addDate(std::uint32_t row, std::int32_t day)
    {
        if (!datesAsText_) {
            // ISO text orders as the days do.
            keys[row].storageClass = 2;
            keys[row].number = day;
            return;
        }
        isoDates_.push_back(QDate::fromJulianDay(day).toString(Qt::ISODate).toUtf8());
        texts_.add(row, std::string_view(isoDates_.back().constData(), isoDates_.back().size()));
    }
    std::vector<SortKey> ranked()
    {
        texts_.apply(keys);
        blobs_.apply(keys);
        return std::move(keys);
    }

    std::vector<SortKey> keys;

private:
    // A stored date that is no date is text, and a text orders against the ISO dates by its
    // bytes: then every date of the field takes part as its ISO text.
    static bool datesOrderAsText(const RecordColumn& column)
    {
        std::size_t rawTextCount = column.raw.size();
        for (const auto& [rowid, number] : column.storedNumbers)
            rawTextCount -= column.raw.count(rowid);
        for (const std::int64_t rowid : column.storedBlobs)
            rawTextCount -= column.raw.count(rowid);
        return column.kind == FieldKind::Date && rawTextCount > 0;
    }
    // A value stored as a number or a blob where the field's kind keeps another: its class.
    bool addOtherClass(std::uint32_t row, std::string_view text)
    {
        if (column_.storedNumbers.empty() && column_.storedBlobs.empty())
            return false;
        const std::int64_t rowid = rowids_[row];
        if (const auto number = column_.storedNumbers.find(rowid);
            number != column_.storedNumbers.end()) {
            keys[row].storageClass = 1;
            keys[row].number = number->second;
            return true;
        }
        if (column_.storedBlobs.count(rowid) == 0)
            return false;
        blobs_.add(row, text);
        return true;
    }

    const RecordColumn& column_;
    const RowVector<std::int64_t>& rowids_;
    const bool datesAsText_;
    TextRanks texts_{2};
    TextRanks blobs_{3};
    // Texts kept outside the arena (values that do not fit their field), alive while ranked.
    std::vector<QByteArray> rawTexts_;
    std::vector<QByteArray> isoDates_;
};

// A double as an unsigned word that orders as the doubles do (no NaN comes here); -0 as 0,
// which SQLite holds equal.
std::uint64_t orderedBits(double value)
{
    value += 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// The number of bits that hold values up to top.
int bitsFor(std::uint64_t top)
{
    int bits = 0;
    while (bits < 64 && (top >> bits) != 0)
        ++bits;
    return bits;
}

// The mark of no value among the values of smallValues.
constexpr std::uint64_t kNoSmallValue = std::uint64_t(1) << 63;

// The range of the rowids, lowest and highest; the rows must not be empty.
std::pair<std::int64_t, std::int64_t> rowidRange(const RowVector<std::int64_t>& rowids)
{
    std::int64_t first = rowids[0];
    std::int64_t last = first;
    for (std::size_t row = 0; row < rowids.size(); ++row) {
        first = std::min(first, rowids[row]);
        last = std::max(last, rowids[row]);
    }
    return {first, last};
}

// The order of the rows by keys of keyBits bits, at most 64 (keyOf(row)), one per entry of
// words, ties in row order, into order. keyOf may read the row's entry of words: each word is
// written once its key is taken. spare is the sort's second buffer.
template <typename KeyOf>
void orderByKeys(LargeArray<std::uint64_t>& words, LargeArray<std::uint64_t>& spare,
                 LargeArray<std::uint32_t>& order, int keyBits, KeyOf keyOf)
{
    const std::size_t n = words.size();
    order.resize(n);
    if (n == 0)
        return;
    const int rowBits = bitsFor(n - 1);
    if (keyBits + rowBits <= 64) {
        // The key above the row in one word: half the memory a wide word takes, which keeps a
        // million rows' words in the cache through the passes.
        for (std::size_t row = 0; row < n; ++row)
            words[row] = (keyBits == 0 ? 0 : keyOf(row) << rowBits) | row;
        sortWordsByBits(words, spare, rowBits, keyBits, (std::uint64_t(1) << rowBits) - 1, order);
        return;
    }
    LargeArray<WideWord> wide(n);
    for (std::size_t row = 0; row < n; ++row)
        wide[row] = WideWord{keyOf(row), 0, std::uint32_t(row)};
    LargeArray<WideWord> wideSpare;
    sortWideWordsByBits(wide, wideSpare, keyBits, order);
}

// The rows in ascending rowid order, into order: the rowids above the lowest, distinct, so
// their order is the only one.
void orderByRowid(const RowVector<std::int64_t>& rowids, LargeArray<std::uint32_t>& order)
{
    if (rowids.size() == 0) {
        order.clear();
        return;
    }
    LargeArray<std::uint64_t> words(rowids.size());
    LargeArray<std::uint64_t> spare;
    const auto [first, last] = rowidRange(rowids);
    const int bits = bitsFor(std::uint64_t(last) - std::uint64_t(first));
    orderByKeys(words, spare, order, bits, [&, first = first](std::size_t row) {
        return std::uint64_t(rowids[row]) - std::uint64_t(first);
    });
}

std::vector<SortKey> sortKeys(const RecordColumns& store, const RecordColumn& column)
{
    const std::size_t n = store.count();
    ColumnKeys keys(column, store.rowids, n);
    for (std::uint32_t row = 0; row < n; ++row) {
        SortKey& key = keys.keys[row];
        key.row = row;
        // A text field's cells straight from the arena, without a CellRead: ranking them is most
        // of the first sort by a description, the hottest loop of a sort.
        if (column.kind == FieldKind::Text) {
            if (column.textLength[row] != RecordColumn::kNoText)
                keys.addText(row, std::string_view(store.arena.data() + column.textStart[row],
                                                   column.textLength[row]));
            continue;
        }
        const CellRead cell = store.read(column, row);
        switch (cell.kind) {
        case RecordCell::Kind::Null:
        case RecordCell::Kind::Text: // only a text field keeps texts, taken above
            break;
        case RecordCell::Kind::Number:
            key.storageClass = 1;
            key.number = cell.number;
            break;
        case RecordCell::Kind::Raw:
            keys.addRaw(row, *cell.raw);
            break;
        case RecordCell::Kind::Date:
            keys.addDate(row, cell.day);
            break;
        }
    }
    return keys.ranked();
}

// Whether the column's kept ranks are those of its rows now.
bool textRanksFresh(const RecordColumns& store, const RecordColumn& column, std::uint64_t stamp)
{
    return column.textRanks.size() == store.count() && column.textRanksStamp == stamp;
}

// The keys of a column of texts alone, its ranks kept for the next sort.
std::vector<SortKey> rankTexts(const RecordColumns& store, RecordColumn& column,
                               std::uint64_t stamp)
{
    std::vector<SortKey> keys = sortKeys(store, column);
    column.textRanks.resize(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row)
        column.textRanks[row] = std::uint32_t(keys[row].number);
    column.textRanksStamp = stamp;
    return keys;
}

// The same ranks for a column of texts alone (nothing kept by rowid), without the keys.
void rankTextsInPlace(const RecordColumns& store, RecordColumn& column, std::uint64_t stamp)
{
    // Each text's id among the distinct ones first, then the ids turned into ranks: nothing but
    // the ranks themselves is kept per row.
    const std::size_t n = store.count();
    TextIds ids;
    column.textRanks.resize(n);
    for (std::size_t row = 0; row < n; ++row) {
        if (column.textLength[row] == RecordColumn::kNoText) {
            column.textRanks[row] = 0;
            continue;
        }
        const std::string_view text(store.arena.data() + column.textStart[row],
                                    column.textLength[row]);
        column.textRanks[row] = ids.idOf(text);
    }
    const std::vector<std::uint32_t> rank = ranksOf(ids.distinct);
    for (std::size_t row = 0; row < n; ++row) {
        if (column.textLength[row] != RecordColumn::kNoText)
            column.textRanks[row] = rank[column.textRanks[row]];
    }
    column.textRanksStamp = stamp;
}

// sortKeys, or the keys from the ranks a sort kept (RecordColumn::textRanks).
std::vector<SortKey> keptSortKeys(const RecordColumns& store, RecordColumn& column,
                                  std::uint64_t stamp)
{
    // Only a field of texts alone: no value kept in another storage class, which sortKeys
    // ranks among texts of another kind.
    if (column.kind != FieldKind::Text || column.keepsByRowid())
        return sortKeys(store, column);
    const std::size_t n = store.count();
    if (!textRanksFresh(store, column, stamp))
        return rankTexts(store, column, stamp);
    std::vector<SortKey> keys(n);
    for (std::uint32_t row = 0; row < n; ++row) {
        const bool noText = column.textLength[row] == RecordColumn::kNoText;
        keys[row] = SortKey{noText ? 0 : 2, double(column.textRanks[row]), row};
    }
    return keys;
}

// Each row's value as a small whole number that orders as the values do (the day, the cents,
// the rank of a text; kNoSmallValue for no value) into values, for a column that keeps nothing
// by rowid; false for amounts not in whole cents.
bool smallValues(const RecordColumns& store, RecordColumn& column, std::uint64_t stamp,
                 LargeArray<std::uint64_t>& values)
{
    const std::size_t n = store.count();
    values.resize(n);
    switch (column.kind) {
    case FieldKind::Date:
        for (std::size_t row = 0; row < n; ++row) {
            const std::int32_t day = column.days[row];
            values[row] = day == RecordColumn::kNoDate ? kNoSmallValue : std::uint64_t(day);
        }
        return true;
    case FieldKind::Number:
        for (std::size_t row = 0; row < n; ++row) {
            const double number = column.numbers[row];
            if (std::isnan(number)) {
                values[row] = kNoSmallValue;
                continue;
            }
            const auto cents = wholeHundredths(number);
            if (!cents)
                return false;
            values[row] = std::uint64_t(*cents);
        }
        return true;
    case FieldKind::Text:
        if (!textRanksFresh(store, column, stamp))
            rankTextsInPlace(store, column, stamp);
        for (std::size_t row = 0; row < n; ++row)
            values[row] = column.textLength[row] == RecordColumn::kNoText ? kNoSmallValue
                                                                          : column.textRanks[row];
        return true;
    }
    return false;
}

// The order of rows by any keys: the number in an order-keeping form above the storage class
// in a wide word, 66 bits. The sort is stable, so rows with equal values keep the order of keys
// whichever the direction; descending turns the words over, not the rows.
void orderOfKeys(const std::vector<SortKey>& keys, bool descending,
                 LargeArray<std::uint32_t>& order)
{
    const std::size_t n = keys.size();
    LargeArray<WideWord> words(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t word = orderedBits(keys[i].number);
        const auto storageClass = std::uint32_t(keys[i].storageClass);
        words[i] = descending ? WideWord{~word, 3 - storageClass, keys[i].row}
                              : WideWord{word, storageClass, keys[i].row};
    }
    LargeArray<WideWord> spare;
    sortWideWordsByBits(words, spare, 66, order);
}

} // namespace

bool RecordOrder::orderBySmallKeys(RecordColumns& store, int field, bool descending,
                                   std::uint64_t stamp)
{
    // A column with values of another storage class, or amounts not whole cents, is ordered by
    // orderOfKeys.
    RecordColumn& column = store.columns[std::size_t(field)];
    LargeArray<std::uint64_t>& values = words_;
    if (column.keepsByRowid() || !smallValues(store, column, stamp, values))
        return false;
    const std::size_t n = values.size();
    order_.clear();
    if (n == 0)
        return true;
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    for (const std::uint64_t value : values) {
        if (value != kNoSmallValue) {
            low = std::min(low, std::int64_t(value));
            high = std::max(high, std::int64_t(value));
        }
    }
    // The key: the value above its lowest (1 up, 0 for no value, which comes first), turned over
    // when descending, then the rowid above the lowest, so ties keep rowid order in either
    // direction.
    const std::uint64_t top = low > high ? 0 : std::uint64_t(high - low) + 1;
    if (top >= (std::uint64_t(1) << 62))
        return false;
    const auto valueOf = [&](std::size_t row) {
        const std::uint64_t value =
            values[row] == kNoSmallValue ? 0 : values[row] - std::uint64_t(low) + 1;
        return descending ? top - value : value;
    };
    switch (presentOrder(n, valueOf, [&](std::size_t row) { return store.rowids[row]; })) {
    case PresentOrder::Asked:
        return true;
    case PresentOrder::OtherDirection:
        orderOfGroupsReversed(n, valueOf, order_);
        return true;
    case PresentOrder::Neither:
        break;
    }
    // Rows in any other order: the radix sort, once the key fits a word.
    const auto [firstRowid, lastRowid] = rowidRange(store.rowids);
    const int rowidBits = bitsFor(std::uint64_t(lastRowid) - std::uint64_t(firstRowid));
    const int keyBits = bitsFor(top) + rowidBits;
    if (keyBits > 64)
        return false;
    const auto keyOf = [&, firstRowid = firstRowid](std::size_t row) {
        const std::uint64_t rowid = std::uint64_t(store.rowids[row]) - std::uint64_t(firstRowid);
        return (rowidBits == 64 ? 0 : valueOf(row) << rowidBits) | rowid;
    };
    orderByKeys(values, spare_, order_, keyBits, keyOf);
    return true;
}

void RecordOrder::sort(RecordColumns& store, int field, bool descending, std::uint64_t stamp)
{
    if (orderBySmallKeys(store, field, descending, stamp)) {
        if (!order_.empty())
            store.permute(order_, moves_);
        return;
    }
    std::vector<SortKey> keys = keptSortKeys(store, store.columns[std::size_t(field)], stamp);
    // A load sorts rows read in rowid order, and its ties keep that order; rows sorted before or
    // appended since are put back into it first.
    if (!std::is_sorted(store.rowids.begin(), store.rowids.end())) {
        orderByRowid(store.rowids, order_);
        std::vector<SortKey> inRowidOrder(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            inRowidOrder[i] = keys[order_[i]];
        keys.swap(inRowidOrder);
    }
    orderOfKeys(keys, descending, order_);
    store.permute(order_, moves_);
}

std::vector<int> RecordOrder::rowsByRowid(const RecordColumns& store)
{
    const RowVector<std::int64_t>& rowids = store.rowids;
    std::vector<int> rows(rowids.size());
    if (std::is_sorted(rowids.begin(), rowids.end())) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    LargeArray<std::uint32_t> order;
    orderByRowid(rowids, order);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(order[i]);
    return rows;
}

// --- the record set's order ---

void RecordSet::Data::orderBy(int field, bool descending)
{
    order.sort(store, field, descending, rowsWrittenSeen);
    query.orderField = fields[field].name;
    query.descending = descending;
}

void RecordSet::reorder(int field, bool descending)
{
    if (field < 0 || field >= int(d_->fields.size()))
        return;
    d_->orderBy(field, descending);
    syncColumns();
    moveFirst();
}

std::vector<int> RecordSet::rowsInTableOrder() const
{
    return RecordOrder::rowsByRowid(d_->store);
}

QString RecordSet::table() const
{
    return d_->query.table;
}

} // namespace platform
