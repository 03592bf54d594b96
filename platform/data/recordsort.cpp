// Ordering a record set by one field in memory. The file is read in rowid order and the rows are
// put in the order the ordering query asks for here: SQLite would otherwise sort the whole table
// again on every header click, at several times the cost of reading it.
//
// The order is the one SQLite gives the stored values: no value first, then numbers, then text
// compared byte by byte (its binary collation), then blobs compared the same way, and descending
// the reverse. The storage class counts, not the field's kind: a number in a date field comes
// before every date. Rows with equal values keep their rowid order.

#include "recordsetdata_p.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace platform
{

namespace
{

// Ledger descriptions repeat a great deal ("AZIONE AIUTO", "Affitto ..."), so the distinct texts
// are ordered once and each row takes its text's rank: comparing long shared beginnings again and
// again would cost more than everything else together.
class TextRanks
{
public:
    explicit TextRanks(int storageClass) : storageClass_(storageClass) {}

    void add(std::uint32_t row, std::string_view text)
    {
        const auto [it, added] = ids_.try_emplace(text, std::uint32_t(distinct_.size()));
        if (added)
            distinct_.push_back(text);
        rows_.emplace_back(row, it->second);
    }

    // Gives each added row's key the rank of its text.
    void apply(std::vector<SortKey>& keys)
    {
        std::vector<std::uint32_t> order(distinct_.size());
        for (std::uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return distinct_[a] < distinct_[b]; });
        std::vector<std::uint32_t> rank(distinct_.size());
        for (std::uint32_t r = 0; r < order.size(); ++r)
            rank[order[r]] = r;
        for (const auto& [row, id] : rows_) {
            keys[row].storageClass = storageClass_;
            keys[row].number = rank[id];
        }
    }

private:
    int storageClass_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
    std::vector<std::string_view> distinct_;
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

// Sorts words by their low bits bits, least significant digit first, in as few passes of at
// most 11 bits as the bits need (a few thousand counters stay in the cache where 65,536 did not),
// the counts of every pass taken in one read; a digit every word shares is skipped.
void radixSortLowBits(std::vector<SortWord>& words, int bits)
{
    if (words.size() < 2 || bits == 0)
        return;
    const int passes = (bits + 10) / 11;
    const int digitBits = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digitBits;
    const std::uint64_t mask = buckets - 1;
    std::vector<std::size_t> counts(std::size_t(passes) * buckets);
    for (const SortWord& w : words) {
        for (int p = 0; p < passes; ++p)
            ++counts[std::size_t(p) * buckets + ((w.word >> (p * digitBits)) & mask)];
    }
    std::vector<SortWord> other(words.size());
    for (int p = 0; p < passes; ++p) {
        std::size_t* count = counts.data() + std::size_t(p) * buckets;
        const int shift = p * digitBits;
        if (count[(words.front().word >> shift) & mask] == words.size())
            continue;
        std::size_t start = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            start += std::exchange(count[b], start);
        for (const SortWord& w : words)
            other[count[(w.word >> shift) & mask]++] = w;
        words.swap(other);
    }
}

// The lowest and the highest of the first n rowids (n above 0).
template <typename Rowids>
std::pair<std::int64_t, std::int64_t> rowidSpan(const Rowids& rowids, std::size_t n)
{
    std::int64_t first = rowids[0];
    std::int64_t last = first;
    for (std::size_t row = 0; row < n; ++row) {
        first = std::min(first, std::int64_t(rowids[row]));
        last = std::max(last, std::int64_t(rowids[row]));
    }
    return {first, last};
}

} // namespace

std::optional<std::vector<std::uint32_t>> RecordSet::Data::orderOfSmallKeys(int field,
                                                                            bool descending)
{
    // Each row's value as a small whole number that orders as the values do (0 for no value):
    // the day, the cents of an amount, the rank of a text. A column with values of another
    // storage class, or amounts not whole cents, is ordered by orderOfKeys.
    RecordColumn& column = store.columns[std::size_t(field)];
    if (column.keepsByRowid())
        return std::nullopt;
    const std::size_t n = store.count();
    std::vector<std::int64_t> values(n);
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    const auto take = [&](std::size_t row, std::optional<std::int64_t> value) {
        // One above the lowest for a value, so no value (kept as low - 1) comes first.
        values[row] = value ? *value : std::numeric_limits<std::int64_t>::min();
        if (value) {
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
    };
    for (std::size_t row = 0; row < n; ++row) {
        switch (column.kind) {
        case FieldKind::Date: {
            const std::int32_t day = column.days[row];
            take(row, day == RecordColumn::kNoDate ? std::nullopt : std::optional(day));
            break;
        }
        case FieldKind::Number: {
            const double number = column.numbers[row];
            if (std::isnan(number)) {
                take(row, std::nullopt);
                break;
            }
            const auto cents = wholeHundredths(number);
            if (!cents)
                return std::nullopt;
            take(row, cents);
            break;
        }
        case FieldKind::Text:
            if (row == 0)
                keptSortKeys(column); // the ranks brought up to date
            take(row, column.textLength[row] == RecordColumn::kNoText
                          ? std::nullopt
                          : std::optional<std::int64_t>(column.textRanks[row]));
            break;
        }
    }
    if (n == 0)
        return std::vector<std::uint32_t>();
    // The word: the value above its lowest (1 up, 0 for no value), turned over when descending,
    // then the rowid above the lowest, so ties keep rowid order in either direction.
    const std::uint64_t top = low > high ? 0 : std::uint64_t(high - low) + 1;
    const auto [firstRowid, lastRowid] = rowidSpan(store.rowids, n);
    const int rowidBits = bitsFor(std::uint64_t(lastRowid) - std::uint64_t(firstRowid));
    const int valueBits = bitsFor(top);
    if (top >= (std::uint64_t(1) << 62) || valueBits + rowidBits > 64)
        return std::nullopt;
    std::vector<SortWord> words(n);
    for (std::size_t row = 0; row < n; ++row) {
        std::uint64_t value = values[row] == std::numeric_limits<std::int64_t>::min()
                                  ? 0
                                  : std::uint64_t(values[row] - low) + 1;
        if (descending)
            value = top - value;
        const std::uint64_t rowid = std::uint64_t(store.rowids[row]) - std::uint64_t(firstRowid);
        words[row] =
            SortWord{(rowidBits == 64 ? 0 : value << rowidBits) | rowid, std::uint32_t(row), 0};
    }
    radixSortLowBits(words, valueBits + rowidBits);
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = words[i].row;
    return order;
}

void RecordSet::Data::reorderRows(int field, bool descending)
{
    if (auto order = orderOfSmallKeys(field, descending)) {
        store.permute(*order);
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
    store.permute(orderOfKeys(keys, descending));
}

void RecordSet::Data::sortRows(int field, bool descending)
{
    if (auto order = orderOfSmallKeys(field, descending)) {
        store.permute(*order);
        return;
    }
    const std::vector<SortKey> keys = keptSortKeys(store.columns[std::size_t(field)]);
    const std::vector<std::uint32_t> order = orderOfKeys(keys, descending);
    store.permute(order);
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
    if (column.textRanks.size() != n || column.textRanksStamp != rowsWrittenSeen) {
        std::vector<SortKey> keys = sortKeys(column);
        column.textRanks.resize(n);
        for (std::size_t row = 0; row < n; ++row)
            column.textRanks[row] = std::uint32_t(keys[row].number);
        column.textRanksStamp = rowsWrittenSeen;
        return keys;
    }
    std::vector<SortKey> keys(n);
    for (std::uint32_t row = 0; row < n; ++row) {
        const bool noText = column.textLength[row] == RecordColumn::kNoText;
        keys[row] = SortKey{noText ? 0 : 2, double(column.textRanks[row]), row};
    }
    return keys;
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
