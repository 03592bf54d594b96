#pragma once

#include "platform/core/result.h"

#include <QString>

namespace bench
{

// How the rows' dates follow one another: spread over the years at random, or rising with the
// rows over the same years, as in a ledger entered day by day.
enum class LedgerDates { Spread, InOrder };

// Writes a new account file at a program path with rowsPerLedger rows in each ledger: dates
// over thirty years, descriptions of 8 to 30 characters, amounts with cents. One transaction
// and one prepared insert per ledger, so a million rows take a second or two. The folder must
// exist; an existing file is refused.
platform::Status createLedgerFile(const QString& programPath, int rowsPerLedger,
                                  LedgerDates dates = LedgerDates::Spread);

// The program path of an account file with rowsPerLedger rows per ledger, made at first use in
// a temporary drive C that lives until the process ends.
QString ledgerFile(int rowsPerLedger, LedgerDates dates = LedgerDates::Spread);

} // namespace bench
