#pragma once

#include "ledger/schema.h"
#include "platform/core/result.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform
{
class SqliteConnection;
}

namespace statements
{

// A movement as the duplicate rule compares it: its ledger, day, cents as the ledger holds them
// and the folded description (foldedtext.h).
struct MovementKey {
    ledger::Ledger ledger = ledger::Ledger::Deposits;
    std::int64_t day = 0; // Julian day
    std::int64_t cents = 0;
    std::u32string text;
    bool operator==(const MovementKey&) const = default;
};

struct MovementKeyHash {
    size_t operator()(const MovementKey& key) const;
};

// How many rows of the ledgers equal each key asked for: the keys a statement holds, each
// given with 0 before the walk.
using KeyCounts = std::unordered_map<MovementKey, std::int64_t, MovementKeyHash>;

// What a walk of both ledgers of an account found.
struct LedgersRead {
    std::int64_t balanceCents = 0;     // deposits - withdrawals, every row with an amount
    std::int64_t balanceUpToCents = 0; // the same of the rows dated up to the day asked for
    // Every row's rowid, date, description and amount, in both ledgers: equal only while the
    // ledgers are unchanged.
    std::uint64_t digest = 0;
};

// Walks both ledgers of an open account file (the fields of ledger/schema.h), in one read of the
// caller's transaction: the balance, the balance up to upTo (every dated row when upTo is
// invalid), the digest, and into counts how many rows equal each of its keys. A row equals a key
// when its date is the key's day written as ISO text, its amount rounded to cents the key's and
// its description folds to the key's text.
platform::Result<LedgersRead> readAccountLedgers(platform::SqliteConnection& connection,
                                                 const QDate& upTo, KeyCounts* counts,
                                                 const QString& failed);

} // namespace statements
