#pragma once

#include "ledger/accounttable.h"
#include "platform/core/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace setup
{

struct SetupOptions {
    // Fill the two visible accounts with sample movements, in account files created by this run.
    bool demo = false;
    // Ask for the password even when one is set.
    bool changePassword = false;
    // Recreate an account file that holds nothing at all (zero bytes, or a database without a
    // single table); any other unusable file is still left as it is.
    bool repair = false;
    // The accounts to keep, written as the data folder's account setting once the folder is
    // there (replacing the one there is); without them the accounts are those of the folder.
    std::optional<QVector<ledger::AccountEntry>> accounts = std::nullopt;
};

// What a set-up run did, one Italian line per piece, in the order done.
struct SetupReport {
    QStringList lines;
};

// Creates what is missing of the data folder (0700), the account files (ledger::accounts()) (empty
// versamenti and prelievi tables) and the report templates, each file 0600 and built aside, so that
// a kill at any instant leaves it absent or complete (see platform::NewFile); temporaries a killed
// run left are removed first. An existing file is never opened for writing, let alone replaced.
// With options.demo, each visible account file this run creates holds a few months of sample
// movements ending at today from the moment it appears.
//
// A present account file that is not a ledger is left as it is and named, with its cause, in
// the Error returned once every other piece is done; with options.repair a file that holds
// nothing at all is recreated instead. A failure to write stops the run at once; what was made
// before it stays. When given, done receives the lines of what was done, a failed run included.
platform::Result<SetupReport> prepareData(const SetupOptions& options, const QDate& today,
                                          SetupReport* done = nullptr);

// Writes the sample movements of one account into an account file: deposits and withdrawals over
// the four months ending at today. accountIndex picks the account's set of movements (0 or 1).
// Returns the number of rows written.
platform::Result<int> fillDemo(const QString& accountFile, int accountIndex, const QDate& today);

// Whether the run has to ask for the password: none is set yet, or a change was asked for.
bool needsPassword(const SetupOptions& options);

// Reads one line of a password: the text before the line end, with nothing trimmed but the line
// end ("\n" or "\r\n"). An Error at end of input before any character or line end.
platform::Result<QString> readPasswordLine(std::FILE* in);

// The shortest new password, in characters; the first-run dialog, the set-up and a password
// change all ask for it. A stored shorter one still opens the program.
inline constexpr int kMinPasswordLength = 8;

// Whether a new password may be stored, or an Error in Italian when it cannot be used (empty,
// shorter than kMinPasswordLength, or with a character the login box cannot take).
platform::Status checkNewPassword(const QString& password);

} // namespace setup
