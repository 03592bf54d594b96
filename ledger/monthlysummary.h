#pragma once

#include "ledger/compensatedsum.h"
#include "ledger/figure.h"
#include "platform/core/result.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{
class RecordSet;
}

namespace ledger
{

// How many of the largest withdrawals a summary names.
inline constexpr int kLargestWithdrawals = 10;

// The deposits and withdrawals of a span of time (a month, a year, rows without a date), summed
// as the totals are, with the number of rows and of amounts without value among them.
struct Flows {
    CompensatedSum deposits;
    CompensatedSum withdrawals;
    int rows = 0;
    int amountsWithoutValue = 0;

    void add(const Flows& other);
};

struct Withdrawal {
    QDate date; // invalid for a row without a usable date
    QString description;
    double amount = 0;
    QString account; // the account's caption, for a summary of several accounts
};

// The ledgers of one account folded by month, in one pass over each ledger's rows as the record
// set holds them in memory; nothing of the rows is kept but the largest withdrawals of each year.
// A row whose date is missing or is not a date (a text another program stored) counts among the
// undated rows; every real date counts in its month, 01/01/0001 as much as any other.
struct AccountDigest {
    QString account;
    std::map<int, Flows> months; // by monthKey()
    Flows undated;
    // By year, the largest withdrawals of that year, largest first, at most kLargestWithdrawals;
    // key kUndatedYear for the rows without a date.
    std::map<int, std::vector<Withdrawal>> largest;

    static constexpr int kUndatedYear = -1'000'000;
    static int monthKey(int year, int month) { return year * 12 + (month - 1); }
};

// Digests the two ledgers of an account as their data sources hold them. Reads the record sets
// only (not their cursors: the grids' current rows stay). Fails with an Italian message when a
// record set is missing or lacks a date or amount field.
platform::Result<AccountDigest> digestLedgers(const platform::RecordSet* deposits,
                                              const platform::RecordSet* withdrawals,
                                              const QString& account);

// The digest of the account in view kept from one call to the next, so a summary open beside the
// ledgers follows an edit without walking them again: while each record set is the one folded
// last and tells the rows it had rewritten or added since (RecordSet::editsSince), only those rows'
// months change. Anything else (another record set, rows deleted, an undo, a ledger whose amounts
// are not all whole cents, a large withdrawal changed) folds that ledger again, so the digest is
// always the one digestLedgers gives, figure for figure.
class DigestKeeper
{
public:
    DigestKeeper();
    ~DigestKeeper();
    DigestKeeper(const DigestKeeper&) = delete;
    DigestKeeper& operator=(const DigestKeeper&) = delete;

    platform::Result<AccountDigest> digest(const platform::RecordSet* deposits,
                                           const platform::RecordSet* withdrawals,
                                           const QString& account);
    // Lets go of what is kept; the next digest folds both ledgers.
    void forget();

    struct Kept;

private:
    std::array<std::unique_ptr<Kept>, 2> kept_; // deposits, withdrawals
};

// The same for an account file not in view (a program path): both ledgers are read into memory
// for the pass and let go; the file is only read. Fails as the window's account selection would.
platform::Result<AccountDigest> digestAccountFile(const QString& programPath,
                                                  const QString& account);

// One line of a summary: a month of a year, or a year of all years, or the rows without a date.
struct SummaryLine {
    QString label; // "Gennaio", "2024", "Senza data"
    int year = 0;
    int month = 0; // 1 to 12; 0 for a line of a whole year or of the undated rows
    Figure deposits;
    Figure withdrawals;
    Figure difference;
    Figure balance; // at the end of the line's span, carried over from every earlier row
    int rows = 0;
};

struct Summary {
    std::optional<int> year; // nothing: all the years
    // The balance carried into the period: every dated row before it. 0 for all the years.
    Figure openingBalance = 0.0;
    std::vector<SummaryLine> lines; // a year: its twelve months; all years: each year holding rows
    SummaryLine total;              // the period's sums; its balance is the closing one
    std::vector<Withdrawal> largest;
    // Rows of the accounts without a usable date: in all the years they are a line of their own
    // (and in the totals, which then equal the main window's); a year leaves them out.
    int undatedRows = 0;
    int amountsWithoutValue = 0; // in the period

    // The year of an AccountDigest::monthKey.
    static int yearOfKey(int key);
};

// The years that hold at least one dated row, ascending.
std::vector<int> yearsWithRows(const std::vector<const AccountDigest*>& accounts);

// The summary of a year (or of all the years) over one or more accounts together.
Summary summarize(const std::vector<const AccountDigest*>& accounts, std::optional<int> year);

// A month's name as the summary writes it: "Gennaio".
QString monthName(int month);

} // namespace ledger
