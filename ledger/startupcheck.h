#pragma once

#include "platform/core/result.h"

namespace ledger
{

// Whether everything the program reads at start-up is in place: the data folder, the three account
// files, each account file the window can select a ledger it can read (ledger::checkLedgerFile),
// and a usable access password setting. The Error's message, in Italian, names every piece that is
// missing and how to set it up, and every account file that cannot be shown with what is wrong
// with it and what to do. Only looks: nothing is created or changed.
platform::Status checkStartup();

} // namespace ledger
