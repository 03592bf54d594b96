/*
 * Builds the monthly digest of an account from its two ledgers, either from record sets already in
 * memory or from an account file read for the purpose. The file route checks the file, reads both
 * tables in one call and then joins the in-memory route, so both give their figures through the
 * same fold.
 */
#include "ledger/monthlysummary.h"

#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "ledgerfold_p.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"

namespace ledger
{

void Flows::add(const Flows& other)
{
    deposits.add(other.deposits);
    withdrawals.add(other.withdrawals);
    rows += other.rows;
    amountsWithoutValue += other.amountsWithoutValue;
}

platform::Result<AccountDigest> digestLedgers(const platform::RecordSet* deposits,
                                              const platform::RecordSet* withdrawals,
                                              const QString& account)
{
    // Both ledgers must pass before either is folded: the folds below dereference the pointers,
    // and a failure in the second ledger returns no half-filled digest.
    const auto depositFields = fold::fieldsOf(deposits, true);
    if (!depositFields)
        return depositFields.error();
    const auto withdrawalFields = fold::fieldsOf(withdrawals, false);
    if (!withdrawalFields)
        return withdrawalFields.error();
    AccountDigest digest;
    digest.account = account;
    fold::foldLedger(*deposits, depositFields.value(), true, digest);
    fold::foldLedger(*withdrawals, withdrawalFields.value(), false, digest);
    return digest;
}

platform::Result<AccountDigest> digestAccountFile(const QString& programPath,
                                                  const QString& account)
{
    if (const platform::DatabaseCheck check = checkLedgerFile(programPath); !check.ok())
        return check.error;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    // The order of this list fixes the indexes used below: 0 is deposits, 1 withdrawals.
    auto read = platform::DataSource::readTogether(
        {{&deposits, programPath, QString::fromUtf8(kDepositsTable)},
         {&withdrawals, programPath, QString::fromUtf8(kWithdrawalsTable)}});
    if (!read)
        return read.error();
    return digestLedgers(read.value()[0].recordset(), read.value()[1].recordset(), account);
}

QString monthName(int month)
{
    // Only the first letter is raised, "gennaio" to "Gennaio". A month outside 1 to 12 has no name
    // in QLocale and gives an empty string.
    const QString name = platform::locale().standaloneMonthName(month, QLocale::LongFormat);
    return name.left(1).toUpper() + name.mid(1);
}

} // namespace ledger
