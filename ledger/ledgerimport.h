#pragma once

#include "ledger/schema.h"
#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform
{
class SqliteConnection;
class SqliteStatement;
} // namespace platform

namespace ledger
{

class LedgerKeys;

// One row read from an import file, ready for a ledger.
struct ImportRow {
    std::int64_t line = 0;
    // The ledger an imported row goes to: the first of the tables given to LedgerImport::open for
    // deposits, the second for withdrawals.
    Ledger ledger = Ledger::Deposits;
    QByteArray isoDate;                // yyyy-mm-dd; empty: no date
    QByteArray description;            // UTF-8
    std::optional<std::int64_t> cents; // none: an empty amount
};

struct ImportCounts {
    std::int64_t added = 0;      // rows new to their ledger (written only when applied)
    std::int64_t duplicates = 0; // rows the ledger already has: same date, description, amount
};

// The bulk insert of an import, in one transaction held from open to finish, so the duplicate
// rule sees the ledger as it was before the import and a failure anywhere leaves the file
// untouched. Each row is compared with the rows its ledger held (read once, at its first row:
// ledgerkeys_p.h) as it is added; an import to be applied writes it straight in. Rows that are
// not written (no apply), or that are shown one by one, wait in a temporary table (on disk, not
// in memory) until finish shows them in the file's order.
class LedgerImport
{
public:
    static platform::Result<std::unique_ptr<LedgerImport>>
    open(const QString& accountFile, const QStringList& tables, bool apply);
    ~LedgerImport();
    LedgerImport(const LedgerImport&) = delete;
    LedgerImport& operator=(const LedgerImport&) = delete;

    // Called with each row that is new to its ledger, in the order found.
    void setShown(std::function<void(const ImportRow&)> shown) { shown_ = std::move(shown); }

    platform::Status add(const ImportRow& row);
    // The rows one after the other, as add does, their lookups in the ledger's keys asked for
    // together first.
    platform::Status add(std::span<const ImportRow> rows);

    // Marks the duplicates and, with apply, writes the new rows in the order of the file and
    // commits; without apply rolls everything back.
    platform::Result<ImportCounts> finish(bool apply);

private:
    struct Table;
    LedgerImport();
    // The ledger's keys, read before the first row written into it (none for an empty ledger).
    platform::Result<LedgerKeys*> keysOf(Table& ledger);
    // Whether the ledger held a row equal to row before the import began.
    platform::Result<bool> isHeld(Table& ledger, const ImportRow& row);
    platform::Status stage(const ImportRow& row, bool duplicate);
    // The waiting rows that are new, row by row, to the shown callback (and written only with
    // apply); the counts added to *counts.
    platform::Status walkNew(bool apply, ImportCounts* counts);

    std::unique_ptr<platform::SqliteConnection> connection_;
    // Declared after the connection, so destroyed before it.
    std::vector<std::unique_ptr<Table>> ledgers_;
    std::unique_ptr<platform::SqliteStatement> staging_;
    std::function<void(const ImportRow&)> shown_;
    QString failed_;
    bool apply_ = false;
    bool staged_ = false;
};

} // namespace ledger
