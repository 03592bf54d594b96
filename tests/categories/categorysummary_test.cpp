// The sums by category against the sums SQLite itself gives of the same rows, the rules written as
// LIKE conditions tried in order (the descriptions here hold the rules' texts only as whole
// words, so the two agree), over several years and two accounts; the deductible list.

#include "categories/categorysummary.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

using categories::CategoryRule;
using categories::RuleLedger;

// Fills two account files with seeded random movements, has CategorySummary and a CASE query built
// from the same kRules sort the same rows, and compares the two in whole cents. fillLedgers writes
// the rows through the test drive, sqliteSums reads them back from the host files, and centsOf
// brings the summary's figures to the query's unit. The suite's parameter, a year or none, has to
// reach both sides alike. The last test uses a few rows written by hand to show what gets into the
// deductible list.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
const QString kOtherFile = QStringLiteral("C:\\Quilvarasto\\51736.mdb");

// Six rules make four categories, because Casa and Salute are named by two rules each. Salute
// joins a deductible withdrawal rule and a deposit rule that is not deductible, so the flag
// belongs to the rule and not to the category. A new category here also changes the count of 5
// expected below.
const QVector<CategoryRule> kRules{
    {QStringLiteral("AFFITTO"), RuleLedger::Withdrawals, QStringLiteral("Casa"), false},
    {QStringLiteral("FARMACIA"), RuleLedger::Withdrawals, QStringLiteral("Salute"), true},
    {QStringLiteral("STIPENDIO"), RuleLedger::Deposits, QStringLiteral("Entrate"), false},
    {QStringLiteral("BOLLO"), RuleLedger::Both, QStringLiteral("Banca"), false},
    {QStringLiteral("RIMBORSO"), RuleLedger::Deposits, QStringLiteral("Salute"), false},
    {QStringLiteral("CONDOMINIO"), RuleLedger::Withdrawals, QStringLiteral("Casa"), false},
};

// The last four words hold no rule's text, and AFFITTO in a deposit finds no rule either, so
// "Senza categoria" gets rows from both ledgers. The number of words has to match the bounded(10)
// in fillLedgers.
const char* const kWords[] = {"AFFITTO",    "FARMACIA", "STIPENDIO", "BOLLO",    "RIMBORSO",
                              "CONDOMINIO", "SPESA",    "VARIE",     "PEDAGGIO", ""};

// Rows in both ledgers of a file over 2024 to 2026, with undated rows and amounts without value.
void fillLedgers(const testsupport::DriveRoot& drive, const QString& file, quint32 seed)
{
    // A fixed seed gives the same rows at each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    // One transaction around all 800 inserts spares a commit per row.
    QString sql = QStringLiteral("BEGIN;");
    for (const char* table : {"versamenti", "prelievi"}) {
        for (int i = 0; i < 400; ++i) {
            const int year = 2024 + int(random.bounded(3));
            // About one row in forty has no date. The value brings its own quotes, so that NULL
            // enters the statement as SQL's null and not as a word. Days stop at 28 to be valid in
            // every month.
            const QString date = random.bounded(40) == 0
                                     ? QStringLiteral("NULL")
                                     : QStringLiteral("'%1-%2-%3'")
                                           .arg(year)
                                           .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                                           .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'));
            const QString word = QString::fromLatin1(kWords[random.bounded(10)]);
            // Half the rows carry the word inside a longer text, such as "PAGAMENTO BOLLO N. 17",
            // so a rule has to be found in the middle of a description too. The empty word
            // standing alone gives an empty description.
            const QString description =
                random.bounded(2) ? QStringLiteral("PAGAMENTO %1 N. %2").arg(word).arg(i) : word;
            // Two decimals keep the amounts at whole cents, from 0.00 to 999.99. A row with NULL
            // still counts as a movement but adds nothing to a sum.
            const QString amount = random.bounded(50) == 0
                                       ? QStringLiteral("NULL")
                                       : QString::number(random.bounded(100000) / 100.0, 'f', 2);
            sql += QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', %4);")
                       .arg(QLatin1String(table), date, description, amount);
        }
    }
    sql += QStringLiteral("COMMIT;");
    drive.exec(file, sql);
}

// The zeros matter: looking up a category for which the query gave no row yields a default
// Expected, which then stands for no money and no movements.
struct Expected {
    qint64 depositCents = 0;
    qint64 withdrawalCents = 0;
    int movements = 0;
};

// Builds the CASE that names a row's category. SQL takes the first WHEN that holds, so the rules
// keep their order, and those that do not apply to the ledger are left out. For deposits the
// second branch reads: WHEN causalevers LIKE '%BOLLO%' THEN 'Banca'.
QString caseOf(bool deposits, const char* field)
{
    QString sql = QStringLiteral("CASE");
    for (const CategoryRule& r : kRules) {
        if (!r.appliesTo(deposits ? ledger::Ledger::Deposits : ledger::Ledger::Withdrawals))
            continue;
        sql += QStringLiteral(" WHEN %1 LIKE '%%2%' THEN '%3'")
                   .arg(QLatin1String(field), r.text, r.category);
    }
    return sql + QStringLiteral(" ELSE 'Senza categoria' END");
}

// SQLite's sums by category of the files, for a year or all years.
QMap<QString, Expected> sqliteSums(const QStringList& hosts, std::optional<int> year)
{
    QMap<QString, Expected> sums;
    for (const QString& host : hosts) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(host.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        for (const bool deposits : {true, false}) {
            const char* date = deposits ? "datavers" : "dataprel";
            // Rounding each amount to cents before adding keeps binary fractions from piling up in
            // the sum. SUM passes over null amounts while COUNT(*) counts their rows. With a year,
            // substr of a null date is null and the WHERE drops the row; without one, undated rows
            // stay in. One arg call fills all four places, so the percent signs of the LIKE
            // patterns are not scanned again as markers.
            const QString sql =
                QStringLiteral("SELECT %1, SUM(ROUND(%2 * 100)), COUNT(*) FROM %3 %4 GROUP BY 1")
                    .arg(caseOf(deposits, deposits ? "causalevers" : "causaleprel"),
                         QLatin1String(deposits ? "importovers" : "importoprel"),
                         QLatin1String(deposits ? "versamenti" : "prelievi"),
                         year ? QStringLiteral("WHERE substr(%1, 1, 4) = '%2'")
                                    .arg(QLatin1String(date))
                                    .arg(*year)
                              : QString());
            sqlite3_stmt* stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr),
                      SQLITE_OK);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // The same category can come back from both ledgers and both files, so the results
                // are added to the entry and never assigned.
                Expected& e = sums[QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))];
                (deposits ? e.depositCents : e.withdrawalCents) += sqlite3_column_int64(stmt, 1);
                e.movements += sqlite3_column_int(stmt, 2);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
    return sums;
}

// Cents as a whole number, for exact comparison: 12.3 gives 1230. A sum without a value gives -1,
// which no expected sum can equal since the amounts drawn are not negative.
qint64 centsOf(const ledger::CompensatedSum& sum)
{
    const ledger::Figure f = sum.value();
    return f ? std::llround(*f * 100.0) : -1;
}

class CategorySums : public ::testing::TestWithParam<std::optional<int>>
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // The accounts have to exist before rows go in. Different seeds give the two files
        // different rows, so reading one file twice would not pass for reading both.
        fillLedgers(drive, kFile, 7);
        fillLedgers(drive, kOtherFile, 11);
    }
    testsupport::DriveRoot drive;
};

TEST_P(CategorySums, AgreeWithSqliteOverTwoAccounts)
{
    categories::CategorySummary summary(kRules, GetParam());
    ASSERT_TRUE(summary.addAccountFile(kFile, QStringLiteral("c/c 4827")).ok());
    ASSERT_TRUE(summary.addAccountFile(kOtherFile, QStringLiteral("c/c 51736")).ok());
    // The query opens the files by their host paths, while the summary is given the drive C names.
    const auto expected =
        sqliteSums({platform::hostPath(kFile), platform::hostPath(kOtherFile)}, GetParam());
    const auto& figures = summary.figures();
    ASSERT_EQ(figures.size(), 5); // Casa, Salute, Entrate, Banca, then Senza categoria
    EXPECT_EQ(figures.last().category, QStringLiteral("Senza categoria"));
    int movements = 0;
    for (const categories::CategoryFigures& f : figures) {
        const Expected e = expected.value(f.category);
        EXPECT_EQ(centsOf(f.deposits), e.depositCents) << f.category.toStdString();
        EXPECT_EQ(centsOf(f.withdrawals), e.withdrawalCents) << f.category.toStdString();
        EXPECT_EQ(f.movements, e.movements) << f.category.toStdString();
        qint64 byMonth = 0;
        for (const auto& m : f.withdrawalsByMonth)
            byMonth += centsOf(m);
        // The months are held against the total for a single year only; over all years SQLite's
        // total also takes in withdrawals that have no date and so no month.
        if (GetParam()) {
            EXPECT_EQ(byMonth, e.withdrawalCents) << f.category.toStdString();
        }
        movements += f.movements;
    }
    // Without this, two empty results would agree and the test would pass on no data.
    EXPECT_GT(movements, 0);
}

INSTANTIATE_TEST_SUITE_P(Periods, CategorySums,
                         ::testing::Values(std::optional<int>(), std::optional<int>(2025)),
                         [](const auto& info) {
                             // GoogleTest takes letters and digits in these names, and each must
                             // be unique.
                             return info.param ? std::string("Year2025") : std::string("AllYears");
                         });

TEST(DeductibleList, HoldsTheYearsMovementsOfDeductibleRulesInDateOrder)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    // March is entered before January, so entry order would give the wrong list. Three rows must
    // stay out: one of 2025, one whose rule is not deductible, and a deposit, to which the
    // FARMACIA rule does not apply although its text is there. The lower-case "farmacia centrale"
    // must still match.
    drive.exec(kFile, QStringLiteral(R"sql(
        INSERT INTO prelievi VALUES ('2026-03-02', 'FARMACIA SAN MARCO', 12.5);
        INSERT INTO prelievi VALUES ('2026-01-15', 'farmacia centrale', 30);
        INSERT INTO prelievi VALUES ('2025-12-31', 'FARMACIA VECCHIA', 99);
        INSERT INTO prelievi VALUES ('2026-02-01', 'AFFITTO', 650);
        INSERT INTO versamenti VALUES ('2026-02-01', 'FARMACIA RIMBORSO', 5);
    )sql"));
    categories::CategorySummary summary(kRules, 2026);
    ASSERT_TRUE(summary.addAccountFile(kFile, QStringLiteral("c/c 4827")).ok());
    const auto list = summary.deductible();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].date, QDate(2026, 1, 15));
    EXPECT_EQ(list[0].amount, 30);
    EXPECT_EQ(list[1].description, QStringLiteral("FARMACIA SAN MARCO"));
    EXPECT_EQ(list[1].category, QStringLiteral("Salute"));
    EXPECT_EQ(list[1].account, QStringLiteral("c/c 4827"));
}

} // namespace
