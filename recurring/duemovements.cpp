/*
 * Compares a plan of recurring movements with an account's two ledgers and foresees month-end
 * balances from what is still missing. readAccountRows loads both tables of a file and hands them
 * to rowsOf, which keeps the rows whose amount the plan holds and folds the others into one sum.
 * dueNotRegistered pairs the dates from datesDue with the kept rows, and foreseeBalance adds the
 * dates left unpaired to the balances. The rows must have been picked with the same plan that is
 * matched later: a movement whose amount was not picked finds no row and counts as missing.
 */
#include "recurring/duemovements.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/textfold.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "recurring/duedates.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace recurring
{

namespace
{

// Ignores case: 04827.MDB in the plan and 04827.mdb as the account's name are one file.
bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One walk of a ledger's amount column: the cents of every row with an amount added up, and the
// rows whose amount is one of wanted noted.
class CentsReader : public platform::RecordSet::CellReader
{
public:
    // Holds a reference, so the vector of wanted amounts must outlive the reader.
    explicit CentsReader(const std::vector<std::int64_t>& wanted) : wanted_(wanted) {}
    // Cells without a number advance row_ as well; a row left uncounted would attach the later
    // amounts to the wrong rows.
    void noValue() override { ++row_; }
    void number(double value) override
    {
        // Rounded, not cut: 1.15 * 100.0 gives 114.99999999999999 in binary floating point, which
        // a plain cast would turn into 114 cents.
        const std::int64_t cents = std::llround(value * 100.0);
        total += cents;
        if (std::find(wanted_.begin(), wanted_.end(), cents) != wanted_.end())
            picked.push_back({row_, cents});
        ++row_;
    }
    void date(std::int32_t) override { ++row_; }
    void text(std::string_view) override { ++row_; }
    void otherText(const QString&) override { ++row_; }

    std::int64_t total = 0;
    std::vector<std::pair<int, std::int64_t>> picked; // row, cents

private:
    const std::vector<std::int64_t>& wanted_;
    int row_ = 0;
};

// The rows of a ledger whose amount is one of wanted, with their date and description; the cents
// of every row with an amount are added to total.
std::vector<LedgerRow> rowsOfLedger(const platform::RecordSet* rows, const char* date,
                                    const char* description, const char* amount,
                                    const std::vector<std::int64_t>& wanted, std::int64_t& total)
{
    std::vector<LedgerRow> read;
    // Without a ledger, or without its date or amount column, there are no rows and total stays as
    // it was. A missing description column only leaves the descriptions empty.
    if (!rows)
        return read;
    const int d = rows->fieldIndex(QLatin1String(date));
    const int t = rows->fieldIndex(QLatin1String(description));
    const int a = rows->fieldIndex(QLatin1String(amount));
    if (d < 0 || a < 0)
        return read;
    // Nothing to pick: the column's own count of cents is the sum a walk would make, when every
    // amount is whole cents.
    if (const auto counted = rows->numberTotal(a); wanted.empty() && counted && counted->exact()) {
        total += std::llround(counted->value() * 100.0);
        return read;
    }
    // The reader's own count can serve as the row index below only because this list names the
    // rows 0, 1, 2 and so on, with no gaps.
    std::vector<int> all(std::size_t(rows->recordCount()));
    std::iota(all.begin(), all.end(), 0);
    CentsReader reader(wanted);
    rows->readCells(a, all, reader);
    total += reader.total;
    for (const auto& [row, cents] : reader.picked) {
        // Date and description are fetched for the picked rows alone. A cell that holds no date
        // gives an invalid QDate: such a row still counts in the balance but cannot stand for a
        // date due.
        const QVariant day = rows->value(row, d);
        read.push_back({day.typeId() == QMetaType::QDate ? day.toDate() : QDate(),
                        t >= 0 ? rows->value(row, t).toString() : QString(), cents});
    }
    return read;
}

// The amounts of the plan's movements of an account in one ledger.
std::vector<std::int64_t> plannedCents(const QVector<RecurringMovement>& plan,
                                       const QString& accountFile, ledger::Ledger ledger)
{
    // An amount planned twice appears twice here, which does no harm: CentsReader only asks
    // whether the amount is present, so a row is picked once.
    std::vector<std::int64_t> cents;
    for (const RecurringMovement& m : plan)
        if (m.ledger == ledger && sameFile(m.accountFile, accountFile))
            cents.push_back(m.cents);
    return cents;
}

std::int64_t sum(const std::vector<LedgerRow>& rows)
{
    std::int64_t total = 0;
    for (const LedgerRow& r : rows)
        total += r.cents;
    return total;
}

} // namespace

std::int64_t AccountRows::balanceCents() const
{
    return sum(deposits) - sum(withdrawals) + leftOutCents;
}

AccountRows rowsOf(const platform::RecordSet* deposits, const platform::RecordSet* withdrawals,
                   const QVector<RecurringMovement>& plan, const QString& accountFile)
{
    AccountRows rows;
    std::int64_t depositsTotal = 0;
    std::int64_t withdrawalsTotal = 0;
    rows.deposits = rowsOfLedger(
        deposits, ledger::kDepositsDate, ledger::kDepositsDescription, ledger::kDepositsAmount,
        plannedCents(plan, accountFile, ledger::Ledger::Deposits), depositsTotal);
    rows.withdrawals = rowsOfLedger(withdrawals, ledger::kWithdrawalsDate,
                                    ledger::kWithdrawalsDescription, ledger::kWithdrawalsAmount,
                                    plannedCents(plan, accountFile, ledger::Ledger::Withdrawals),
                                    withdrawalsTotal);
    // Chosen so that balanceCents gives back the full totals. With deposits of 1850,00 and 20,00,
    // withdrawals of 650,00 and 30,00, and a plan holding 1850,00 and 650,00, this is 187000 -
    // 68000 - 185000 + 65000 = -1000, and the balance is 185000 - 65000 - 1000 = 119000 cents.
    rows.leftOutCents =
        depositsTotal - withdrawalsTotal - sum(rows.deposits) + sum(rows.withdrawals);
    return rows;
}

platform::Result<AccountRows> readAccountRows(const QString& programPath,
                                              const QVector<RecurringMovement>& plan,
                                              const QString& accountFile)
{
    // A file that fails the check is reported with the check's own error before either table is
    // read.
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(programPath); !check.ok())
        return check.error;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    auto read = platform::DataSource::readTogether(
        {{&deposits, programPath, QString::fromUtf8(ledger::kDepositsTable)},
         {&withdrawals, programPath, QString::fromUtf8(ledger::kWithdrawalsTable)}});
    if (!read)
        return read.error();
    // The rows hold their own dates and texts, so the result does not depend on the data sources,
    // which end with this function.
    return rowsOf(read.value()[0].recordset(), read.value()[1].recordset(), plan, accountFile);
}

std::vector<DueMovement> dueNotRegistered(const QVector<RecurringMovement>& plan,
                                          const QString& accountFile, const AccountRows& rows,
                                          const QDate& first, const QDate& last,
                                          const RecurringState& state)
{
    std::vector<DueMovement> due;
    for (const RecurringMovement& m : plan) {
        if (!sameFile(m.accountFile, accountFile))
            continue;
        const std::vector<LedgerRow>& ledger =
            m.ledger == ledger::Ledger::Deposits ? rows.deposits : rows.withdrawals;
        const platform::FoldedNeedle needle(m.description);
        // The rows that could stand for a date of this movement, each used once.
        std::vector<const LedgerRow*> candidates;
        // Pointers into rows, which stays unchanged throughout. Whether a row is near enough in
        // time is decided below, date by date.
        for (const LedgerRow& r : ledger)
            if (r.cents == m.cents && r.date.isValid() && needle.foundIn(r.description))
                candidates.push_back(&r);
        std::vector<bool> used(candidates.size(), false);
        // Dates shortly before first are walked too and can take their row, but the check on first
        // below keeps them out of the result.
        const QDate from = first.addDays(-kDaysAround);
        for (const QDate& date : datesDue(m, std::max(from, m.from), last)) {
            bool registered = false;
            for (std::size_t i = 0; i < candidates.size() && !registered; ++i) {
                // Near enough on either side: for a date due on 1 February a row of 27 January is
                // 5 days away and fits, one of 26 January is 6 days away and does not.
                if (used[i] || std::abs(candidates[i]->date.daysTo(date)) > kDaysAround)
                    continue;
                used[i] = true;
                registered = true;
            }
            // The skip is looked up after the matching, so a skipped date still takes a row that
            // fits it.
            if (!registered && date >= first && !state.isSkipped(m, date))
                due.push_back({m, date});
        }
    }
    // Stable, so movements due on the same day keep the order of the plan.
    std::stable_sort(due.begin(), due.end(),
                     [](const DueMovement& a, const DueMovement& b) { return a.date < b.date; });
    return due;
}

std::vector<MonthEndForecast>
foreseeBalance(const QVector<RecurringMovement>& plan,
               const std::vector<std::pair<QString, AccountRows>>& accounts, const QDate& today,
               const RecurringState& state)
{
    std::int64_t balance = 0;
    std::vector<DueMovement> due;
    // Counted from the first of the month, because adding months to a day such as the 31st would
    // be clipped to shorter months. For 15/01/2026 this is 01/02/2027 less a day, 31/01/2027: the
    // current month and twelve more.
    const QDate lastEnd = QDate(today.year(), today.month(), 1).addMonths(13).addDays(-1);
    for (const auto& [file, rows] : accounts) {
        balance += rows.balanceCents();
        // The earliest first date among this account's movements; an account without any keeps
        // lastEnd, and the matching then finds nothing for it.
        QDate earliest = lastEnd;
        for (const RecurringMovement& m : plan)
            if (sameFile(m.accountFile, file))
                earliest = std::min(earliest, m.from);
        // Up to the day seen every date due was registered or skipped: one missing from the
        // ledger then was taken out by the user, and is not foreseen again.
        if (state.seenUntil)
            earliest = std::max(earliest, std::min(lastEnd, state.seenUntil->addDays(1)));
        const auto pending = dueNotRegistered(plan, file, rows, earliest, lastEnd, state);
        due.insert(due.end(), pending.begin(), pending.end());
    }
    std::vector<MonthEndForecast> months;
    for (int k = 0; k < 13; ++k) {
        const QDate end = QDate(today.year(), today.month(), 1).addMonths(k + 1).addDays(-1);
        std::int64_t planned = 0;
        // Cumulative from the start, not month by month: a date already past and still missing
        // weighs on the first month end and on all the later ones. With 1000,00 in the accounts,
        // 650,00 to pay on 1 February and 1850,00 to receive on the 27th, the end of January shows
        // 1000,00 and the end of February 2200,00.
        for (const DueMovement& d : due)
            if (d.date <= end)
                planned += d.movement.ledger == ledger::Ledger::Deposits ? d.movement.cents
                                                                         : -d.movement.cents;
        months.push_back({end, balance + planned, planned});
    }
    return months;
}

} // namespace recurring
