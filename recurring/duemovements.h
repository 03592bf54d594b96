#pragma once

#include "platform/core/result.h"
#include "recurring/recurringplan.h"
#include "recurring/recurringstate.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform
{
class RecordSet;
}

namespace recurring
{

// A row of a ledger as the matching of movements due reads it.
struct LedgerRow {
    QDate date;
    QString description;
    std::int64_t cents = 0;
};

// The rows of an account that can stand for a movement of the plan, and its balance.
struct AccountRows {
    std::vector<LedgerRow> deposits;
    std::vector<LedgerRow> withdrawals;
    // Deposits less withdrawals of the rows with an amount that were left out.
    std::int64_t leftOutCents = 0;
    // Deposits less withdrawals over every row with an amount, as the window's balance.
    std::int64_t balanceCents() const;
};

// The rows of an account as the window's record sets hold them, or as its file holds them (a
// program path; only read), that could stand for a date due of the plan's movements of that
// account (its file's name, "04827.mdb"): those whose amount is that of one of them in the same
// ledger. The others count only in the balance: a ledger of a million rows gives a few rows, in
// one walk of its amounts.
AccountRows rowsOf(const platform::RecordSet* deposits, const platform::RecordSet* withdrawals,
                   const QVector<RecurringMovement>& plan, const QString& accountFile);
platform::Result<AccountRows> readAccountRows(const QString& programPath,
                                              const QVector<RecurringMovement>& plan,
                                              const QString& accountFile);

// A movement of the plan due on a date and not yet in its ledger.
struct DueMovement {
    RecurringMovement movement;
    QDate date;
};

// How near a ledger's row must be to a date due to stand for it.
inline constexpr int kDaysAround = 5;

// The dates due within [first, last] of the plan's movements of one account (its file's name,
// "04827.mdb") that its ledgers do not hold, in date order: a date due counts as registered when
// its ledger holds a row of the same amount within kDaysAround days of it whose description holds
// the plan's description (case and accents aside, as "Cerca" finds), each row standing for one
// date only. Dates skipped in state are left out.
std::vector<DueMovement> dueNotRegistered(const QVector<RecurringMovement>& plan,
                                          const QString& accountFile, const AccountRows& rows,
                                          const QDate& first, const QDate& last,
                                          const RecurringState& state);

// The balance foreseen at the end of a month: the account's balance with every movement of the
// plan due up to that day and not yet registered, from the day after the state's day seen (or,
// without one, from each movement's first date).
struct MonthEndForecast {
    QDate monthEnd;
    std::int64_t balanceCents = 0;
    std::int64_t plannedCents = 0; // of the movements due not registered, up to that day
};

// The end of today's month and of each of the next twelve months, for the accounts whose rows
// are given (by file name).
std::vector<MonthEndForecast>
foreseeBalance(const QVector<RecurringMovement>& plan,
               const std::vector<std::pair<QString, AccountRows>>& accounts, const QDate& today,
               const RecurringState& state);

} // namespace recurring
