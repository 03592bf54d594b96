// The digest kept between edits against the digest of a whole fold of the same rows, after each
// kind of change a window makes: a row rewritten, moved to another month, added, deleted, taken
// back, many edits, a re-read, an amount that is not whole cents, a large withdrawal.
#include "ledger/monthlysummary.h"
#include "platform/data/datasource.h"
#include "platform/data/recordchange.h"
#include "support/driveroot.h"
#include "support/ledgeredits.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs one parameterised test over a table of edits, comparing a DigestKeeper that lives through
// the edit with digestLedgers, which folds the rows from scratch. The fixture fills an account
// file, reads both tables into data sources and lends the edit what it may touch through Ledgers.
// The test takes both digests once before the edit, so the keeper already holds a state when the
// rows change, then compares them again as text. The fold is the reference, so both calls must get
// the same record sets and account name.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// Every figure of a digest, so two digests compare as one text that says where they part.
std::string describe(const ledger::AccountDigest& digest)
{
    // Seventeen significant digits tell any two different doubles apart, so a sum that drifted in
    // its last bit gives different text. A missing figure prints as "none" and cannot pass for 0.
    const auto figure = [](ledger::Figure f) {
        return f ? QString::number(*f, 'g', 17) : QStringLiteral("none");
    };
    const auto flows = [&](const ledger::Flows& f) {
        return QStringLiteral("in %1 out %2 rows %3 novalue %4")
            .arg(figure(f.deposits.value()), figure(f.withdrawals.value()))
            .arg(f.rows)
            .arg(f.amountsWithoutValue);
    };
    QStringList lines;
    for (const auto& [key, f] : digest.months)
        lines << QStringLiteral("%1: %2").arg(key).arg(flows(f));
    lines << QStringLiteral("undated: %1").arg(flows(digest.undated));
    for (const auto& [year, kept] : digest.largest) {
        for (const ledger::Withdrawal& w : kept)
            lines << QStringLiteral("largest %1: %2 %3 %4 %5")
                         .arg(year)
                         .arg(w.date.toString(Qt::ISODate), w.description, figure(w.amount),
                              w.account);
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// What an edit may touch. The drive and the keeper are borrowed from the fixture, which sets both
// pointers in SetUp before an edit runs.
struct Ledgers {
    const testsupport::DriveRoot* drive = nullptr;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    std::vector<platform::RecordChange> changes; // of the withdrawals, for an undo
    ledger::DigestKeeper* keeper = nullptr;
    // The summary looking at the rows halfway through the edits.
    void look()
    {
        // The digest itself is dropped. The call is there so that later edits meet a keeper that
        // has already answered for the earlier ones.
        EXPECT_TRUE(
            keeper
                ->digest(deposits.recordset(), withdrawals.recordset(), QStringLiteral("c/c 4827"))
                .ok());
    }
};

using EditCase = testsupport::LedgerEdit<Ledgers>;
using testsupport::ledgerRow;
using testsupport::rewriteRow;

class DigestKeeperFollows : public testing::TestWithParam<EditCase>
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        ledgers.drive = &drive;
        ledgers.keeper = &keeper;
        // The deposits include a leap day, a month's last day, a year's last day, a date that is
        // only text and a NULL date. The order of the rows matters: edits address them by position
        // from zero, so deposit 1 is BISESTILE and withdrawal 3 is AUTO.
        drive.exec(kFile, QStringLiteral(R"sql(
            INSERT INTO versamenti VALUES ('2023-12-31', 'STIPENDIO DICEMBRE', 1500.10);
            INSERT INTO versamenti VALUES ('2024-02-29', 'BISESTILE', 29.29);
            INSERT INTO versamenti VALUES ('2024-04-30', 'STIPENDIO', 1500.10);
            INSERT INTO versamenti VALUES ('2025-01-02', 'STIPENDIO', 1500.10);
            INSERT INTO versamenti VALUES ('non è una data', 'TESTO', 7.00);
            INSERT INTO versamenti VALUES (NULL, 'SENZA DATA', 3.00);
            INSERT INTO prelievi VALUES ('2024-01-01', 'AFFITTO', 650.00);
            INSERT INTO prelievi VALUES ('2024-02-29', 'SPESA', 80.40);
            INSERT INTO prelievi VALUES ('2024-04-15', 'AFFITTO', 650.00);
            INSERT INTO prelievi VALUES ('2024-11-30', 'AUTO', 3200.00);
        )sql"));
        // Enough withdrawals in 2024 that the largest ten leave some out.
        for (int i = 0; i < 14; ++i)
            drive.exec(kFile, QStringLiteral("INSERT INTO prelievi VALUES ('2024-03-%1', "
                                             "'CAFFE %2', %3)")
                                  .arg(i + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i)
                                  .arg(1.5 + i));
        testsupport::readLedgers(kFile, ledgers.deposits, ledgers.withdrawals);
        // Set after the first read, so the list holds only changes made later and its last element
        // is the latest edit.
        ledgers.withdrawals.setChangeListener(
            [this](platform::RecordChange&& change) { ledgers.changes.push_back(change); });
    }

    std::string kept()
    {
        auto made = keeper.digest(ledgers.deposits.recordset(), ledgers.withdrawals.recordset(),
                                  QStringLiteral("c/c 4827"));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failed
        // digest is recorded here and then compares as empty text.
        EXPECT_TRUE(made.ok());
        return made ? describe(made.value()) : std::string();
    }
    std::string folded()
    {
        auto made =
            ledger::digestLedgers(ledgers.deposits.recordset(), ledgers.withdrawals.recordset(),
                                  QStringLiteral("c/c 4827"));
        EXPECT_TRUE(made.ok());
        return made ? describe(made.value()) : std::string();
    }

    testsupport::DriveRoot drive;
    Ledgers ledgers;
    ledger::DigestKeeper keeper;
};

TEST_P(DigestKeeperFollows, TheEditAsAWholeFoldGivesIt)
{
    // This first call also gives the keeper its state. Without it the keeper's first digest would
    // come after the edit, and following an edit would not be tested.
    ASSERT_EQ(kept(), folded());
    const std::string before = folded();
    GetParam().edit(ledgers);
    const std::string after = folded();
    // An edit that left the digest alone would pass even with a keeper that ignored edits, so each
    // case has to change some figure.
    EXPECT_NE(after, before) << "the edit changed nothing the digest shows";
    EXPECT_EQ(kept(), after);
    // And again with nothing changed since.
    EXPECT_EQ(kept(), after);
}

// The ten largest withdrawals of 2024 start as 3200, 650, 650, 80.40 and 14.5 down to 9.5.
// Withdrawal 4 is CAFFE 0 at 1.5: raised to 2.5 it stays outside, raised to 5000 it comes in and
// pushes 9.5 out.
const EditCase kEdits[] = {
    {"AnAmountRewritten",
     [](Ledgers& l) { rewriteRow(l.deposits, 1, ledgerRow("2024-02-29", "BISESTILE", 30.30)); }},
    {"AnAmountMadeWithoutValue",
     [](Ledgers& l) {
         rewriteRow(l.deposits, 1, ledgerRow("2024-02-29", "BISESTILE", QVariant()));
     }},
    {"ADateMovedToAnotherMonth",
     [](Ledgers& l) { rewriteRow(l.withdrawals, 1, ledgerRow("2024-05-02", "SPESA", 80.40)); }},
    {"AMonthLeftWithoutRows",
     [](Ledgers& l) { rewriteRow(l.deposits, 3, ledgerRow("2024-05-02", "STIPENDIO", 1500.10)); }},
    {"ADateTakenAway",
     [](Ledgers& l) { rewriteRow(l.deposits, 2, ledgerRow(nullptr, "STIPENDIO", 1500.10)); }},
    {"RowsAdded",
     [](Ledgers& l) {
         // A month no row had before, a withdrawal below the ten largest, and a row with neither
         // date nor amount. A failed ASSERT leaves only this lambda; the test body goes on.
         ASSERT_TRUE(
             l.deposits.recordset()->addRecord(ledgerRow("2026-07-01", "NUOVO", 10.0)).ok());
         ASSERT_TRUE(
             l.withdrawals.recordset()->addRecord(ledgerRow("2024-03-20", "POCO", 0.5)).ok());
         ASSERT_TRUE(
             l.deposits.recordset()->addRecord(ledgerRow(nullptr, "SENZA", QVariant())).ok());
     }},
    {"ASmallWithdrawalLeftOutOfTheLargest",
     [](Ledgers& l) { rewriteRow(l.withdrawals, 4, ledgerRow("2024-03-01", "CAFFE 0", 2.5)); }},
    {"ALargeWithdrawalGrown",
     [](Ledgers& l) { rewriteRow(l.withdrawals, 4, ledgerRow("2024-03-01", "CAFFE 0", 5000.0)); }},
    {"AKeptWithdrawalRenamed",
     [](Ledgers& l) {
         // Date and amount stay the same, so only the lines of the largest withdrawals can show
         // this edit.
         rewriteRow(l.withdrawals, 3, ledgerRow("2024-11-30", "AUTOMOBILE", 3200.0));
     }},
    {"AnAmountNotWholeCents",
     [](Ledgers& l) { rewriteRow(l.deposits, 1, ledgerRow("2024-02-29", "BISESTILE", 0.125)); }},
    {"ARowDeleted", [](Ledgers& l) { ASSERT_TRUE(l.deposits.recordset()->deleteRecord(0).ok()); }},
    {"AnEditTakenBack",
     [](Ledgers& l) {
         rewriteRow(l.withdrawals, 0, ledgerRow("2024-01-01", "AFFITTO", 700.0));
         rewriteRow(l.withdrawals, 1, ledgerRow("2024-02-29", "SPESA", 90.0));
         // Takes back the latest change only: SPESA returns from 90 to 80.40 while AFFITTO stays
         // at 700, so the digest still differs from the one before.
         ASSERT_TRUE(l.withdrawals.recordset()
                         ->applyChange(l.changes.back(), platform::ChangeDirection::Undo)
                         .ok());
     }},
    {"ManyEdits",
     [](Ledgers& l) {
         // No digest is asked for in between, so the keeper meets all hundred edits at once. The
         // last one leaves 29.29 + 99 = 128.29.
         for (int i = 0; i < 100; ++i)
             rewriteRow(l.deposits, 1, ledgerRow("2024-02-29", "BISESTILE", 29.29 + i));
     }},
    {"EditsBeforeAndAfterANewOrder",
     [](Ledgers& l) {
         rewriteRow(l.deposits, 1, ledgerRow("2024-02-29", "BISESTILE", 30.30));
         rewriteRow(l.deposits, 2, ledgerRow("2024-04-30", "STIPENDIO", 1600.10));
         l.look();
         // The rows put in order in memory go over to a new record set.
         l.deposits.setRecordSource(
             QStringLiteral("SELECT * FROM versamenti ORDER BY causalevers"));
         ASSERT_TRUE(l.deposits.refresh().ok());
         // Positions now follow the description: BISESTILE has moved from 1 to 0, and SENZA DATA
         // from 5 to 1. The next rewrite therefore gives an undated row a date in May.
         rewriteRow(l.deposits, 0, ledgerRow("2024-02-29", "BISESTILE", 31.31));
         rewriteRow(l.deposits, 1, ledgerRow("2024-05-02", "CAMBIATO", 10.0));
     }},
    {"ReadAgainAfterAnotherProgramWrote",
     [](Ledgers& l) {
         // Written straight to the file, not through the data source, so only the refresh brings
         // it into the rows. Row 1 is the first deposit, going from 1500.10 to 1.0.
         l.drive->exec(kFile,
                       QStringLiteral("UPDATE versamenti SET importovers = 1.0 WHERE rowid = 1"));
         ASSERT_TRUE(l.deposits.refresh().ok());
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, DigestKeeperFollows, testing::ValuesIn(kEdits),
                         testsupport::LedgerEditName());

} // namespace
