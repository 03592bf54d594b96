// The rows of an account the matching of movements due takes: only those whose amount is that of
// a movement of the plan in the same ledger, from the file and from record sets alike, while the
// balance still counts every row with an amount, and what is due comes out as from every row.

#include "ledger/schema.h"
#include "platform/data/datasource.h"
#include "recurring/duemovements.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>

namespace
{

using recurring::AccountRows;
using recurring::RecurringMovement;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

RecurringMovement movement(ledger::Ledger ledger, const char* text, std::int64_t cents, int day)
{
    RecurringMovement m;
    m.accountFile = QStringLiteral("04827.mdb");
    m.ledger = ledger;
    m.description = QString::fromUtf8(text);
    m.cents = cents;
    m.day = day;
    m.from = QDate(2026, 1, day);
    return m;
}

QStringList described(const std::vector<recurring::LedgerRow>& rows)
{
    QStringList lines;
    for (const recurring::LedgerRow& r : rows)
        lines << r.date.toString(Qt::ISODate) + QLatin1Char('|') + r.description +
                     QLatin1Char('|') + QString::number(r.cents);
    return lines;
}

class AccountRowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // Rent and salary at the plan's amounts, and around them rows of other amounts, a row
        // without an amount and one whose amount another program stored as text.
        drive.exec(kFile, QStringLiteral(
                              "INSERT INTO prelievi VALUES ('2026-01-01', 'AFFITTO', 650),"
                              " ('2026-01-03', 'SPESA', 42.1), ('2026-02-02', 'Affitto feb', 650),"
                              " ('2026-02-05', 'AFFITTO', 650.01), ('2026-02-06', 'VUOTO', NULL),"
                              " ('2026-02-07', 'TESTO', 'dodici');"
                              "INSERT INTO versamenti VALUES ('2026-01-27', 'STIPENDIO', 1850),"
                              " ('2026-01-28', 'REGALO', 100), ('2026-02-27', 'PREMIO', 650)"));
    }

    const QVector<RecurringMovement> plan{
        movement(ledger::Ledger::Withdrawals, "AFFITTO", 65000, 1),
        movement(ledger::Ledger::Deposits, "STIPENDIO", 185000, 27),
        // Of another account: its amount picks nothing here.
        [] {
            RecurringMovement m = movement(ledger::Ledger::Withdrawals, "BOLLO", 4210, 1);
            m.accountFile = QStringLiteral("51736.mdb");
            return m;
        }()};
    testsupport::DriveRoot drive;
};

TEST_F(AccountRowsTest, FromTheFileAndFromRecordSetsKeepThePlannedAmountsAndTheWholeBalance)
{
    auto fromFile = recurring::readAccountRows(kFile, plan, QStringLiteral("04827.mdb"));
    ASSERT_TRUE(fromFile.ok()) << fromFile.error().detail.toStdString();

    platform::DataSource deposits;
    platform::DataSource withdrawals;
    auto read = platform::DataSource::readTogether(
        {{&deposits, kFile, QString::fromUtf8(ledger::kDepositsTable)},
         {&withdrawals, kFile, QString::fromUtf8(ledger::kWithdrawalsTable)}});
    ASSERT_TRUE(read.ok());
    const AccountRows fromMemory =
        recurring::rowsOf(read.value()[0].recordset(), read.value()[1].recordset(), plan,
                          QStringLiteral("04827.MDB"));

    for (const AccountRows* rows :
         {static_cast<const AccountRows*>(&fromFile.value()), &fromMemory}) {
        EXPECT_EQ(described(rows->withdrawals),
                  (QStringList{"2026-01-01|AFFITTO|65000", "2026-02-02|Affitto feb|65000"}));
        // The deposit of 650 is not the rent: the rent is a withdrawal.
        EXPECT_EQ(described(rows->deposits), QStringList{"2026-01-27|STIPENDIO|185000"});
        EXPECT_EQ(rows->balanceCents(), 185000 + 10000 + 65000 - (65000 + 4210 + 65000 + 65001));
    }

    // What is due is what every row would give: February's rent paid on the 2nd, January's
    // salary paid, February's not.
    const auto due = recurring::dueNotRegistered(plan, QStringLiteral("04827.mdb"), fromMemory,
                                                 QDate(2026, 1, 1), QDate(2026, 2, 28), {});
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].movement.description, QStringLiteral("STIPENDIO"));
    EXPECT_EQ(due[0].date, QDate(2026, 2, 27));
}

TEST_F(AccountRowsTest, WithoutAMovementOfTheAccountOnlyTheBalanceIsKept)
{
    const std::int64_t wholeCents = 185000 + 10000 + 65000 - (65000 + 4210 + 65000 + 65001);
    auto rows = recurring::readAccountRows(kFile, {}, QStringLiteral("04827.mdb"));
    ASSERT_TRUE(rows.ok());
    EXPECT_TRUE(rows.value().deposits.empty());
    EXPECT_TRUE(rows.value().withdrawals.empty());
    EXPECT_EQ(rows.value().balanceCents(), wholeCents);
    // An amount that is not whole cents counts as each row's cents, rounded, as before.
    drive.exec(kFile, QStringLiteral("INSERT INTO prelievi VALUES ('2026-03-01', 'MEZZO', 0.125)"));
    rows = recurring::readAccountRows(kFile, {}, QStringLiteral("04827.mdb"));
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows.value().balanceCents(), wholeCents - 13);
}

} // namespace
