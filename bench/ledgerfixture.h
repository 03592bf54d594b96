#pragma once

#include "platform/core/result.h"

#include <QString>

namespace bench
{

// Writes a new account file at a program path with rowsPerLedger rows in each ledger: dates
// spread over the years, descriptions of 8 to 30 characters, amounts with cents. One transaction
// and one prepared insert per ledger, so a million rows take a second or two. The folder must
// exist; an existing file is refused.
platform::Status createLedgerFile(const QString& programPath, int rowsPerLedger);

// The program path of an account file with rowsPerLedger rows per ledger, made at first use in
// a temporary drive C that lives until the process ends.
QString ledgerFile(int rowsPerLedger);

} // namespace bench
