// Ordering a record set by one field in memory. The file is read in rowid order and the rows are
// put in the order the ordering query asks for here: SQLite would otherwise sort the whole table
// again on every header click, at several times the cost of reading it.
//
// The order is the one SQLite gives the stored values: no value first, then numbers, then text
// compared byte by byte (its binary collation), then blobs compared the same way, and descending
// the reverse. The storage class counts, not the field's kind: a number in a date field comes
// before every date. Rows with equal values keep their rowid order.

#include "presentorder_p.h"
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

// One stable counting pass on the digit that digitOf gives each word; skipped when every word has
// the same digit (the low bits of whole days and ranks, the top ones of small amounts).
template <typename DigitOf>
void countingPass(std::vector<SortWord>& words, std::vector<SortWord>& other,
                  std::vector<std::size_t>& counts, DigitOf digitOf)
{
    std::fill(counts.begin(), counts.end(), 0);
    for (const SortWord& w : words)
        ++counts[digitOf(w)];
    if (words.empty() || counts[digitOf(words.front())] == words.size())
        return;
    std::size_t start = 0;
    for (std::size_t& count : counts)
        start += std::exchange(count, start);
    for (const SortWord& w : words)
        other[counts[digitOf(w)]++] = w;
    words.swap(other);
}

// Least significant digit first: the word 16 bits a pass, then the storage class above it.
void radixSort(std::vector<SortWord>& words)
{
    constexpr int kDigitBits = 16;
    constexpr std::uint64_t kDigitMask = (std::uint64_t(1) << kDigitBits) - 1;
    std::vector<SortWord> other(words.size());
    std::vector<std::size_t> counts(kDigitMask + 1);
    for (int shift = 0; shift < 64; shift += kDigitBits)
        countingPass(words, other, counts, [shift](const SortWord& w) {
            return std::size_t((w.word >> shift) & kDigitMask);
        });
    counts.assign(4, 0);
    countingPass(words, other, counts,
                 [](const SortWord& w) { return std::size_t(w.storageClass); });
}

// A rowid as an unsigned word that orders as the rowids do.
std::uint64_t orderedRowid(std::int64_t rowid)
{
    return std::uint64_t(rowid) ^ (std::uint64_t(1) << 63);
}

// The number of bits that hold values up to top.
int bitsFor(std::uint64_t top)
{
    int bits = 0;
    while (bits < 64 && (top >> bits) != 0)
        ++bits;
    return bits;
}

// Sorts words by bits bits of keyOf(word) from low up, least significant digit first, in as
// few passes of at most 11 bits as the bits need (a few thousand counters stay in the cache where
// 65,536 did not), the counts of every pass taken in one read; a digit every word shares is
// skipped.
template <typename Words, typename KeyOf>
void radixSortBits(Words& words, Words& other, int low, int bits, KeyOf keyOf)
{
    using Word = typename Words::value_type;
    if (words.size() < 2 || bits == 0)
        return;
    const int passes = (bits + 10) / 11;
    const int digitBits = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digitBits;
    const std::uint64_t mask = buckets - 1;
    std::vector<std::size_t> counts(std::size_t(passes) * buckets);
    for (const Word& w : words) {
        for (int p = 0; p < passes; ++p)
            ++counts[std::size_t(p) * buckets + ((keyOf(w) >> (low + p * digitBits)) & mask)];
    }
    other.resize(words.size());
    for (int p = 0; p < passes; ++p) {
        std::size_t* count = counts.data() + std::size_t(p) * buckets;
        const int shift = low + p * digitBits;
        if (count[(keyOf(words.front()) >> shift) & mask] == words.size())
            continue;
        std::size_t start = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            start += std::exchange(count[b], start);
        for (const Word& w : words)
            other[count[(keyOf(w) >> shift) & mask]++] = w;
        words.swap(other);
    }
}

// The mark of no value among the values of smallValues.
constexpr std::uint64_t kNoSmallValue = std::uint64_t(1) << 63;

// The range of the rowids, lowest and highest.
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

// The order of the rows by keys of keyBits bits (keyOf(row)), each distinct, one per entry of
// words, which keyOf may read the row's entry of: each word is written once its key is taken.
// spare is the sort's second buffer.
template <typename KeyOf>
void orderOfWords(LargeArray<std::uint64_t>& words, LargeArray<std::uint64_t>& spare,
                  LargeArray<std::uint32_t>& order, int keyBits, KeyOf keyOf)
{
    const std::size_t n = words.size();
    order.resize(n);
    const int rowBits = bitsFor(n - 1);
    if (keyBits + rowBits <= 64) {
        // The key above the row in one word: half the memory a word and a row apart take, which
        // keeps a million rows' words in the cache through the passes.
        for (std::size_t row = 0; row < n; ++row)
            words[row] = (keyBits == 0 ? 0 : keyOf(row) << rowBits) | row;
        sortWordsByBits(words, spare, rowBits, keyBits, (std::uint64_t(1) << rowBits) - 1, order);
        return;
    }
    std::vector<SortWord> keys(n);
    for (std::size_t row = 0; row < n; ++row)
        keys[row] = SortWord{keyOf(row), std::uint32_t(row), 0};
    std::vector<SortWord> other;
    radixSortBits(keys, other, 0, keyBits, [](const SortWord& w) { return w.word; });
    for (std::size_t i = 0; i < n; ++i)
        order[i] = keys[i].row;
}

} // namespace

bool RecordSet::Data::smallValues(RecordColumn& column, LargeArray<std::uint64_t>& values)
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
        if (!textRanksFresh(column))
            rankTextsInPlace(column);
        for (std::size_t row = 0; row < n; ++row)
            values[row] = column.textLength[row] == RecordColumn::kNoText ? kNoSmallValue
                                                                          : column.textRanks[row];
        return true;
    }
    return false;
}

bool RecordSet::Data::orderBySmallKeys(int field, bool descending)
{
    // Each row's value as a small whole number that orders as the values do: the day, the cents
    // of an amount, the rank of a text. A column with values of another storage class, or
    // amounts not whole cents, is ordered by orderOfKeys.
    RecordColumn& column = store.columns[std::size_t(field)];
    LargeArray<std::uint64_t>& values = sortScratch.words;
    if (column.keepsByRowid() || !smallValues(column, values))
        return false;
    const std::size_t n = values.size();
    sortScratch.order.clear();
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
        orderOfGroupsReversed(n, valueOf, sortScratch.order);
        return true;
    case PresentOrder::Neither:
        break;
    }
    // Rows in any other order: the radix sort, once the key fits a word with the row.
    const auto [firstRowid, lastRowid] = rowidRange(store.rowids);
    const int rowidBits = bitsFor(std::uint64_t(lastRowid) - std::uint64_t(firstRowid));
    const int keyBits = bitsFor(top) + rowidBits;
    if (keyBits > 64)
        return false;
    const auto keyOf = [&, firstRowid = firstRowid](std::size_t row) {
        const std::uint64_t rowid = std::uint64_t(store.rowids[row]) - std::uint64_t(firstRowid);
        return (rowidBits == 64 ? 0 : valueOf(row) << rowidBits) | rowid;
    };
    orderOfWords(values, sortScratch.spare, sortScratch.order, keyBits, keyOf);
    return true;
}

void RecordSet::Data::reorderRows(int field, bool descending)
{
    if (orderBySmallKeys(field, descending)) {
        if (!sortScratch.order.empty())
            store.permute(sortScratch.order, sortScratch.moves);
        return;
    }
    std::vector<SortKey> keys = keptSortKeys(store.columns[std::size_t(field)]);
    // A load sorts rows read in rowid order, and its ties keep that order; rows sorted before or
    // appended since are put back into it first. Rowids are distinct, so their order is the
    // only one.
    if (!std::is_sorted(store.rowids.begin(), store.rowids.end())) {
        const RowVector<std::int64_t>& rowids = store.rowids;
        std::vector<SortWord> byRowid(rowids.size());
        for (std::size_t i = 0; i < rowids.size(); ++i)
            byRowid[i] = SortWord{orderedRowid(rowids[i]), std::uint32_t(i), 0};
        radixSort(byRowid);
        std::vector<SortKey> inRowidOrder(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            inRowidOrder[i] = keys[byRowid[i].row];
        keys.swap(inRowidOrder);
    }
    store.permute(orderOfKeys(keys, descending), sortScratch.moves);
}

void RecordSet::Data::sortRows(int field, bool descending)
{
    if (orderBySmallKeys(field, descending)) {
        if (!sortScratch.order.empty())
            store.permute(sortScratch.order, sortScratch.moves);
        return;
    }
    const std::vector<SortKey> keys = keptSortKeys(store.columns[std::size_t(field)]);
    const std::vector<std::uint32_t> order = orderOfKeys(keys, descending);
    store.permute(order, sortScratch.moves);
}

std::vector<SortKey> RecordSet::Data::sortKeys(const RecordColumn& column) const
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

std::vector<SortKey> RecordSet::Data::keptSortKeys(RecordColumn& column)
{
    // Only a field of texts alone: no value kept in another storage class, which sortKeys
    // ranks among texts of another kind.
    if (column.kind != FieldKind::Text || !column.raw.empty() || !column.storedNumbers.empty() ||
        !column.storedBlobs.empty())
        return sortKeys(column);
    const std::size_t n = store.count();
    if (!textRanksFresh(column))
        return rankTexts(column);
    std::vector<SortKey> keys(n);
    for (std::uint32_t row = 0; row < n; ++row) {
        const bool noText = column.textLength[row] == RecordColumn::kNoText;
        keys[row] = SortKey{noText ? 0 : 2, double(column.textRanks[row]), row};
    }
    return keys;
}

bool RecordSet::Data::textRanksFresh(const RecordColumn& column) const
{
    return column.textRanks.size() == store.count() && column.textRanksStamp == rowsWrittenSeen;
}

std::vector<SortKey> RecordSet::Data::rankTexts(RecordColumn& column)
{
    std::vector<SortKey> keys = sortKeys(column);
    column.textRanks.resize(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row)
        column.textRanks[row] = std::uint32_t(keys[row].number);
    column.textRanksStamp = rowsWrittenSeen;
    return keys;
}

void RecordSet::Data::rankTextsInPlace(RecordColumn& column)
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
    column.textRanksStamp = rowsWrittenSeen;
}

std::vector<std::uint32_t> RecordSet::Data::orderOfKeys(const std::vector<SortKey>& keys,
                                                        bool descending)
{
    // A radix sort on one 64-bit word per row, the number in an order-keeping form, then on the
    // storage class. It is stable, so rows with equal values keep their order whichever the
    // direction; descending turns the words over, not the rows. A million rows take a few passes
    // over the words instead of twenty comparisons each.
    const std::size_t n = keys.size();
    std::vector<SortWord> words(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t word = orderedBits(keys[i].number);
        const auto storageClass = std::uint8_t(keys[i].storageClass);
        words[i] = descending ? SortWord{~word, keys[i].row, std::uint8_t(3 - storageClass)}
                              : SortWord{word, keys[i].row, storageClass};
    }
    radixSort(words);
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = words[i].row;
    return order;
}

std::vector<int> RecordSet::rowsInTableOrder() const
{
    const auto& rowids = d_->store.rowids;
    std::vector<int> rows(rowids.size());
    if (std::is_sorted(rowids.begin(), rowids.end())) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }
    std::vector<SortWord> byRowid(rowids.size());
    for (std::size_t i = 0; i < rowids.size(); ++i)
        byRowid[i] = SortWord{orderedRowid(rowids[i]), std::uint32_t(i), 0};
    radixSort(byRowid);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(byRowid[i].row);
    return rows;
}

} // namespace platform
