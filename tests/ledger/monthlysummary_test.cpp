// The summary by month and by year against sums the file itself gives (SQLite's own grouping on
// the same rows), on rows with edge months: a leap day, a year change, a month without rows,
// dates far in the past, rows without a usable date, amounts without value.
#include "ledger/figure.h"
#include "ledger/ledgersum.h"
#include "ledger/monthlysummary.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <gtest/gtest.h>

namespace
{

// Sets up one account file with known rows, digests its two registers and checks the summaries
// made from the digest, for one year or for all years. The expected figures come from SQLite's
// sums over the same file in whole cents, from sumLedger, or from amounts worked out by hand. The
// path is the same in each test: SetUp fills the file, a test may change it, read() opens both
// tables and builds the digest, and summarize works on pointers to digests. A change to the file
// shows in a summary only after another read().
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kOtherFile = QStringLiteral("C:\\Quilvarasto\\51736.mdb");

// Comparing the printed form with two decimals ignores differences too small to reach the cents.
QString euro(ledger::Figure f)
{
    return platform::formatNumber(f, QStringLiteral("#,##0.00"));
}

// SQLite's sum of the cents, written as the summary writes euro.
QString euroOfCents(qint64 cents)
{
    // 277964 cents become 2779.64 and are printed as 2.779,64.
    return platform::formatNumber(double(cents) / 100.0, QStringLiteral("#,##0.00"));
}

class MonthlySummary : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // The year 0001 is a real date and counts as one, however unlikely. The text and the NULL
        // are the two rows without a usable date, 7.00 and 3.00, both deposits. Many expected
        // figures below depend on these amounts.
        drive.exec(kFile, QStringLiteral(R"sql(
            INSERT INTO versamenti VALUES ('2023-12-31', 'STIPENDIO DICEMBRE', 1500.10);
            INSERT INTO versamenti VALUES ('2024-01-01', 'REGALO', 50.25);
            INSERT INTO versamenti VALUES ('2024-02-29', 'BISESTILE', 29.29);
            INSERT INTO versamenti VALUES ('2024-04-30', 'STIPENDIO', 1500.10);
            INSERT INTO versamenti VALUES ('2024-12-31', 'TREDICESIMA', 1200.00);
            INSERT INTO versamenti VALUES ('2025-01-02', 'STIPENDIO', 1500.10);
            INSERT INTO versamenti VALUES ('0001-01-01', 'DATA SBAGLIATA', 10.00);
            INSERT INTO versamenti VALUES ('non è una data', 'TESTO', 7.00);
            INSERT INTO versamenti VALUES (NULL, 'SENZA DATA', 3.00);
            INSERT INTO prelievi VALUES ('2024-01-01', 'AFFITTO', 650.00);
            INSERT INTO prelievi VALUES ('2024-02-29', 'SPESA', 80.40);
            INSERT INTO prelievi VALUES ('2024-02-01', 'LUCE', 120.35);
            INSERT INTO prelievi VALUES ('2024-04-15', 'AFFITTO', 650.00);
            INSERT INTO prelievi VALUES ('2024-11-30', 'AUTO', 3200.00);
            INSERT INTO prelievi VALUES ('2023-12-31', 'CENONE', 99.99);
        )sql"));
    }

    // A failed ASSERT in here leaves this function but not the test that called it.
    void read()
    {
        // The sources are passed as pointers so that the loop sets up the fixture's own members,
        // not copies of them.
        for (auto [source, table] :
             {std::pair{&deposits, "versamenti"}, {&withdrawals, "prelievi"}}) {
            source->setDatabaseName(kFile);
            source->setRecordSource(QLatin1String(table));
            ASSERT_TRUE(source->refresh().ok());
        }
        auto made = ledger::digestLedgers(deposits.recordset(), withdrawals.recordset(),
                                          QStringLiteral("c/c 4827"));
        ASSERT_TRUE(made.ok()) << made.error().userMessage.toStdString();
        // Replaces the digest of an earlier read(), so a test can add rows and read again.
        digest = std::move(made.value());
    }

    // SQLite's sum of the cents of one ledger over the months (yyyy-mm) from first to last.
    static qint64 centsIn(const char* table, const QString& first, const QString& last)
    {
        const bool in = table == QLatin1String("versamenti");
        // total() gives 0 where sum() would give NULL, so a month without rows comes out as 0
        // cents. strftime gives NULL for a missing or unreadable date, and BETWEEN then drops the
        // row. Months written yyyy-mm sort as text in the order of time.
        const QString sql =
            QStringLiteral("SELECT CAST(round(total(%1) * 100) AS INTEGER) FROM %2 WHERE "
                           "strftime('%Y-%m', %3) BETWEEN '%4' AND '%5'")
                .arg(in ? "importovers" : "importoprel", QLatin1String(table),
                     in ? "datavers" : "dataprel", first, last);
        return testsupport::fileRows(kFile, sql).value(0).toLongLong();
    }

    testsupport::DriveRoot drive;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    ledger::AccountDigest digest;
};

TEST_F(MonthlySummary, EachMonthOfAYearMatchesTheFilesOwnSums)
{
    read();
    const ledger::Summary s = ledger::summarize({&digest}, 2024);
    ASSERT_EQ(s.lines.size(), 12u);
    // What the dated rows before 2024 leave: 1500.10 and 10.00 in, 99.99 out, so 1410.11. The
    // 10.00 of undated deposits is not part of it.
    EXPECT_EQ(euro(s.openingBalance), euroOfCents(1500'10 + 10'00 - 99'99));
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const ledger::SummaryLine& line = s.lines[std::size_t(month - 1)];
        // Padded to two digits, so February gives 2024-02 and matches what strftime writes.
        const QString ym = QStringLiteral("2024-%1").arg(month, 2, 10, QLatin1Char('0'));
        const qint64 in = centsIn("versamenti", ym, ym);
        const qint64 out = centsIn("prelievi", ym, ym);
        EXPECT_EQ(line.label, ledger::monthName(month));
        EXPECT_EQ(euro(line.deposits), euroOfCents(in));
        EXPECT_EQ(euro(line.withdrawals), euroOfCents(out));
        // The subtraction is done in whole cents, so the expected value has no rounding of its
        // own.
        EXPECT_EQ(euro(line.difference), euroOfCents(in - out));
        // Starting from 0000 takes in every earlier year, including 0001. For January this gives
        // 1410.11 + 50.25 - 650.00 = 810.36.
        const qint64 balance = centsIn("versamenti", QStringLiteral("0000"), ym) -
                               centsIn("prelievi", QStringLiteral("0000"), ym);
        EXPECT_EQ(euro(line.balance), euroOfCents(balance));
    }
    // March holds no row: nothing moves, the balance carries over.
    EXPECT_EQ(s.lines[2].rows, 0);
    EXPECT_EQ(euro(s.lines[2].balance), euro(s.lines[1].balance));
    // Rows of both registers are counted together: one deposit and two withdrawals.
    EXPECT_EQ(s.lines[1].rows, 3); // the leap day and the first of February
    // 50.25 + 29.29 + 1500.10 + 1200.00, the year's own deposits without the opening balance.
    EXPECT_EQ(euro(s.total.deposits), QStringLiteral("2.779,64"));
    EXPECT_EQ(euro(s.total.withdrawals), QStringLiteral("4.700,75"));
    EXPECT_EQ(euro(s.total.balance), euro(s.lines[11].balance));
    // A summary of one year still reports the undated rows, although its figures leave them out.
    EXPECT_EQ(s.undatedRows, 2);
}

// Over all the years the totals are the main window's: the same rows summed the same way, the
// rows without a date included as a line of their own.
TEST_F(MonthlySummary, AllYearsGiveTheMainWindowsTotalsAndOneLinePerYear)
{
    read();
    // No year means all of them, with one line per year in place of one per month.
    const ledger::Summary s = ledger::summarize({&digest}, std::nullopt);
    QStringList labels;
    for (const auto& line : s.lines)
        labels << line.label;
    EXPECT_EQ(labels, (QStringList{"0001", "2023", "2024", "2025", "Senza data"}));
    // The year 0001 comes back as the number 1, and undated rows add no year.
    EXPECT_EQ(ledger::yearsWithRows({&digest}), (std::vector<int>{1, 2023, 2024, 2025}));
    const auto in = ledger::sumLedger(deposits.recordset(), QStringLiteral("importovers"));
    const auto out = ledger::sumLedger(withdrawals.recordset(), QStringLiteral("importoprel"));
    // Undated rows included, the deposits come to 5799.84 and the withdrawals to 4800.74, which
    // leaves a balance of 999.10.
    EXPECT_EQ(euro(s.total.deposits), euro(in.value()));
    EXPECT_EQ(euro(s.total.withdrawals), euro(out.value()));
    EXPECT_EQ(euro(s.total.balance), euro(ledger::subtract(in.value(), out.value())));
    // The balance runs from line to line and the undated line comes last, so it must end on the
    // total.
    EXPECT_EQ(euro(s.lines.back().balance), euro(s.total.balance));
    EXPECT_EQ(s.lines.back().rows, 2);
    EXPECT_EQ(euro(s.lines.back().deposits), QStringLiteral("10,00"));
}

TEST_F(MonthlySummary, LargestWithdrawalsOfThePeriodLargestFirst)
{
    read();
    const ledger::Summary year = ledger::summarize({&digest}, 2024);
    // The order is 3200.00, 650.00, 650.00, 120.35, 80.40. Over all years the 99.99 of 2023 makes
    // a sixth.
    ASSERT_EQ(year.largest.size(), 5u);
    EXPECT_EQ(year.largest[0].description, QStringLiteral("AUTO"));
    EXPECT_EQ(year.largest[0].date, QDate(2024, 11, 30));
    EXPECT_EQ(year.largest[1].description, QStringLiteral("AFFITTO"));
    EXPECT_EQ(year.largest[1].date, QDate(2024, 1, 1)); // the earlier row first among equals
    EXPECT_EQ(year.largest[4].amount, 80.40);
    EXPECT_EQ(ledger::summarize({&digest}, std::nullopt).largest.size(), 6u);

    drive.exec(kFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 30) INSERT INTO prelievi SELECT "
                                     "'2024-06-01', 'RATA ' || i, i FROM n"));
    // The digest was built before the new rows were inserted, so it has to be made again.
    read();
    const ledger::Summary many = ledger::summarize({&digest}, 2024);
    ASSERT_EQ(many.largest.size(), std::size_t(ledger::kLargestWithdrawals));
    // The five earlier withdrawals are all above 30, so they come first; instalments 30, 29, 28,
    // 27 and 26 fill the remaining places up to the limit.
    EXPECT_EQ(many.largest.back().description, QStringLiteral("RATA 26"));
}

// An amount without value leaves its month's figure and every balance after it without value,
// as it leaves the main window's total; the months before keep theirs.
TEST_F(MonthlySummary, AnAmountWithoutValueSpreadsAsInTheTotals)
{
    drive.exec(kFile,
               QStringLiteral("INSERT INTO versamenti VALUES ('2024-06-10', 'VUOTO', NULL)"));
    read();
    const ledger::Summary s = ledger::summarize({&digest}, 2024);
    // Lines count from 0: 4 is May, the last month before the empty amount, 5 is June and 11 is
    // December.
    EXPECT_TRUE(s.lines[4].balance.has_value());
    EXPECT_FALSE(s.lines[5].deposits.has_value());
    // June has no withdrawals, which is a zero; the empty amount in the other register does not
    // touch it.
    EXPECT_TRUE(s.lines[5].withdrawals.has_value());
    EXPECT_FALSE(s.lines[5].balance.has_value());
    EXPECT_FALSE(s.lines[11].balance.has_value());
    EXPECT_FALSE(s.total.deposits.has_value());
    EXPECT_EQ(s.amountsWithoutValue, 1);
    // The count covers the period asked for, and the empty amount lies outside 2023.
    EXPECT_EQ(ledger::summarize({&digest}, 2023).amountsWithoutValue, 0);
}

TEST_F(MonthlySummary, EmptyLedgersAndAYearWithoutRowsGiveZeros)
{
    drive.exec(kFile, QStringLiteral("DELETE FROM versamenti; DELETE FROM prelievi;"));
    read();
    EXPECT_TRUE(ledger::yearsWithRows({&digest}).empty());
    const ledger::Summary year = ledger::summarize({&digest}, 2026);
    // A year without rows still has its twelve months, whereas the summary of all years below has
    // no lines when there are no rows.
    ASSERT_EQ(year.lines.size(), 12u);
    for (const auto& line : year.lines)
        EXPECT_EQ(euro(line.balance), QStringLiteral("0,00"));
    EXPECT_EQ(euro(year.total.deposits), QStringLiteral("0,00"));
    const ledger::Summary all = ledger::summarize({&digest}, std::nullopt);
    EXPECT_TRUE(all.lines.empty());
    EXPECT_EQ(euro(all.total.balance), QStringLiteral("0,00"));
    EXPECT_TRUE(all.largest.empty());
}

TEST_F(MonthlySummary, SeveralAccountsTogetherAddUpAndAFileThatCannotBeReadSaysWhy)
{
    drive.exec(kOtherFile,
               QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-20', 'B', 0.1);"
                              "INSERT INTO prelievi VALUES ('2024-01-21', 'C', 4000);"));
    read();
    // read() covers the first file alone; this call opens and digests the second one by its path.
    auto other = ledger::digestAccountFile(kOtherFile, QStringLiteral("c/c 51736 P-L"));
    ASSERT_TRUE(other.ok()) << other.error().userMessage.toStdString();
    const ledger::Summary both = ledger::summarize({&digest, &other.value()}, 2024);
    // 50.25 from the first account and 0.10 from the second.
    EXPECT_EQ(euro(both.lines[0].deposits), QStringLiteral("50,35"));
    EXPECT_EQ(euro(both.lines[0].withdrawals), QStringLiteral("4.650,00"));
    // The 4000 of the second account comes before the 3200 of the first. Each entry carries the
    // name given when its digest was made, which tells the accounts apart in the joint list.
    EXPECT_EQ(both.largest[0].account, QStringLiteral("c/c 51736 P-L"));
    EXPECT_EQ(both.largest[1].account, QStringLiteral("c/c 4827"));

    auto missing = ledger::digestAccountFile(QStringLiteral("C:\\Quilvarasto\\00000.mdb"),
                                             QStringLiteral("x"));
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().userMessage.isEmpty());
    // SQLite creates a missing file when it opens one for writing with its default flags, so a
    // failed read must also be shown to leave no new file.
    EXPECT_FALSE(QFile::exists(drive.file(QStringLiteral("Quilvarasto/00000.mdb"))));
}

} // namespace
