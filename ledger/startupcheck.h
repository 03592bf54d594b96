#pragma once

#include "ledger/accounttable.h"
#include "platform/core/result.h"

#include <QStringList>

namespace ledger
{

// Whether everything the program reads at start-up is in place: the data folder, the account
// files, each account file the window can select a ledger it can read (ledger::checkLedgerFile),
// and a usable access password setting. The Error's message, in Italian, names every piece that is
// missing and how to set it up, and every account file that cannot be shown with what is wrong
// with it and what to do. Only looks: nothing is created or changed.
//
// With the user's own accounts (an account setting), an account file that is missing is no
// failure while the file of one shown account is there: that account starts, and the window
// names the files that are missing.
platform::Status checkStartup();

// The program paths of the accounts' files that are not there, in the accounts' order.
QStringList missingAccountFiles(const QVector<AccountEntry>& accounts);

} // namespace ledger
