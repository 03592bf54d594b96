// The summary by category kept between edits against a whole fold of the same rows, after each
// kind of change a window makes: an amount rewritten, a description that moves a row to another
// category, a date moved across a year, rows added, a row deleted, an edit taken back, the rules
// changed, a re-read, an amount that is not whole cents. Each is looked at over every year, over
// one year with a category's movements kept, and over another year with the uncategorised kept.
#include "categories/categorykeeper.h"
#include "platform/data/datasource.h"
#include "platform/data/recordchange.h"
#include "platform/data/recordset.h"
#include "support/driveroot.h"
#include "support/ledgeredits.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using categories::CategoryKeeper;
using categories::CategoryRule;
using categories::RuleLedger;

// Both ways of summarising are given this file and caption, because the movements that describe()
// prints carry the account and its file; a different value on one side would fail every scope that
// keeps movements.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kCaption = QStringLiteral("c/c 4827");

// The order matters: a scope names its category by number, counted by first appearance. Here Casa
// is 0, Salute 1, Entrate 2 and Banca 3, and 4, one past the last, is the uncategorised. FARMACIA
// is the one deductible rule. Adding or moving a rule means changing the numbers in kScopes too.
const QVector<CategoryRule> kRules{
    {QStringLiteral("AFFITTO"), RuleLedger::Withdrawals, QStringLiteral("Casa"), false},
    {QStringLiteral("FARMACIA"), RuleLedger::Withdrawals, QStringLiteral("Salute"), true},
    {QStringLiteral("STIPENDIO"), RuleLedger::Deposits, QStringLiteral("Entrate"), false},
    {QStringLiteral("BOLLO"), RuleLedger::Both, QStringLiteral("Banca"), false},
};

// The scopes each edit is looked at in: every year; 2024 with "Salute" kept; 2025 with
// "Senza categoria" kept.
const CategoryKeeper::Scope kScopes[] = {{std::nullopt, std::nullopt}, {2024, 1}, {2025, 4}};

// A missing figure prints as "none" and not as 0, so a sum without any value and a sum of zero do
// not compare equal.
QString figure(ledger::Figure f)
{
    // Seventeen significant digits tell any two different doubles apart: 0.3 prints as
    // 0.29999999999999999 and 0.1 + 0.2 as 0.30000000000000004. A difference in the last bit
    // therefore fails the comparison.
    return f ? QString::number(*f, 'g', 17) : QStringLiteral("none");
}

// Every figure of a summary, so two summaries compare as one text that says where they part.
std::string describe(const categories::CategorySummary& s)
{
    QStringList lines;
    for (const categories::CategoryFigures& f : s.figures()) {
        QStringList months;
        for (std::size_t m = 0; m < 12; ++m)
            months << figure(f.depositsByMonth[m].value()) + QLatin1Char('/') +
                          figure(f.withdrawalsByMonth[m].value());
        lines << QStringLiteral("%1: in %2 out %3 n %4 months %5")
                     .arg(f.category, figure(f.deposits.value()), figure(f.withdrawals.value()))
                     .arg(f.movements)
                     .arg(months.join(QLatin1Char(' ')));
    }
    for (const categories::RuleFigures& r : s.ruleFigures())
        lines << QStringLiteral("rule: n %1 amount %2")
                     .arg(r.movements)
                     .arg(figure(r.amount.value()));
    for (const categories::UncategorisedText& t : s.uncategorised(100))
        lines << QStringLiteral("uncategorised: %1 %2").arg(t.description).arg(t.movements);
    // Both lists are printed in their own order, so movements that are the same but stand in a
    // different order count as a difference.
    for (const auto& list : {s.movements(), s.deductible()})
        for (const categories::CategoryMovement& m : list)
            lines << QStringLiteral("movement: %1 %2 %3 %4 %5 %6 %7")
                         .arg(m.date.toString(Qt::ISODate), m.description, figure(m.amount))
                         .arg(int(m.ledger))
                         .arg(m.category, m.account, m.accountFile);
    QStringList years;
    for (const int year : s.years())
        years << QString::number(year);
    // The opening year is asked for a fixed day, not for today, so the text does not depend on
    // when the test runs.
    lines << QStringLiteral("years %1, opening %2")
                 .arg(years.join(QLatin1Char(' ')))
                 .arg(s.openingYear(QDate(2025, 6, 1)));
    return lines.join(QLatin1Char('\n')).toStdString();
}

// What an edit can reach: it receives this struct by reference and changes the recordsets, the
// rules or the file under them. The keepers are left out, so an edit can only make them catch up
// through look.
struct Ledgers {
    const testsupport::DriveRoot* drive = nullptr;
    platform::DataSource deposits;
    platform::DataSource withdrawals;
    std::vector<platform::RecordChange> changes; // of the withdrawals, for an undo
    QVector<CategoryRule> rules = kRules;
    // Called between two edits, it brings the keepers up to date with the first, so the second is
    // followed from there and not together with it.
    std::function<void()> look; // the windows looking at the rows halfway through the edits
};

using EditCase = testsupport::LedgerEdit<Ledgers>;
using testsupport::ledgerRow;
using testsupport::rewriteRow;

// Holds one set of rows and two ways to summarise them: kept() asks keepers that live as long as
// the test, folded() starts from nothing at each call. The second is the measure for the first.
class CategoryKeeperFollows : public testing::TestWithParam<EditCase>
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        ledgers.drive = &drive;
        // The texts are dropped here; the call is made for its effect on the keepers, and for the
        // check in kept() that each summary succeeds.
        ledgers.look = [this] { kept(); };
        // Edits name rows by position from 0, in this order, so new rows belong at the end. Among
        // the withdrawals 1 and 2 are identical twins, 3 is the stamp duty and 5 the first
        // pizzeria. The odd rows are there on purpose: a date that is text, a NULL date, a NULL
        // amount, a number as description, and one description in two spellings.
        drive.exec(kFile, QStringLiteral(R"sql(
            INSERT INTO versamenti VALUES ('2024-01-27', 'ACCREDITO STIPENDIO', 1500.10);
            INSERT INTO versamenti VALUES ('2024-12-31', 'STIPENDIO DICEMBRE', 1500.10);
            INSERT INTO versamenti VALUES ('2025-01-27', 'STIPENDIO', 1600.00);
            INSERT INTO versamenti VALUES ('2025-02-03', 'BONIFICO DA MARIO', 40.00);
            INSERT INTO versamenti VALUES ('non è una data', 'TESTO', 7.00);
            INSERT INTO versamenti VALUES (NULL, 'SENZA DATA', 3.00);
            INSERT INTO prelievi VALUES ('2024-01-05', 'AFFITTO GENNAIO', 650.00);
            INSERT INTO prelievi VALUES ('2024-03-10', 'FARMACIA CENTRALE', 23.50);
            INSERT INTO prelievi VALUES ('2024-03-10', 'FARMACIA CENTRALE', 23.50);
            INSERT INTO prelievi VALUES ('2024-06-30', 'IMPOSTA DI BOLLO', 34.20);
            INSERT INTO prelievi VALUES ('2025-01-05', 'AFFITTO GENNAIO', 660.00);
            INSERT INTO prelievi VALUES ('2025-02-14', 'PIZZERIA DA MARIO', 40.00);
            INSERT INTO prelievi VALUES ('2025-02-15', 'PIZZERIA  da mario', 35.00);
            INSERT INTO prelievi VALUES ('2025-03-01', 'SUPERMERCATO', NULL);
            INSERT INTO prelievi VALUES ('2025-04-01', 12.5, 12.50);
        )sql"));
        // Read only after the inserts, so that the recordsets start with all these rows and none
        // of them arrives as a change.
        testsupport::readLedgers(kFile, ledgers.deposits, ledgers.withdrawals);
        // Set after the first read, so changes holds what the edits do. An edit can then take back
        // the latest one with changes.back().
        ledgers.withdrawals.setChangeListener(
            [this](platform::RecordChange&& change) { ledgers.changes.push_back(change); });
    }

    std::vector<std::string> kept()
    {
        std::vector<std::string> said;
        for (std::size_t i = 0; i < std::size(kScopes); ++i) {
            // Keeper i is asked for scope i at every call, so it is never made to switch year or
            // category. The rules go in afresh each time, which is how a changed rule reaches it.
            auto made = keepers[i].summary(ledgers.rules, kScopes[i], ledgers.deposits.recordset(),
                                           ledgers.withdrawals.recordset(), kCaption, kFile);
            EXPECT_TRUE(made.ok());
            // A failed summary becomes an empty text: the comparison then fails and the test goes
            // on, where reading the value of a failed result would not be possible.
            said.push_back(made ? describe(*made.value()) : std::string());
        }
        return said;
    }
    std::vector<std::string> folded()
    {
        std::vector<std::string> said;
        for (const CategoryKeeper::Scope& scope : kScopes) {
            // A new summary for each scope, made from the rules as they are now, so nothing from
            // before the edit can survive in it.
            categories::CategorySummary summary(ledgers.rules, scope.year, scope.collect);
            // addLedgers() is given only the recordsets and the caption, so the file that the
            // movements name has to be set separately.
            summary.setAccountFile(kFile);
            EXPECT_TRUE(summary
                            .addLedgers(ledgers.deposits.recordset(),
                                        ledgers.withdrawals.recordset(), kCaption)
                            .ok());
            said.push_back(describe(summary));
        }
        return said;
    }

    // Declared first and so destroyed last: the data sources in ledgers go before the drive their
    // files are on.
    testsupport::DriveRoot drive;
    Ledgers ledgers;
    CategoryKeeper keepers[std::size(kScopes)];
};

TEST_P(CategoryKeeperFollows, TheEditAsAWholeFoldGivesIt)
{
    // More than a check of the starting point: this call makes the keepers take in the rows before
    // the edit. Without it they would see them for the first time afterwards and have no change to
    // follow.
    ASSERT_EQ(kept(), folded());
    const auto before = folded();
    GetParam().edit(ledgers);
    const auto after = folded();
    // Guards against an edit that proves nothing. It is enough that one of the three scopes
    // differs, since an edit in 2024 need not show in 2025.
    EXPECT_NE(after, before) << "the edit changed nothing the summary shows";
    const auto followed = kept();
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(followed[i], after[i]) << "scope " << i;
    // And again with nothing changed since.
    EXPECT_EQ(kept(), after);
}

// Each case runs on a fixture of its own, so edits do not add up across cases. A failed ASSERT
// inside a lambda leaves only that lambda; the failure is recorded and the test continues with the
// comparisons.
const EditCase kEdits[] = {
    {"AnAmountRewritten",
     [](Ledgers& l) {
         // The twin in row 2 keeps its 23.50, so the withdrawals of Salute in 2024 go from 47.00
         // to 48.50.
         rewriteRow(l.withdrawals, 1, ledgerRow("2024-03-10", "FARMACIA CENTRALE", 25.00));
     }},
    {"AnAmountMadeWithoutValue",
     [](Ledgers& l) {
         rewriteRow(l.withdrawals, 1, ledgerRow("2024-03-10", "FARMACIA CENTRALE", QVariant()));
     }},
    {"ADescriptionMovesTheRowToAnotherCategory",
     [](Ledgers& l) {
         // The 40.00 leaves the uncategorised, which the 2025 scope keeps, and enters Salute.
         rewriteRow(l.withdrawals, 5, ledgerRow("2025-02-14", "FARMACIA DA MARIO", 40.00));
     }},
    {"ADescriptionNeverSeenBefore",
     [](Ledgers& l) {
         // The opposite direction: no rule fits the new text, so the 34.20 leaves Banca for the
         // uncategorised.
         rewriteRow(l.withdrawals, 3, ledgerRow("2024-06-30", "ESSELUNGA MILANO", 34.20));
     }},
    {"ADateMovedAcrossAYear",
     [](Ledgers& l) {
         // Entrate loses 1500.10 in 2024, from 3000.20 to 1500.10, and gains it in 2025, from
         // 1600.00 to 3100.10. The month changes as well, from December to January.
         rewriteRow(l.deposits, 1, ledgerRow("2025-01-02", "STIPENDIO DICEMBRE", 1500.10));
     }},
    {"ADateTakenAway",
     [](Ledgers& l) {
         rewriteRow(l.withdrawals, 2, ledgerRow(nullptr, "FARMACIA CENTRALE", 23.50));
     }},
    {"AYearLeftWithoutRows",
     [](Ledgers& l) {
         // Rows 0 to 3 are all the withdrawals of 2024. With the two deposits below, no row dated
         // 2024 is left, and 2026, a year not seen before, has six.
         for (int r = 0; r < 4; ++r) {
             const QVector<QVariant> was = {l.withdrawals.recordset()->value(r, 0),
                                            l.withdrawals.recordset()->value(r, 1),
                                            l.withdrawals.recordset()->value(r, 2)};
             rewriteRow(l.withdrawals, r, {QDate(2026, 5, 5), was[1], was[2]});
         }
         rewriteRow(l.deposits, 0, ledgerRow("2026-05-05", "ACCREDITO STIPENDIO", 1500.10));
         rewriteRow(l.deposits, 1, ledgerRow("2026-05-05", "STIPENDIO DICEMBRE", 1500.10));
     }},
    {"RowsAdded",
     [](Ledgers& l) {
         // One row that a rule takes, one that no rule takes, and last one with neither date nor
         // amount.
         ASSERT_TRUE(l.withdrawals.recordset()
                         ->addRecord(ledgerRow("2024-03-11", "FARMACIA SAN ROCCO", 9.90))
                         .ok());
         ASSERT_TRUE(
             l.deposits.recordset()->addRecord(ledgerRow("2025-07-01", "NUOVO", 10.0)).ok());
         ASSERT_TRUE(
             l.deposits.recordset()->addRecord(ledgerRow(nullptr, "SENZA", QVariant())).ok());
     }},
    {"ARowDeleted",
     [](Ledgers& l) { ASSERT_TRUE(l.withdrawals.recordset()->deleteRecord(1).ok()); }},
    {"AnEditTakenBack",
     [](Ledgers& l) {
         // This edit stays. If the only edit were undone, the rows would end as they began and the
         // check that something changed would fail.
         rewriteRow(l.withdrawals, 0, ledgerRow("2024-01-05", "AFFITTO GENNAIO", 700.0));
         l.look();
         // No look between this and its undo, so the keepers meet both at once, on top of the
         // 700.00 they already know.
         rewriteRow(l.withdrawals, 5, ledgerRow("2025-02-14", "BOLLO AUTO", 90.0));
         ASSERT_TRUE(l.withdrawals.recordset()
                         ->applyChange(l.changes.back(), platform::ChangeDirection::Undo)
                         .ok());
     }},
    {"ARuleChanged",
     [](Ledgers& l) {
         // Put first, the new rule shifts the category numbers: Svago is 0, Casa 1 and Banca 4.
         // The same scopes now keep the movements of Casa and of Banca, no longer those of Salute
         // and the uncategorised.
         l.rules.prepend(
             {QStringLiteral("PIZZERIA"), RuleLedger::Both, QStringLiteral("Svago"), false});
         // After the prepend, index 2 is FARMACIA, which was index 1.
         l.rules[2].deductible = false;
     }},
    {"ManyEdits",
     [](Ledgers& l) {
         // A hundred rewrites of one row between two looks, with the year changing at each step.
         // The last, i = 99, leaves VARIE on 10 March 2024 with 122.50.
         for (int i = 0; i < 100; ++i)
             rewriteRow(l.withdrawals, 1,
                        ledgerRow(i % 2 ? "2024-03-10" : "2025-03-10",
                                  i % 3 ? "FARMACIA CENTRALE" : "VARIE", 23.5 + i));
     }},
    {"ReadAgainAfterAnotherProgramWrote",
     [](Ledgers& l) {
         // Written to the file past the recordset, so the rows in memory still say 650.00 until
         // the refresh. Rowid 1 is row 0 of the recordset.
         l.drive->exec(kFile,
                       QStringLiteral("UPDATE prelievi SET importoprel = 1.0 WHERE rowid = 1"));
         ASSERT_TRUE(l.withdrawals.refresh().ok());
     }},
    {"AnAmountNotWholeCents",
     [](Ledgers& l) {
         // 0.125 is twelve and a half cents, though exact as a double; 0.1 below is whole cents
         // but not exact as a double. The look between them makes the keepers follow the second
         // edit while they already hold the first amount.
         rewriteRow(l.withdrawals, 1, ledgerRow("2024-03-10", "FARMACIA CENTRALE", 0.125));
         l.look();
         rewriteRow(l.withdrawals, 2, ledgerRow("2024-03-10", "FARMACIA CENTRALE", 0.1));
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, CategoryKeeperFollows, testing::ValuesIn(kEdits),
                         testsupport::LedgerEditName());

// Two accounts' summaries added together give the sums of one fold over both, figure for figure.
TEST(CategorySummaryParts, TwoAccountsAddedGiveTheFoldOfBoth)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QString other = QStringLiteral("C:\\Quilvarasto\\51736.mdb");
    drive.exec(kFile, QStringLiteral(R"sql(
        INSERT INTO prelievi VALUES ('2025-03-10', 'FARMACIA CENTRALE', 23.50);
        INSERT INTO prelievi VALUES ('2025-03-11', 'PIZZERIA', 0.10);
        INSERT INTO versamenti VALUES ('2025-01-27', 'STIPENDIO', 1600.00);
    )sql"));
    // 0.10, 0.20 and 0.70 have no exact double, so sums taken in a different order could part in
    // the last digit. The row of 2024 has to stay out of the 2025 summary, and the pizzeria is
    // spelled differently in the two accounts.
    drive.exec(other, QStringLiteral(R"sql(
        INSERT INTO prelievi VALUES ('2025-03-10', 'FARMACIA SAN ROCCO', 0.20);
        INSERT INTO prelievi VALUES ('2024-03-11', 'PIZZERIA', 0.70);
        INSERT INTO prelievi VALUES ('2025-03-12', 'pizzeria', 0.10);
    )sql"));
    // Once with no category's movements kept, once with those of Salute.
    for (const std::optional<int> collect : {std::optional<int>(), std::optional<int>(1)}) {
        categories::CategorySummary whole(kRules, 2025, collect);
        ASSERT_TRUE(whole.addAccountFile(kFile, kCaption).ok());
        ASSERT_TRUE(whole.addAccountFile(other, QStringLiteral("c/c 51736")).ok());
        categories::CategorySummary added(kRules, 2025, collect);
        // The same order of accounts as in the whole fold, since describe() also compares the
        // order of the lines.
        for (const auto& [file, caption] :
             {std::pair{kFile, kCaption}, {other, QStringLiteral("c/c 51736")}}) {
            auto part = std::make_shared<categories::CategorySummary>(kRules, 2025, collect);
            ASSERT_TRUE(part->addAccountFile(file, caption).ok());
            // The part is given away here and not used again; each account gets a new one.
            added.addSummary(std::move(part));
        }
        EXPECT_EQ(describe(added), describe(whole));
        // Checked on its own because describe() does not print it.
        EXPECT_TRUE(added.exact());
    }
}

} // namespace
