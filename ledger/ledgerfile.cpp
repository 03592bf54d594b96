/*
 * Names the two ledger tables with their date, description and amount fields, in that order, and
 * hands the list to the platform's database check, whose verdict is returned as it comes.
 */
#include "ledger/ledgerfile.h"

#include "ledger/schema.h"

namespace ledger
{

const QList<platform::RequiredTable>& ledgerTables()
{
    // Built at the first call and kept for the program's life, so the reference returned stays
    // valid.
    static const QList<platform::RequiredTable> kLedgers{
        {QString::fromUtf8(kDepositsTable),
         {QString::fromUtf8(kDepositsDate), QString::fromUtf8(kDepositsDescription),
          QString::fromUtf8(kDepositsAmount)}},
        {QString::fromUtf8(kWithdrawalsTable),
         {QString::fromUtf8(kWithdrawalsDate), QString::fromUtf8(kWithdrawalsDescription),
          QString::fromUtf8(kWithdrawalsAmount)}},
    };
    return kLedgers;
}

platform::DatabaseCheck checkLedgerFile(const QString& programPath)
{
    return platform::checkDatabaseFile(programPath, ledgerTables());
}

} // namespace ledger
