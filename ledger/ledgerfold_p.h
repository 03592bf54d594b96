#pragma once

// The fold of a ledger's rows by month, shared by the one-off digest and the digest kept from one
// edit to the next: the date and amount columns read once into flat arrays (no value object per
// cell), each day turned into its month by arithmetic or a table (no calendar object per row),
// the months in a flat array while the rows go by.

#include "ledger/monthlysummary.h"

#include <QVariant>
#include <climits>
#include <cstdint>
#include <vector>

namespace ledger::fold
{

inline constexpr std::int32_t kNoDay = std::numeric_limits<std::int32_t>::min();
inline constexpr int kUndatedKey = INT_MIN;

struct LedgerFields {
    int date = -1;
    int description = -1;
    int amount = -1;
};

// The fields of a ledger by its schema's names; fails with an Italian message when the record set
// is missing or lacks a date or amount field.
platform::Result<LedgerFields> fieldsOf(const platform::RecordSet* rows, bool deposits);

// A ledger's date and amount columns, one entry per row in the record set's order: the Julian
// day or kNoDay (no value, or a value that is not a date), the amount or NaN (no value, or a
// value that is not a number), as the digest counts them.
struct LedgerColumns {
    std::vector<std::int32_t> days;
    std::vector<double> amounts;
};
LedgerColumns readColumns(const platform::RecordSet& rows, const LedgerFields& fields);

// The same for one row as RecordSet::value gives its cells.
std::int32_t dayOfValue(const QVariant& value);
double amountOfValue(const QVariant& value);

// The month key (AccountDigest::monthKey) of a Julian day, and its year.
int monthKeyOfDay(std::int32_t day, int& year);

// Each row's month key (kUndatedKey for kNoDay), in one walk; a table of the days' span makes
// a day's month one look-up when the span is not absurdly wide.
std::vector<int> monthKeys(const std::vector<std::int32_t>& days);

// The keys in the order their first row came, and each row's index among them: a month's flows
// are then a flat array indexed by it.
struct MonthSlots {
    std::vector<int> keys;   // by slot
    std::vector<int> slotOf; // by row
};
MonthSlots monthSlots(const std::vector<int>& keys);

// The year of a month key, or AccountDigest::kUndatedYear for kUndatedKey.
int yearOfKey(int key);

// The months of a ledger's columns (read by readColumns, their slotted by monthSlots) into a digest
// whose sums of this ledger are still empty, and, for the withdrawals, the largest of each year.
void foldColumns(const platform::RecordSet& rows, const LedgerFields& fields, bool deposits,
                 const LedgerColumns& columns, const MonthSlots& slotted, AccountDigest& digest);

// The months of a ledger as the digest holds them, in the rows' order within each month, and,
// for the withdrawals, the largest of each year.
void foldLedger(const platform::RecordSet& rows, const LedgerFields& fields, bool deposits,
                AccountDigest& digest);

} // namespace ledger::fold
