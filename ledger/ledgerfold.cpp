/*
 * Turns the rows of one ledger into sums by month inside an AccountDigest and, for withdrawals,
 * picks the largest of each year. The record set's date and amount columns become flat arrays, the
 * days become month keys, the keys become small slot numbers, and one pass over the rows adds each
 * amount to its slot. The row number is the index shared by these arrays, so each step must yield
 * one entry per row, even for a cell without a usable value. fieldsOf comes first, since the other
 * steps rely on the field indexes it has checked. Both ledgers can be folded into the same digest,
 * one after the other.
 */
#include "ledger/schema.h"
#include "ledgerfold_p.h"
#include "platform/data/recordset.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace ledger::fold
{

namespace
{

// NaN compares unequal even to itself, so it has to be tested with std::isnan and never with ==.
constexpr double kNoAmount = std::numeric_limits<double>::quiet_NaN();
// The Julian days of 0001-01-01 and 9999-12-31, the years a ledger stores; the arithmetic below
// is QDate's calendar there (QDate has no year 0, so earlier days go through it).
constexpr std::int32_t kFirstStoredDay = 1721426;
constexpr std::int32_t kLastStoredDay = 5373484;
constexpr std::int64_t kJulianDayOfUnixEpoch = 2440588;
// The widest span of days a table of months is made for: 4 MB, some 2,800 years.
constexpr std::int64_t kWidestTable = std::int64_t(1) << 20;

// Each callback pushes exactly one entry, so that an entry's position stays the row's number;
// skipping a cell of the wrong kind would shift the days of the rows after it.
struct DayReader : platform::RecordSet::CellReader {
    std::vector<std::int32_t>& days;
    explicit DayReader(std::vector<std::int32_t>& into) : days(into) {}
    void noValue() override { days.push_back(kNoDay); }
    void number(double) override { days.push_back(kNoDay); }
    void date(std::int32_t julianDay) override { days.push_back(julianDay); }
    void text(std::string_view) override { days.push_back(kNoDay); }
    void otherText(const QString&) override { days.push_back(kNoDay); }
};

struct AmountReader : platform::RecordSet::CellReader {
    std::vector<double>& amounts;
    explicit AmountReader(std::vector<double>& into) : amounts(into) {}
    void noValue() override { amounts.push_back(kNoAmount); }
    void number(double value) override { amounts.push_back(value); }
    void date(std::int32_t) override { amounts.push_back(kNoAmount); }
    void text(std::string_view) override { amounts.push_back(kNoAmount); }
    void otherText(const QString&) override { amounts.push_back(kNoAmount); }
};

// Year, month and day of days since 1970-01-01 (proleptic Gregorian).
void civilDate(std::int64_t days, int& year, int& month, int& dayOfMonth)
{
    // Moves day 0 to 0000-03-01. With years that begin in March the leap day comes last, and the
    // month lengths follow one formula. For 1970-01-01 the count becomes 719468: era 4, day 135080
    // of the era, year 369 of it, day 306 of that year.
    days += 719468;
    // An era is 400 years, 146097 days. Integer division truncates toward zero, so negative counts
    // are lowered first to round down.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0: day 306 gives 10, which the lines below turn into January, day
    // 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    dayOfMonth = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a March-based year, so they belong to the next calendar year: 369
    // + 1600 + 1 = 1970.
    year = int(yoe + era * 400 + (month <= 2));
}

// The month must be 1 to 12, as it indexes the table. 1900 is not a leap year, 2000 is.
int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The days from day to the end of its month, itself included (1 where QDate decides).
std::int32_t daysLeftInMonth(std::int32_t day)
{
    // One day at a time still moves the loop in monthKeys forward where this arithmetic is not
    // used. Inside the range, 2024-02-10 gives 29 - 10 + 1 = 20.
    if (day < kFirstStoredDay || day > kLastStoredDay)
        return 1;
    int year = 0, month = 0, dayOfMonth = 0;
    civilDate(std::int64_t(day) - kJulianDayOfUnixEpoch, year, month, dayOfMonth);
    return daysInMonth(year, month) - dayOfMonth + 1;
}

// The largest withdrawals of each year while the rows go by: a heap of the smallest of those
// kept, so most rows cost one comparison.
class LargestByYear
{
public:
    // The amount must not be NaN, which would break the heap's ordering; foldColumns offers only
    // rows with a value.
    void offer(int year, double amount, int row)
    {
        // Neighbouring rows often share a year, so the last heap is remembered. Its address stays
        // good while other years are added, because std::map does not move its nodes. The null
        // test covers the first offer, whatever its year.
        if (year != lastYear_ || !last_) {
            last_ = &heaps_[year];
            lastYear_ = year;
        }
        auto& heap = *last_;
        // The comparison is reversed, so the standard heap functions keep the smallest amount at
        // the front, where the next row is measured against it. An amount equal to it does not
        // displace it.
        const auto smaller = [](const Entry& a, const Entry& b) { return a.amount > b.amount; };
        if (int(heap.size()) < kLargestWithdrawals) {
            heap.push_back({amount, row});
            std::push_heap(heap.begin(), heap.end(), smaller);
        } else if (amount > heap.front().amount) {
            std::pop_heap(heap.begin(), heap.end(), smaller);
            heap.back() = {amount, row};
            std::push_heap(heap.begin(), heap.end(), smaller);
        }
    }

    // The rows kept, as withdrawals, largest first (the earlier row first among equals).
    void writeInto(AccountDigest& digest, const platform::RecordSet& rows,
                   const LedgerFields& fields) const
    {
        // Each heap is copied, since sorting it in place would destroy the heap order and this
        // method is const.
        for (auto [year, heap] : heaps_) {
            std::sort(heap.begin(), heap.end(), [](const Entry& a, const Entry& b) {
                return a.amount != b.amount ? a.amount > b.amount : a.row < b.row;
            });
            auto& kept = digest.largest[year];
            for (const Entry& e : heap) {
                // Dates and descriptions are read from the record set only here, for the few rows
                // kept. A date cell of another type becomes a null QDate, and a missing
                // description field an empty text.
                const QVariant date = rows.value(e.row, fields.date);
                kept.push_back({date.typeId() == QMetaType::QDate ? date.toDate() : QDate(),
                                fields.description >= 0
                                    ? rows.value(e.row, fields.description).toString()
                                    : QString(),
                                e.amount, digest.account});
            }
        }
    }

private:
    struct Entry {
        double amount;
        int row;
    };
    std::map<int, std::vector<Entry>> heaps_;
    std::vector<Entry>* last_ = nullptr;
    int lastYear_ = INT_MIN;
};

} // namespace

platform::Result<LedgerFields> fieldsOf(const platform::RecordSet* rows, bool deposits)
{
    const char* table = deposits ? kDepositsTable : kWithdrawalsTable;
    const char* date = deposits ? kDepositsDate : kWithdrawalsDate;
    const char* amount = deposits ? kDepositsAmount : kWithdrawalsAmount;
    const char* description = deposits ? kDepositsDescription : kWithdrawalsDescription;
    if (!rows)
        return platform::Error{QStringLiteral("Il registro \"%1\" non è stato ancora letto.")
                                   .arg(QLatin1String(table)),
                               QStringLiteral("no record set for %1").arg(QLatin1String(table))};
    LedgerFields fields{rows->fieldIndex(QLatin1String(date)),
                        rows->fieldIndex(QLatin1String(description)),
                        rows->fieldIndex(QLatin1String(amount))};
    // The description is not required: its index may stay negative, and writeInto checks for that.
    for (const auto& [index, name] : {std::pair{fields.date, date}, {fields.amount, amount}}) {
        if (index < 0)
            return platform::Error{QStringLiteral("Nel registro \"%1\" manca il campo \"%2\".")
                                       .arg(QLatin1String(table), QLatin1String(name)),
                                   QStringLiteral("no field %1").arg(QLatin1String(name))};
    }
    return fields;
}

LedgerColumns readColumns(const platform::RecordSet& rows, const LedgerFields& fields)
{
    LedgerColumns columns;
    // The list of row numbers asks readCells for each row in order, and the same list serves both
    // columns, so days and amounts line up.
    std::vector<int> all(std::size_t(rows.recordCount()));
    std::iota(all.begin(), all.end(), 0);
    columns.days.reserve(all.size());
    columns.amounts.reserve(all.size());
    DayReader days(columns.days);
    rows.readCells(fields.date, all, days);
    AmountReader amounts(columns.amounts);
    rows.readCells(fields.amount, all, amounts);
    return columns;
}

// Only a valid QDate counts; a date held as text gives kNoDay, as DayReader does for text.
std::int32_t dayOfValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QDate && value.toDate().isValid()
               ? std::int32_t(value.toDate().toJulianDay())
               : kNoDay;
}

// Only a QVariant of type Double counts; a text that looks like a number gives NaN.
double amountOfValue(const QVariant& value)
{
    return value.typeId() == QMetaType::Double ? value.toDouble() : kNoAmount;
}

// kNoDay is not recognised here and would be converted like a real day, so callers have to set it
// aside first, as monthKeys does.
int monthKeyOfDay(std::int32_t day, int& year)
{
    int month = 0;
    int dayOfMonth = 0;
    if (day >= kFirstStoredDay && day <= kLastStoredDay)
        civilDate(std::int64_t(day) - kJulianDayOfUnixEpoch, year, month, dayOfMonth);
    else
        QDate::fromJulianDay(day).getDate(&year, &month, &dayOfMonth);
    return AccountDigest::monthKey(year, month);
}

// kUndatedKey is a marker and not a real month key, so it is caught before the key is taken apart.
int yearOfKey(int key)
{
    return key == kUndatedKey ? AccountDigest::kUndatedYear : Summary::yearOfKey(key);
}

std::vector<int> monthKeys(const std::vector<std::int32_t>& days)
{
    std::vector<int> keys(days.size(), kUndatedKey);
    std::int32_t first = std::numeric_limits<std::int32_t>::max();
    std::int32_t last = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t day : days) {
        if (day != kNoDay) {
            first = std::min(first, day);
            last = std::max(last, day);
        }
    }
    // The bounds start crossed and stay so when there are no rows or none has a day; the keys are
    // then all kUndatedKey already.
    if (first > last)
        return keys;
    int year = 0;
    // Widened before subtracting, as the difference of two 32-bit days can overflow 32 bits.
    if (std::int64_t(last) - first < kWidestTable) {
        // Each month of the span written into the days it holds: a few thousand conversions
        // however many rows.
        std::vector<int> table(std::size_t(last - first) + 1);
        // For days from 2024-01-30 to 2024-03-02 the table has 33 entries, filled in three turns:
        // 2 for January, 29 for February, 2 for March. A 64-bit day lets the end pass the last day
        // without overflow.
        for (std::int64_t day = first; day <= last;) {
            const int key = monthKeyOfDay(std::int32_t(day), year);
            // The last month is cut at the last day, or the fill would run beyond the table.
            const std::int64_t end = std::min<std::int64_t>(
                day + daysLeftInMonth(std::int32_t(day)), std::int64_t(last) + 1);
            std::fill(table.begin() + (day - first), table.begin() + (end - first), key);
            day = end;
        }
        for (std::size_t row = 0; row < days.size(); ++row) {
            if (days[row] != kNoDay)
                keys[row] = table[std::size_t(days[row] - first)];
        }
        return keys;
    }
    // Too wide a span for a table: each day is converted on its own, but a run of rows with the
    // same day only once. Starting from kNoDay is sound because rows holding it are skipped before
    // the comparison.
    std::int32_t lastDay = kNoDay;
    int lastKey = kUndatedKey;
    for (std::size_t row = 0; row < days.size(); ++row) {
        if (days[row] == kNoDay)
            continue;
        if (days[row] != lastDay) {
            lastDay = days[row];
            lastKey = monthKeyOfDay(lastDay, year);
        }
        keys[row] = lastKey;
    }
    return keys;
}

// Keys 7, 7, 9, 7 give the keys {7, 9} and the slots 0, 0, 1, 0. The map is consulted only when
// the key differs from the row before.
MonthSlots monthSlots(const std::vector<int>& keys)
{
    MonthSlots slotted;
    slotted.slotOf.resize(keys.size());
    int lastKey = 0;
    // A negative slot means no row was seen yet; lastKey alone could not tell, since its starting
    // 0 is an ordinary int.
    int lastSlot = -1;
    std::map<int, int> slotOfKey;
    for (std::size_t row = 0; row < keys.size(); ++row) {
        if (lastSlot < 0 || keys[row] != lastKey) {
            // The number of keys so far is the next free slot; it is used only if the key is new,
            // and the key is then appended at that very position.
            const auto [it, added] = slotOfKey.try_emplace(keys[row], int(slotted.keys.size()));
            if (added)
                slotted.keys.push_back(keys[row]);
            lastKey = keys[row];
            lastSlot = it->second;
        }
        slotted.slotOf[row] = lastSlot;
    }
    return slotted;
}

// The digest's account should be set beforehand, as writeInto copies it into each withdrawal kept.
void foldLedger(const platform::RecordSet& rows, const LedgerFields& fields, bool deposits,
                AccountDigest& digest)
{
    const LedgerColumns columns = readColumns(rows, fields);
    foldColumns(rows, fields, deposits, columns, monthSlots(monthKeys(columns.days)), digest);
}

// The columns and slots must come from these same rows: the row number indexes both, and writeInto
// uses it to read the record set again.
void foldColumns(const platform::RecordSet& rows, const LedgerFields& fields, bool deposits,
                 const LedgerColumns& columns, const MonthSlots& slotted, AccountDigest& digest)
{
    std::vector<Flows> months(slotted.keys.size());
    std::vector<int> yearOfSlot(slotted.keys.size());
    // The year is worked out once per month here, not once per row in the loop below.
    for (std::size_t s = 0; s < slotted.keys.size(); ++s)
        yearOfSlot[s] = yearOfKey(slotted.keys[s]);
    LargestByYear largest;
    for (std::size_t row = 0; row < columns.amounts.size(); ++row) {
        const int slot = slotted.slotOf[row];
        Flows& bucket = months[std::size_t(slot)];
        // A number, or no value: nothing, or a text another program stored in the amount field,
        // which the totals count as no value too.
        const double amount = columns.amounts[row];
        const bool valued = !std::isnan(amount);
        (deposits ? bucket.deposits : bucket.withdrawals)
            .add(valued ? std::optional<double>(amount) : std::nullopt);
        // Rows without a value are counted too, and again in amountsWithoutValue, so the latter is
        // a part of the former.
        ++bucket.rows;
        if (!valued)
            ++bucket.amountsWithoutValue;
        else if (!deposits)
            largest.offer(yearOfSlot[std::size_t(slot)], amount, int(row));
    }
    // Each month's sum of this ledger taken whole: the digest's is still empty, and adding one
    // sum into another could round differently from adding its amounts.
    for (std::size_t s = 0; s < slotted.keys.size(); ++s) {
        // A month not yet in the digest is created here; one already made by the other ledger is
        // found again.
        Flows& into =
            slotted.keys[s] == kUndatedKey ? digest.undated : digest.months[slotted.keys[s]];
        // Only this ledger's sum is assigned, so the other's survives, while the row counts below
        // are added because both ledgers share them.
        if (deposits)
            into.deposits = months[s].deposits;
        else
            into.withdrawals = months[s].withdrawals;
        into.rows += months[s].rows;
        into.amountsWithoutValue += months[s].amountsWithoutValue;
    }
    // Comes after the pass over all rows, since until the last one a larger withdrawal could still
    // displace one that was kept.
    if (!deposits)
        largest.writeInto(digest, rows, fields);
}

} // namespace ledger::fold
