// The digest of the account in view, kept between edits: per ledger, each month's amounts as an
// exact count of cents, which an amount taken out leaves as it was before it came in.

#include "ledgerfold_p.h"
#include "platform/core/hundredthstotal.h"
#include "platform/data/recordset.h"

#include <cmath>

namespace ledger
{

struct DigestKeeper::Kept {
    struct Tally {
        platform::HundredthsTotal cents;
        int rows = 0;
    };
    std::uint64_t serial = 0;
    std::uint64_t changes = 0;
    // False: the ledger holds an amount that is not whole cents, whose sums depend on the order
    // of the additions; it is folded whole each time.
    bool exact = false;
    std::map<int, Tally> months; // by month key, fold::kUndatedKey for the undated rows
    platform::HundredthsTotal all;
    std::map<int, std::vector<Withdrawal>> largest; // the withdrawals only
};

namespace
{

using Kept = DigestKeeper::Kept;

// Folds the ledger whole; keeps its months when every amount is whole cents.
void rebuild(Kept& kept, const platform::RecordSet& rows, const fold::LedgerFields& fields,
             bool deposits, AccountDigest& digest)
{
    kept = Kept{};
    kept.serial = rows.serial();
    kept.changes = rows.changeCount();
    const fold::LedgerColumns columns = fold::readColumns(rows, fields);
    const std::vector<int> keys = fold::monthKeys(columns.days);
    const fold::MonthSlots slotted = fold::monthSlots(keys);
    for (const double amount : columns.amounts)
        kept.all.add(amount);
    kept.exact = kept.all.exact();
    if (!kept.exact) {
        fold::foldColumns(rows, fields, deposits, columns, slotted, digest);
        return;
    }
    std::vector<Kept::Tally> bySlot(slotted.keys.size());
    for (std::size_t row = 0; row < columns.amounts.size(); ++row) {
        Kept::Tally& tally = bySlot[std::size_t(slotted.slotOf[row])];
        tally.cents.add(columns.amounts[row]);
        ++tally.rows;
    }
    for (std::size_t s = 0; s < slotted.keys.size(); ++s)
        kept.months.emplace(slotted.keys[s], bySlot[s]);
    if (!deposits) {
        AccountDigest largest;
        fold::foldColumns(rows, fields, deposits, columns, slotted, largest);
        kept.largest = std::move(largest.largest);
    }
}

// Whether an amount of a year could be among the largest withdrawals kept of it.
bool amongLargest(const Kept& kept, int year, double amount)
{
    const auto it = kept.largest.find(year);
    return it == kept.largest.end() || int(it->second.size()) < kLargestWithdrawals ||
           amount >= it->second.back().amount;
}

// One row out of (sign -1) or into (+1) its month; false when the largest withdrawals may change.
bool count(Kept& kept, const QVector<QVariant>& values, const fold::LedgerFields& fields,
           bool deposits, int sign)
{
    const std::int32_t day = fold::dayOfValue(values.value(fields.date));
    const double amount = fold::amountOfValue(values.value(fields.amount));
    int year = AccountDigest::kUndatedYear;
    const int key = day == fold::kNoDay ? fold::kUndatedKey : fold::monthKeyOfDay(day, year);
    if (!deposits && !std::isnan(amount) && amongLargest(kept, year, amount))
        return false;
    Kept::Tally& tally = kept.months[key];
    if (sign > 0) {
        tally.cents.add(amount);
        kept.all.add(amount);
    } else {
        tally.cents.remove(amount);
        kept.all.remove(amount);
    }
    tally.rows += sign;
    return true;
}

// The edits the record set made since it was last seen; false when it must be folded again.
bool follow(Kept& kept, const platform::RecordSet& rows, const fold::LedgerFields& fields,
            bool deposits)
{
    if (!kept.exact || kept.serial != rows.serial())
        return false;
    const auto edits = rows.editsSince(kept.changes);
    if (!edits)
        return false;
    for (const platform::RecordSet::RowEdit& edit : *edits) {
        if (edit.before && !count(kept, *edit.before, fields, deposits, -1))
            return false;
        if (edit.after && !count(kept, *edit.after, fields, deposits, +1))
            return false;
    }
    kept.changes = rows.changeCount();
    return kept.all.exact();
}

void writeKept(const Kept& kept, bool deposits, AccountDigest& digest)
{
    for (const auto& [key, tally] : kept.months) {
        // A month whose rows are all gone is not one of the digest's.
        if (tally.rows == 0 && key != fold::kUndatedKey)
            continue;
        Flows& into = key == fold::kUndatedKey ? digest.undated : digest.months[key];
        (deposits ? into.deposits : into.withdrawals) = CompensatedSum::ofWholeCents(tally.cents);
        into.rows += tally.rows;
        into.amountsWithoutValue += int(tally.cents.withoutValue());
    }
    for (const auto& [year, kept] : kept.largest) {
        auto& into = digest.largest[year];
        for (Withdrawal withdrawal : kept) {
            withdrawal.account = digest.account;
            into.push_back(std::move(withdrawal));
        }
    }
}

} // namespace

DigestKeeper::DigestKeeper() = default;
DigestKeeper::~DigestKeeper() = default;

void DigestKeeper::forget()
{
    kept_ = {};
}

platform::Result<AccountDigest> DigestKeeper::digest(const platform::RecordSet* deposits,
                                                     const platform::RecordSet* withdrawals,
                                                     const QString& account)
{
    const auto depositFields = fold::fieldsOf(deposits, true);
    if (!depositFields)
        return depositFields.error();
    const auto withdrawalFields = fold::fieldsOf(withdrawals, false);
    if (!withdrawalFields)
        return withdrawalFields.error();
    AccountDigest digest;
    digest.account = account;
    const std::pair<const platform::RecordSet*, fold::LedgerFields> ledgers[] = {
        {deposits, depositFields.value()}, {withdrawals, withdrawalFields.value()}};
    for (int i = 0; i < 2; ++i) {
        const bool isDeposits = i == 0;
        const auto& [rows, fields] = ledgers[i];
        if (!kept_[std::size_t(i)])
            kept_[std::size_t(i)] = std::make_unique<Kept>();
        Kept& kept = *kept_[std::size_t(i)];
        if (!follow(kept, *rows, fields, isDeposits))
            rebuild(kept, *rows, fields, isDeposits, digest);
        if (kept.exact)
            writeKept(kept, isDeposits, digest);
    }
    return digest;
}

} // namespace ledger
