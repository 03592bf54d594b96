#pragma once

#include "ledger/schema.h"
#include "platform/core/result.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace statements
{

// An open table from 64-bit hashes to 32-bit values, in one array: the lookups of a ledger's walk
// are most of a plan's time, and each stays within a cache line or two.
class HashSlots
{
public:
    void reserve(std::size_t count);
    // The value held for a hash, or nullptr.
    const std::uint32_t* find(std::uint64_t hash) const;
    // The value held for a hash, made 0 where none was (*made then true).
    std::uint32_t& insert(std::uint64_t hash, bool* made);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t value = 0;
        bool used = false;
    };
    // The hashes given are not mixed well enough in any one part of their bits for the place:
    // they are mixed again (splitmix64's finish).
    std::size_t home(std::uint64_t hash) const
    {
        hash ^= hash >> 30;
        hash *= 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 27;
        hash *= 0x94D049BB133111EBull;
        hash ^= hash >> 31;
        return std::size_t(hash) & (slots_.size() - 1);
    }
    void grow(std::size_t capacity);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The movements of a statement as the duplicate rule compares them: by ledger, day, cents as the
// ledger holds them and description folded as "Cerca" folds it (platform/core/foldedtext.h).
// Movements of one key share a group, and each group counts the ledger rows of its key. A key is
// found by a hash of all four and then compared whole, so two keys of one hash stay apart.
class MovementGroups
{
public:
    // Room for so many keys, so that adding them moves nothing.
    void reserve(std::size_t keys);
    // The group of a movement's key, a new one for a key not seen yet.
    std::uint32_t add(ledger::Ledger ledger, std::int64_t day, std::int64_t cents,
                      QByteArrayView utf8Text);
    // Counts a ledger row in the group of its key, if any movement has that key; folded is the
    // caller's buffer. Safe beside other calls of countRow on other threads (never beside add).
    void countRow(ledger::Ledger ledger, std::int64_t day, std::int64_t cents,
                  QByteArrayView utf8Text, std::string& folded);
    // The ledger rows counted in a group.
    std::int64_t held(std::uint32_t group) const { return groups_[group].held; }
    void take(std::uint32_t group) { --groups_[group].held; }

private:
    struct Group {
        ledger::Ledger ledger;
        std::int64_t day;
        std::int64_t cents;
        std::size_t textStart;
        std::size_t textLength;
        std::uint32_t nextOfHash; // another group of the same hash, plus one; 0: none
        std::int64_t held = 0;
    };
    // The group of the key (folded its text) in the chain of one hash from its first group.
    std::optional<std::uint32_t> inChain(std::uint32_t first, ledger::Ledger ledger,
                                         std::int64_t day, std::int64_t cents,
                                         std::string_view folded) const;
    std::uint64_t hashOf(ledger::Ledger ledger, std::int64_t day, std::int64_t cents) const;

    std::vector<Group> groups_;
    std::string texts_;  // every group's folded text (UTF-8), one after another
    std::string folded_; // add's
    HashSlots firstOfHash_;
    // A bit for the ledger, day and cents of every key, by their hash: a ledger row whose bit is
    // clear is passed over without its text being folded (one that is set may still match no
    // key, and is then found in no group).
    std::vector<std::uint64_t> dayAmountBits_;
    std::size_t dayAmountMask_ = 0;
};

// a + b in cents, held at the ends of the range rather than overflowing: no ledger of the
// program's amounts comes near them, but a file another program wrote may.
inline std::int64_t saturatingSum(std::int64_t a, std::int64_t b)
{
    std::int64_t total = 0;
    if (!__builtin_add_overflow(a, b, &total))
        return total;
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t saturatingDifference(std::int64_t a, std::int64_t b)
{
    std::int64_t total = 0;
    if (!__builtin_sub_overflow(a, b, &total))
        return total;
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

// A text as UTF-8, in a buffer kept from one text to the next (the view is into it): most
// descriptions are ASCII, and those are copied without an allocation of their own.
QByteArrayView utf8Of(const QString& text, QByteArray& buffer);

// The Julian day of an ISO date text (yyyy-mm-dd) as QDate gives it, 0 for any other text.
std::int64_t isoDay(QByteArrayView text);

// What a walk of both ledgers of an account found.
struct LedgersRead {
    std::int64_t balanceCents = 0;     // deposits - withdrawals, every row with an amount
    std::int64_t balanceUpToCents = 0; // the same of the rows dated up to the day asked for
    // Every row's rowid, date, description and amount, in both ledgers: equal only while the
    // ledgers are unchanged.
    std::uint64_t digest = 0;
};

// What is done with one ledger's walk: prepare runs on a thread of its own as the walk starts
// (the plan groups that ledger's movements there), and groups then counts the rows equal to its
// keys (the rows walked meanwhile held until it is done).
struct LedgerWork {
    MovementGroups* groups = nullptr;
    std::function<void()> prepare;
};

// Walks both ledgers of an account file (the fields of ledger/schema.h) at once, each on a
// read-only connection and a thread of its own, in one read transaction each: the balance, the
// balance up to upTo (dated rows only), the digest, and into each ledger's groups the rows whose
// date is a key's day written as ISO text, whose amount rounds to the key's cents and whose
// description folds to the key's text. The two reads may see the file at two moments when
// another program writes it between them: the digest then matches no later read, and the import
// refuses the plan.
platform::Result<LedgersRead> readAccountLedgers(const QString& accountFile, const QDate& upTo,
                                                 const LedgerWork& deposits,
                                                 const LedgerWork& withdrawals,
                                                 const QString& failed);

} // namespace statements
