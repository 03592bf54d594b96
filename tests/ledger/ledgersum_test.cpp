// The totals walk over a real record set: the sum, amounts without value, the cursor it leaves.
#include "ledger/compensatedsum.h"
#include "ledger/ledgersum.h"
#include "platform/core/displayformat.h"
#include "platform/data/changehistory.h"
#include "platform/data/datasource.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>

namespace
{

// Fills the deposits table with SQL, opens it through a DataSource and checks what sumLedger makes
// of the record set. The first tests compare the sum of a freshly opened table with known figures.
// The later, parameterised test changes the open record set step by step, with deletions, edits,
// additions, undo and redo, and after each step compares sumLedger with a separate walk over the
// rows. The rows must be in the file before the source is refreshed, and the record set handed out
// belongs to the fixture's source.
class LedgerSum : public testing::Test
{
protected:
    void SetUp() override { drive.createAccounts(); }

    platform::RecordSet* deposits(const QString& insertSql)
    {
        // A null QString leaves the table as createAccounts made it. Otherwise the SQL runs before
        // the refresh below, so the record set opens with the new rows in it.
        if (!insertSql.isEmpty())
            drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), insertSql);
        source.setDatabaseName(QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
        source.setRecordSource(QStringLiteral("versamenti"));
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A caller may
        // therefore get a pointer it has to check.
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
    // The recursive query counts i from 1 to 1500 and inserts 0.1 each time, so the true sum is
    // 150.
    auto* rs = deposits(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO versamenti SELECT '2002-03-01', 'X', 0.1 FROM n"));
    const auto total = ledger::sumLedger(rs, QStringLiteral("importovers"));
    ASSERT_TRUE(total.ok());
    ASSERT_TRUE(total.value().has_value());
    // Compared exactly: a tolerance would let through the tiny shortfall this test is about.
    EXPECT_EQ(*total.value(), 150.0);
    // 1936.27 times 150 is 290440.5, right on the edge between two whole lire, so the smallest
    // shortfall in the sum changes the printed figure.
    EXPECT_EQ(platform::formatNumber(1936.27 * *total.value(), QStringLiteral("#,##0")),
              QStringLiteral("290.441"));
    EXPECT_TRUE(rs->eof());
}

TEST_F(LedgerSum, AnAmountWithoutValueLeavesTheTotalWithoutValueAndTheWalkGoesToTheEnd)
{
    // The row without value stands in the middle, so the row with 7 shows whether the walk goes on
    // after it.
    auto* rs = deposits(QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-01', 'A', 5);"
                                       "INSERT INTO versamenti VALUES ('2002-03-02', 'B', NULL);"
                                       "INSERT INTO versamenti VALUES ('2002-03-03', 'C', 7);"));
    const auto total = ledger::sumLedger(rs, QStringLiteral("importovers"));
    ASSERT_TRUE(total.ok());
    // The sum succeeds but has no value. It is neither an error nor the 12 that the other two rows
    // make.
    EXPECT_FALSE(total.value().has_value());
    EXPECT_TRUE(rs->eof());
}

TEST_F(LedgerSum, EmptyLedgerIsZeroAndAMissingFieldIsAnError)
{
    auto* rs = deposits(QString());
    const auto empty = ledger::sumLedger(rs, QStringLiteral("importovers"));
    ASSERT_TRUE(empty.ok());
    // No rows give a figure of zero, which is different from a figure without value.
    EXPECT_EQ(empty.value(), ledger::Figure(0.0));
    // importoprel is the amount field of the withdrawals, so the deposits do not have it; the
    // message must name the field that was asked for.
    const auto missing = ledger::sumLedger(rs, QStringLiteral("importoprel"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().userMessage.contains(QStringLiteral("importoprel")));
    // A null record set is answered with an error instead of being dereferenced.
    EXPECT_FALSE(ledger::sumLedger(nullptr, QStringLiteral("importovers")).ok());
}

} // namespace

namespace
{

// A step of the user's on the deposits: rows deleted, the last change taken back or done again,
// an amount edited (no value for a null one), a row added.
struct LedgerStep {
    enum { Delete, Undo, Redo, Edit, Add } kind;
    // Row numbers from 0, as they stand when the step is taken, after the steps before it. Delete
    // uses the whole list, Edit its first entry; the other kinds ignore it.
    std::vector<int> rows = {};
    // Used by Edit and Add; the default null QVariant stands for an amount without value.
    QVariant amount = {};
};

struct KeptTotalCase {
    const char* name;
    QString fill; // the deposits as SQL
    // Taken one after another on the same record set, so each step starts from what the last one
    // left.
    std::vector<LedgerStep> steps;
};

// The figure a walk of every row adds up, from nothing kept.
ledger::Figure walkOfEveryRow(const platform::RecordSet& records, int field)
{
    // The same kind of sum is used as the yardstick, which is why the results can be compared bit
    // for bit and not within a tolerance.
    ledger::CompensatedSum sum;
    for (int row = 0; row < records.recordCount(); ++row) {
        const QVariant value = records.value(row, field);
        // Whatever is not held as a double, a NULL or a text such as 'dieci', is added as an
        // amount without value.
        sum.add(value.typeId() == QMetaType::Double ? std::optional(value.toDouble())
                                                    : std::nullopt);
    }
    return sum.value();
}

class KeptTotal : public LedgerSum, public testing::WithParamInterface<KeptTotalCase>
{
protected:
    platform::Status take(platform::RecordSet& records, const LedgerStep& step)
    {
        switch (step.kind) {
        case LedgerStep::Delete:
            return records.deleteRecords(step.rows);
        case LedgerStep::Undo:
            return history.undo(records);
        case LedgerStep::Redo:
            return history.redo(records);
        case LedgerStep::Edit: {
            QVector<QVariant> values;
            // updateRecord takes the values of the whole row, so the current ones are copied and
            // the amount alone is replaced.
            for (int f = 0; f < records.fields().size(); ++f)
                values.push_back(records.value(step.rows.front(), f));
            values[amountField(records)] = step.amount;
            return records.updateRecord(step.rows.front(), values);
        }
        case LedgerStep::Add: {
            const auto added =
                records.addRecord({QDate(2003, 1, 2), QStringLiteral("Aggiunto"), step.amount});
            // The value of a successful addition is dropped and its error is passed on, so each
            // kind of step reports in the same way.
            return added ? platform::Status() : platform::Status(added.error());
        }
        }
        return {};
    }
    static int amountField(const platform::RecordSet& records)
    {
        return records.fieldIndex(QStringLiteral("importovers"));
    }

    platform::ChangeHistory history;
};

// Whatever the rows went through, the total kept without a walk is, to the last bit, what a walk
// of every row gives; and the cursor is where a walk leaves it.
TEST_P(KeptTotal, IsTheWalkOfEveryRowAfterEachStep)
{
    // Set before the record set is opened, so the first step is already recorded; without the
    // listener, undo and redo would have nothing to work on.
    source.setChangeListener(
        [this](platform::RecordChange&& change) { history.record(std::move(change)); });
    platform::RecordSet* rs = deposits(GetParam().fill);
    ASSERT_NE(rs, nullptr);
    const int field = amountField(*rs);
    for (std::size_t s = 0; s < GetParam().steps.size(); ++s) {
        const platform::Status taken = take(*rs, GetParam().steps[s]);
        ASSERT_TRUE(taken.ok()) << "step " << s << ": " << taken.error().detail.toStdString();
        // Asked for after each step, not just at the end, so that a total carried along wrongly
        // shows at the step that spoiled it.
        const auto total = ledger::sumLedger(rs, QStringLiteral("importovers"));
        ASSERT_TRUE(total.ok());
        EXPECT_EQ(total.value(), walkOfEveryRow(*rs, field)) << "step " << s;
        // A record set without rows is left out of the cursor check.
        EXPECT_TRUE(rs->eof() || rs->recordCount() == 0) << "step " << s;
    }
}

// n rows of amounts from first, each step apart, rounded to cents.
QString rows(int n, const char* first, const char* step)
{
    // i runs from 0 to n - 1, so rows(5, "2.5", "0.01") gives 2.50, 2.51, 2.52, 2.53 and 2.54. The
    // first row does not depend on the limit, so an n below 1 still gives one row. The amounts are
    // passed as text and reach SQLite as written, and the closing semicolon lets fills be joined.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE "
                          "i < %1) INSERT INTO versamenti SELECT '2002-03-01', 'X', "
                          "round(%2 + i * %3, 2) FROM n;")
        .arg(n - 1)
        .arg(QLatin1String(first), QLatin1String(step));
}

using Step = LedgerStep;

// Row numbers depend on the earlier steps. In AmountsWithoutValueComeAndGo the NULL is row 50 and
// 'dieci' row 51; deleting row 50 moves 'dieci' up, so the second deletion of row 50 removes that
// one. In AmountsTooLargeForCents the first deletion leaves 19 large amounts in rows 0 to 18, and
// the second removes exactly those, leaving the 20 small ones. Adding or dropping a step means
// counting the later rows again.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptTotal,
    testing::Values(
        KeptTotalCase{"WholeCentsOverSeveralBlocks",
                      rows(10'000, "0.1", "0.01"),
                      {{Step::Delete, {0}},
                       {Step::Undo},
                       {Step::Delete, {5, 4096, 9999}},
                       {Step::Edit, {3}, 0.07},
                       {Step::Undo},
                       {Step::Redo},
                       {Step::Delete, {1, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 4100, 8000}},
                       {Step::Undo},
                       {Step::Add, {}, 12.34},
                       {Step::Edit, {0}, -1e9}}},
        KeptTotalCase{"AnAmountNotWholeCentsComesAndGoes",
                      rows(300, "0.1", "0.1") +
                          QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-01', 'Y', "
                                         "0.001);"),
                      {{Step::Delete, {300}},
                       {Step::Undo},
                       {Step::Edit, {300}, 0.25},
                       {Step::Edit, {12}, 1.005},
                       {Step::Undo},
                       {Step::Add, {}, 1e-9},
                       {Step::Delete, {301}}}},
        KeptTotalCase{"AmountsWithoutValueComeAndGo",
                      rows(50, "1", "0.3") +
                          QStringLiteral("INSERT INTO versamenti VALUES ('2002-03-01', 'Y', "
                                         "NULL); INSERT INTO versamenti VALUES ('2002-03-02', "
                                         "'Z', 'dieci');"),
                      {{Step::Delete, {50}},
                       {Step::Delete, {50}},
                       {Step::Undo},
                       {Step::Undo},
                       {Step::Edit, {0}, QVariant()},
                       {Step::Add, {}, QVariant()},
                       {Step::Delete, {0, 50, 51, 52}},
                       {Step::Undo},
                       {Step::Redo}}},
        KeptTotalCase{
            "AmountsTooLargeForCents",
            rows(20, "1e15", "-3e14") + rows(20, "0.5", "0.01"),
            {{Step::Delete, {0}},
             {Step::Delete, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
             {Step::Undo},
             {Step::Redo},
             {Step::Edit, {0}, 0.01}}},
        KeptTotalCase{"EveryRowDeletedAndBack",
                      rows(5, "2.5", "0.01"),
                      {{Step::Delete, {0, 1, 2, 3, 4}}, {Step::Undo}, {Step::Delete, {4}}}}),
    [](const testing::TestParamInfo<KeptTotalCase>& info) { return std::string(info.param.name); });

} // namespace
