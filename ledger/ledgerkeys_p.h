#pragma once

#include "platform/core/result.h"
#include "platform/data/sqliteconnection.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace ledger
{

struct ImportRow;

// The rows a ledger holds, as the duplicate rule of an import sees them: an imported row is a
// duplicate when the ledger already has a row l with
//   d = l.date AND c = l.description AND
//   ((a IS NULL AND l.amount IS NULL) OR round(a * 100) = round(l.amount * 100))
// where d is the row's ISO date (a row without one equals nothing), c its description compared
// as a text column compares (CAST AS TEXT), and a its amount as written (cents / 100.0); both
// texts byte by byte, whatever collation the ledger's fields declare.
//
// One walk of the ledger keeps each row as a hash of that key and its rowid (about 24 bytes a
// row, none of its text); a row whose hash matches is then checked by that very comparison, in
// SQLite, on the ledger row found by its rowid. The keys are those of the ledger when read: rows
// written after (by the import itself) are not compared with.
class LedgerKeys
{
public:
    static platform::Result<std::unique_ptr<LedgerKeys>>
    read(platform::SqliteConnection& connection, const QString& table, const QStringList& fields,
         const QString& failed);

    // Whether the ledger held a row equal to row when read.
    platform::Result<bool> holds(const ImportRow& row);
    // Asks the memory for the slot of row's key ahead of its holds(row): the slots of a large
    // ledger are far larger than the caches, and each lookup would otherwise wait for its own.
    void expect(const ImportRow& row) const;

    struct Key;

private:
    struct Slot {
        std::uint32_t index = 0; // into rowids_, plus one; 0: empty
        std::uint32_t tag = 0;   // the high half of the hash, to pass other rows unchecked
    };
    LedgerKeys() = default;
    platform::Status walk(platform::SqliteStatement& rows);
    void place(std::uint64_t hash, std::int64_t rowid);
    platform::Result<bool> sameRow(std::int64_t rowid, const ImportRow& row);
    std::uint64_t hashOfRow(const ImportRow& row) const;

    QString failed_;
    // A ledger whose description field has no text affinity converts texts before comparing:
    // its keys leave the description out, and the check decides.
    bool textKeys_ = true;
    std::vector<std::int64_t> rowids_;
    std::vector<std::uint64_t> hashes_; // while the slots are built
    std::vector<Slot> slots_;
    std::uint64_t mask_ = 0;
    platform::SqliteStatement check_;
};

} // namespace ledger
