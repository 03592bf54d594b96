// gestione-cc-dati ricorrenti: the plan with each next date, the dates due up to a day that the
// ledger does not hold yet (past ones included), the balance foreseen; a mistake of the plan
// named by its line, here and by check.

#include "platform/core/programpath.h"
#include "recurring/recurringplan.h"
#include "support/driveroot.h"
#include "toolrun.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{

// Runs the data tool in-process against a small drive of accounts built afresh for each test, and
// reads the expected dates and sums from its output. The fixture first fills one ledger, then
// writes a two-row plan; a test may overwrite that plan before calling runTool. The clock is
// passed in as this fixed moment, so what is past, due or next never depends on the day the tests
// run.
const QDateTime kNow(QDate(2026, 3, 15), QTime(12, 0));

class RecurringCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The accounts come first: the inserts below need the database and its two tables. They
        // leave 1000 - 650 = 350, with January's rent paid two days after its due date.
        drive.createAccounts();
        drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), QStringLiteral(R"sql(
            INSERT INTO versamenti VALUES ('2026-01-02', 'SALDO INIZIALE', 1000);
            INSERT INTO prelievi VALUES ('2026-01-03', 'Bonifico affitto gennaio', 650);
        )sql"));
        writePlan("04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n"
                  "51736.mdb | prelievi | IMPOSTA DI BOLLO | 8,55 | trimestrale 31 | dal "
                  "31/03/2026\n");
    }
    void writePlan(const QByteArray& text)
    {
        // Truncate lets a test replace the fixture's plan whole. The file closes when the function
        // returns, so the text is on disk before the tool reads it.
        QFile file(platform::hostPath(recurring::planFile()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    testsupport::DriveRoot drive;
};

// Rows keep the plan's order, not date order: 01/04 stands before 31/03. The next date is counted
// from kNow, so the unregistered February and March rents do not hold it back.
TEST_F(RecurringCommand, ListsThePlanWithEachNextDate)
{
    const auto run = testsupport::runTool({QStringLiteral("ricorrenti")}, kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("01/04/2026 04827.mdb")))
        << run.out.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("31/03/2026 51736.mdb")))
        << run.out.toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("trimestrale 31")));
}

// January is missing because the payment of 03/01 covers the date 01/01. The last day is included,
// though 01/04 lies after kNow, and the other account's row stays out.
TEST_F(RecurringCommand, UntilADayListsTheDatesDueNotYetInTheLedger)
{
    const auto run = testsupport::runTool({QStringLiteral("ricorrenti"), QStringLiteral("04827"),
                                           QStringLiteral("--fino"), QStringLiteral("01/04/2026")},
                                          kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("01/02/2026 04827 prelievi AFFITTO 650,00\n"
                                      "01/03/2026 04827 prelievi AFFITTO 650,00\n"
                                      "01/04/2026 04827 prelievi AFFITTO 650,00\n"));
}

TEST_F(RecurringCommand, ForeseesTheBalanceAtTheNextMonthEnds)
{
    const auto run = testsupport::runTool(
        {QStringLiteral("ricorrenti"), QStringLiteral("04827"), QStringLiteral("--previsione")},
        kNow);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 14);
    // 350 now, February and March not yet registered.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("31/03/2026"))) << run.out.toStdString();
    // 350 - 2 x 650 = -950 at the end of March; April's rent brings it to -1600.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("-950,00"))) << run.out.toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("-1.600,00"))) << run.out.toStdString();
}

TEST_F(RecurringCommand, AMistakeOfThePlanIsNamedByItsLineHereAndByCheck)
{
    // The first row is valid, so the number 2 shows that lines are counted from the top of the
    // file.
    writePlan("04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n"
              "04827.mdb | prelievi | AFFITTO | 650,00 | ogni tanto | dal 01/01/2026\n");
    const auto run = testsupport::runTool({QStringLiteral("ricorrenti")}, kNow);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("riga 2:"))) << run.err.toStdString();
    const auto check = testsupport::runTool({QStringLiteral("check")}, kNow);
    EXPECT_NE(check.status, 0);
    // The check reports the mistake on its normal output and adds the file's name, while the
    // command above writes it on the error output.
    EXPECT_TRUE(check.out.contains(QStringLiteral("ricorrenti.txt, riga 2:")))
        << check.out.toStdString();
}

} // namespace
