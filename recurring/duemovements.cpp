#include "recurring/duemovements.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/textfold.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "recurring/duedates.h"

#include <algorithm>
#include <cmath>

namespace recurring
{

namespace
{

bool sameFile(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::vector<LedgerRow> rowsOfLedger(const platform::RecordSet* rows, const char* date,
                                    const char* description, const char* amount)
{
    std::vector<LedgerRow> read;
    if (!rows)
        return read;
    const int d = rows->fieldIndex(QLatin1String(date));
    const int t = rows->fieldIndex(QLatin1String(description));
    const int a = rows->fieldIndex(QLatin1String(amount));
    if (d < 0 || a < 0)
        return read;
    read.reserve(std::size_t(rows->recordCount()));
    for (int row = 0; row < rows->recordCount(); ++row) {
        const QVariant value = rows->value(row, a);
        if (value.typeId() != QMetaType::Double)
            continue;
        const QVariant day = rows->value(row, d);
        read.push_back({day.typeId() == QMetaType::QDate ? day.toDate() : QDate(),
                        t >= 0 ? rows->value(row, t).toString() : QString(),
                        std::llround(value.toDouble() * 100.0)});
    }
    return read;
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
    return sum(deposits) - sum(withdrawals);
}

AccountRows rowsOf(const platform::RecordSet* deposits, const platform::RecordSet* withdrawals)
{
    return {rowsOfLedger(deposits, ledger::kDepositsDate, ledger::kDepositsDescription,
                         ledger::kDepositsAmount),
            rowsOfLedger(withdrawals, ledger::kWithdrawalsDate, ledger::kWithdrawalsDescription,
                         ledger::kWithdrawalsAmount)};
}

platform::Result<AccountRows> readAccountRows(const QString& programPath)
{
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(programPath); !check.ok())
        return check.error;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    auto read = platform::DataSource::readTogether(
        {{&deposits, programPath, QString::fromUtf8(ledger::kDepositsTable)},
         {&withdrawals, programPath, QString::fromUtf8(ledger::kWithdrawalsTable)}});
    if (!read)
        return read.error();
    return rowsOf(read.value()[0].recordset(), read.value()[1].recordset());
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
        for (const LedgerRow& r : ledger)
            if (r.cents == m.cents && r.date.isValid() && needle.foundIn(r.description))
                candidates.push_back(&r);
        std::vector<bool> used(candidates.size(), false);
        const QDate from = first.addDays(-kDaysAround);
        for (const QDate& date : datesDue(m, std::max(from, m.from), last)) {
            bool registered = false;
            for (std::size_t i = 0; i < candidates.size() && !registered; ++i) {
                if (used[i] || std::abs(candidates[i]->date.daysTo(date)) > kDaysAround)
                    continue;
                used[i] = true;
                registered = true;
            }
            if (!registered && date >= first && !state.isSkipped(m, date))
                due.push_back({m, date});
        }
    }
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
    const QDate lastEnd = QDate(today.year(), today.month(), 1).addMonths(13).addDays(-1);
    for (const auto& [file, rows] : accounts) {
        balance += rows.balanceCents();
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
        for (const DueMovement& d : due)
            if (d.date <= end)
                planned += d.movement.ledger == ledger::Ledger::Deposits ? d.movement.cents
                                                                         : -d.movement.cents;
        months.push_back({end, balance + planned, planned});
    }
    return months;
}

} // namespace recurring
