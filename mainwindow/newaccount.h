#pragma once

#include "ledger/accounttable.h"
#include "platform/core/result.h"

#include <QString>
#include <QVector>

namespace mainwindow
{

// An account about to be added, once its number and caption have been checked against the
// accounts there are.
struct NewAccount {
    ledger::AccountEntry entry;
    // A ledger file of that name is already in the data folder: the account would take it as it
    // is, once the user agrees; Italian, what the file holds.
    bool fileThere = false;
    QString fileHolds;
};

// Checks a new account: its number (1 to 5 digits, not 0, not one an account has), its caption
// (as the account setting wants it) and the file it would have ("<number>.mdb" in the data
// folder), which may be there only as a ledger. The Error says, in Italian, what to change.
platform::Result<NewAccount> checkNewAccount(const QVector<ledger::AccountEntry>& accounts,
                                             const QString& number, const QString& caption);

// Adds a checked account at the end of accounts: its file (made as the set-up makes one, unless
// it is there), its two report templates where missing, then the account setting in one write.
// A kill at any step leaves no part of a file and the setting as it was, or the new setting; an
// existing file is never written. On success accounts holds the new list.
platform::Status addNewAccount(QVector<ledger::AccountEntry>& accounts, const NewAccount& account);

} // namespace mainwindow
