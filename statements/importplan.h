#pragma once

#include "ledger/schema.h"
#include "platform/core/result.h"
#include "statements/movement.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform
{
class SqliteConnection;
}

namespace statements
{

// Where the movements of a statement go.
enum class ImportTarget {
    ByFile,      // the file's own marks (OFX, CAMT, debit/credit columns, a ledger column); a file
                 // without them is refused, naming --ledger
    ByDefault,   // ByFile where the file marks them, else by the sign (as Auto)
    Deposits,    // every movement into the deposits, as read (a ledger column still decides)
    Withdrawals, // every movement into the withdrawals
    Auto,        // by the sign: a debit into the withdrawals, its sign dropped
};

enum class MovementState {
    ToAdd,        // "da aggiungere"
    AlreadyThere, // "già presente": the ledger holds it (ledger, date, amount, folded text)
    LeftOut,      // "escluso", with the reason
};

struct PlannedMovement {
    SourcePlace place;
    ledger::Ledger ledger = ledger::Ledger::Deposits;
    QDate date;
    std::int64_t cents = 0; // as the ledger will hold it
    QString description;
    MovementState state = MovementState::ToAdd;
    QString reason; // for LeftOut
};

struct LedgerPlan {
    std::int64_t toAdd = 0;
    std::int64_t toAddCents = 0;
    std::int64_t alreadyThere = 0;
};

// A statement against an account's ledgers: what each movement becomes, what is added to each
// ledger and the balance after; the statement's own closing balance beside the account's at that
// date after the import. "Già presente" counts one for one: a file holding n equal movements where
// the ledger holds k of them adds n - k.
struct ImportPlan {
    // As read (problems refuse the whole import), but for its movements, which are all in
    // movements below.
    StatementRead read;
    QVector<PlannedMovement> movements; // file order, the left-out ones included
    LedgerPlan deposits;
    LedgerPlan withdrawals;
    std::int64_t balanceBeforeCents = 0;
    std::int64_t balanceAfterCents = 0;
    // With read.closingBalance: the account's balance at its date (every movement up to that day
    // once the import is done) and the difference stated - account.
    std::optional<std::int64_t> accountBalanceAtClosing;
    std::optional<std::int64_t> closingDifference;
    // The difference is the one found at this account's last imported statement: the two agree
    // but for an opening balance never recorded.
    bool sameDifferenceAsLast = false;
    // The ledgers as the plan read them (every row's rowid, date, description and amount):
    // applyImport refuses a file whose ledgers no longer give it.
    std::uint64_t ledgersDigest = 0;

    bool refused() const { return !read.problems.isEmpty(); }
    std::int64_t toAdd() const { return deposits.toAdd + withdrawals.toAdd; }
};

// The plan of a statement read against the account file as it is now (read-only: nothing is
// written, and a file that is not a ledger is refused untouched). An Error for the account file,
// or for a target the file cannot serve (ByFile on a file without its own marks).
platform::Result<ImportPlan> planImport(const QString& accountFile, StatementRead read,
                                        ImportTarget target);

// Writes the plan's movements ToAdd in one transaction, committed only once a checked backup copy
// of the account as it was is kept; refuses (an Error, nothing written) a refused plan, a file
// that changed since the plan (other rows), or a file that is not a ledger. Remembers the closing
// difference for the next statement. now names the copy.
platform::Result<std::int64_t> applyImport(const QString& accountFile, const ImportPlan& plan,
                                           const QDateTime& now);

// A row applyImport wrote: its ledger and rowid, in file order.
struct WrittenRow {
    ledger::Ledger ledger = ledger::Ledger::Deposits;
    std::int64_t rowid = 0;
};

// The same through a connection already open on the account file (the window's own, outside
// any transaction of its own, its program path the account file's, a ledger as the window
// checked it at its opening): one transaction on it, the same copy and refusals. written, when
// given, receives the rows written once committed, so that the caller can make them one step of
// its history.
platform::Result<std::int64_t> applyImport(platform::SqliteConnection& connection,
                                           const ImportPlan& plan, const QDateTime& now,
                                           std::vector<WrittenRow>* written = nullptr);

} // namespace statements
