/*
 * Folds the deposit and withdrawal rows of an account into sums by month, with undated rows apart,
 * and picks the largest withdrawals of each year. digestLedgers finds the fields of both record
 * sets before it folds either, then runs both passes into one AccountDigest; the withdrawals pass
 * also feeds a LargestByYear, which is written out last. digestAccountFile loads the two ledgers
 * from a file and ends in the same function.
 */
#include "ledger/monthlysummary.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

#include <algorithm>
#include <climits>

namespace ledger
{

// Sums and counts are merged, so a longer span can be built from shorter ones without going back
// to the rows.
void Flows::add(const Flows& other)
{
    deposits.add(other.deposits);
    withdrawals.add(other.withdrawals);
    rows += other.rows;
    amountsWithoutValue += other.amountsWithoutValue;
}

namespace
{

// Positions in a record set; a negative one means the field is absent.
struct LedgerFields {
    int date = -1;
    int description = -1;
    int amount = -1;
};

platform::Result<LedgerFields> fieldsOf(const platform::RecordSet* rows, const char* table,
                                        const char* date, const char* description,
                                        const char* amount)
{
    if (!rows)
        return platform::Error{QStringLiteral("Il registro \"%1\" non è stato ancora letto.")
                                   .arg(QLatin1String(table)),
                               QStringLiteral("no record set for %1").arg(QLatin1String(table))};
    LedgerFields fields{rows->fieldIndex(QLatin1String(date)),
                        rows->fieldIndex(QLatin1String(description)),
                        rows->fieldIndex(QLatin1String(amount))};
    // Only the date and the amount are required. A missing description field is let through, and
    // writeInto then leaves the texts empty.
    for (const auto& [index, name] : {std::pair{fields.date, date}, {fields.amount, amount}}) {
        if (index < 0)
            return platform::Error{QStringLiteral("Nel registro \"%1\" manca il campo \"%2\".")
                                       .arg(QLatin1String(table), QLatin1String(name)),
                                   QStringLiteral("no field %1").arg(QLatin1String(name))};
    }
    return fields;
}

// The largest withdrawals of each year while the rows go by: a heap of the smallest of those
// kept, so most rows cost one comparison.
class LargestByYear
{
public:
    void offer(int year, double amount, int row)
    {
        // Neighbouring rows often share a year, so the last heap is remembered to save a map
        // lookup. The pointer stays good because a std::map does not move its elements when others
        // are inserted.
        if (year != lastYear_ || !last_) {
            last_ = &heaps_[year];
            lastYear_ = year;
        }
        auto& heap = *last_;
        // The comparison is reversed on purpose: the standard heap functions keep the greatest
        // element in front, and with this order that is the smallest amount.
        const auto smaller = [](const Entry& a, const Entry& b) { return a.amount > b.amount; };
        if (int(heap.size()) < kLargestWithdrawals) {
            heap.push_back({amount, row});
            std::push_heap(heap.begin(), heap.end(), smaller);
        } else if (amount > heap.front().amount) {
            // With ten kept and 50 the smallest, another 50 is passed over, while 60 gets here:
            // pop_heap moves the 50 to the back, where it is overwritten, and push_heap restores
            // the order.
            std::pop_heap(heap.begin(), heap.end(), smaller);
            heap.back() = {amount, row};
            std::push_heap(heap.begin(), heap.end(), smaller);
        }
    }

    // The rows kept, as withdrawals, largest first (the earlier row first among equals).
    void writeInto(AccountDigest& digest, const platform::RecordSet& rows,
                   const LedgerFields& fields) const
    {
        // Each heap is copied, since this method is const and the sort would break the heap order
        // that offer() relies on.
        for (auto [year, heap] : heaps_) {
            std::sort(heap.begin(), heap.end(), [](const Entry& a, const Entry& b) {
                return a.amount != b.amount ? a.amount > b.amount : a.row < b.row;
            });
            auto& kept = digest.largest[year];
            for (const Entry& e : heap) {
                // Date and description are fetched only now, for the few rows that were kept.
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
    // The row number stands in for the texts, so the record set must be unchanged between offer()
    // and writeInto().
    struct Entry {
        double amount;
        int row;
    };
    std::map<int, std::vector<Entry>> heaps_;
    std::vector<Entry>* last_ = nullptr;
    int lastYear_ = INT_MIN;
};

// One pass over a ledger's rows: each amount into its month (or among the undated rows), and
// for the withdrawals the largest of each year.
void foldLedger(const platform::RecordSet& rows, const LedgerFields& fields, bool deposits,
                AccountDigest& digest, LargestByYear* largest)
{
    // Far below the key of any real month, so undated rows cannot fall into one.
    constexpr int kUndatedKey = INT_MIN;
    Flows* bucket = nullptr;
    int bucketKey = INT_MIN + 1;
    const int count = rows.recordCount();
    for (int row = 0; row < count; ++row) {
        const QVariant date = rows.value(row, fields.date);
        // An undated row keeps this year, under which its withdrawal also competes for the
        // largest.
        int year = AccountDigest::kUndatedYear;
        int key = kUndatedKey;
        if (date.typeId() == QMetaType::QDate) {
            int month = 0;
            int day = 0;
            date.toDate().getDate(&year, &month, &day);
            // March 2024 gives 2024 * 12 + 2 = 24290, so consecutive months have consecutive keys,
            // across years too.
            key = AccountDigest::monthKey(year, month);
        }
        // The bucket is looked up again only when the month changes; map elements stay in place,
        // so the pointer survives new months.
        if (key != bucketKey || !bucket) {
            // The map creates a month at its first row, so months without rows have no entry.
            bucket = key == kUndatedKey ? &digest.undated : &digest.months[key];
            bucketKey = key;
        }
        // A number, or no value: nothing, or a text another program stored in the amount field,
        // which the totals count as no value too.
        const QVariant stored = rows.value(row, fields.amount);
        const std::optional<double> amount = stored.typeId() == QMetaType::Double
                                                 ? std::optional<double>(stored.toDouble())
                                                 : std::nullopt;
        (deposits ? bucket->deposits : bucket->withdrawals).add(amount);
        // Rows of both ledgers go into this one count, with or without an amount.
        ++bucket->rows;
        if (!amount)
            ++bucket->amountsWithoutValue;
        else if (largest)
            largest->offer(year, *amount, row);
    }
}

} // namespace

platform::Result<AccountDigest> digestLedgers(const platform::RecordSet* deposits,
                                              const platform::RecordSet* withdrawals,
                                              const QString& account)
{
    const auto depositFields =
        fieldsOf(deposits, kDepositsTable, kDepositsDate, kDepositsDescription, kDepositsAmount);
    if (!depositFields)
        return depositFields.error();
    const auto withdrawalFields = fieldsOf(withdrawals, kWithdrawalsTable, kWithdrawalsDate,
                                           kWithdrawalsDescription, kWithdrawalsAmount);
    if (!withdrawalFields)
        return withdrawalFields.error();
    AccountDigest digest;
    // Set before writeInto, which copies it into each withdrawal.
    digest.account = account;
    // No LargestByYear is passed here: deposits do not compete for the largest.
    foldLedger(*deposits, depositFields.value(), true, digest, nullptr);
    LargestByYear largest;
    foldLedger(*withdrawals, withdrawalFields.value(), false, digest, &largest);
    largest.writeInto(digest, *withdrawals, withdrawalFields.value());
    return digest;
}

platform::Result<AccountDigest> digestAccountFile(const QString& programPath,
                                                  const QString& account)
{
    if (const platform::DatabaseCheck check = checkLedgerFile(programPath); !check.ok())
        return check.error;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    // The results are used below in the order of this list: deposits first, then withdrawals.
    auto read = platform::DataSource::readTogether(
        {{&deposits, programPath, QString::fromUtf8(kDepositsTable)},
         {&withdrawals, programPath, QString::fromUtf8(kWithdrawalsTable)}});
    if (!read)
        return read.error();
    // The digest holds its own copies of dates and texts, so it can outlive the two local data
    // sources.
    return digestLedgers(read.value()[0].recordset(), read.value()[1].recordset(), account);
}

QString monthName(int month)
{
    const QString name = platform::locale().standaloneMonthName(month, QLocale::LongFormat);
    // Only the first letter is raised, as in "gennaio" to "Gennaio"; an empty name stays empty.
    return name.left(1).toUpper() + name.mid(1);
}

} // namespace ledger
