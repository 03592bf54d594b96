// The totals walk over a real record set: the sum, amounts without value, the cursor it leaves.
#include "ledger/ledgersum.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>

namespace
{

class LedgerSum : public testing::Test
{
protected:
    void SetUp() override { drive.createAccounts(); }

    platform::RecordSet* deposits(const QString& insertSql)
    {
        if (!insertSql.isEmpty())
            drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), insertSql);
        source.setDatabaseName(QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
        source.setRecordSource(QStringLiteral("versamenti"));
        EXPECT_TRUE(source.refresh().ok());
        return source.recordset();
    }

    testsupport::DriveRoot drive;
    platform::DataSource source;
};

// Adding 0.10 a thousand and five hundred times one by one gives 149.999999999996, whose lire
// (290440.49999) round a lira short of the 290.441 that 150 euro are.
TEST_F(LedgerSum, ManyCentsAddUpToTheirTrueSum)
{
    auto* rs = deposits(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO versamenti SELECT '2002-03-01', 'X', 0.1 FROM n"));
    const auto total = ledger::sumLedger(rs, QStringLiteral("importovers"));
    ASSERT_TRUE(total.ok());
    ASSERT_TRUE(total.value().has_value());
    EXPECT_EQ(*total.value(), 150.0);
    EXPECT_EQ(platform::formatNumber(1936.27 * *total.value(), QStringLiteral("#,##0")),
              QStringLiteral("290.441"));
    EXPECT_TRUE(rs->eof());
}

TEST_F(LedgerSum, AnAmountWithoutValueLeavesTheTotalWithoutValueAndTheWalkGoesToTheEnd)
{
    auto* rs = deposits(QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-01', 'A', 5);"
                                       "INSERT INTO versamenti VALUES ('2002-03-02', 'B', NULL);"
                                       "INSERT INTO versamenti VALUES ('2002-03-03', 'C', 7);"));
    const auto total = ledger::sumLedger(rs, QStringLiteral("importovers"));
    ASSERT_TRUE(total.ok());
    EXPECT_FALSE(total.value().has_value());
    EXPECT_TRUE(rs->eof());
}

TEST_F(LedgerSum, EmptyLedgerIsZeroAndAMissingFieldIsAnError)
{
    auto* rs = deposits(QString());
    const auto empty = ledger::sumLedger(rs, QStringLiteral("importovers"));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value(), ledger::Figure(0.0));
    const auto missing = ledger::sumLedger(rs, QStringLiteral("importoprel"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().userMessage.contains(QStringLiteral("importoprel")));
    EXPECT_FALSE(ledger::sumLedger(nullptr, QStringLiteral("importovers")).ok());
}

} // namespace
