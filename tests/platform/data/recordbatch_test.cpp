// Rows of both tables of a file written in one transaction, announced as one change per table,
// and those changes taken back and written again together: all of it or nothing, memory as a
// fresh read of the file gives it.
#include "platform/core/programpath.h"
#include "platform/data/changehistory.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "support/driveroot.h"

#include <QDate>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

using platform::ChangeDirection;
using platform::ChangeHistory;
using platform::DataSource;
using platform::RecordSet;

// Two data sources read two tables of one file, and each has a listener that records its announced
// changes in a history of its own under the fixture's current step number. Rows written by
// addRecordsTogether therefore reach both histories with the same number, by which applyTogether
// later undoes or redoes them as one. The tests look at the outcome from three sides: dump reads
// the file through plain SQLite, memoryOf reads a record set, and freshRead loads a new data
// source to compare with it. A test sets the step number before the change it is meant for.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
// A number other than 0 marks a joint step. The tests record changes that stand alone under 0, and
// those can be undone through one history.
constexpr std::uint64_t kStep = 7;

// Every row of both tables with its rowid, each value quoted with its storage class.
QStringList dump()
{
    QStringList rows;
    sqlite3* db = nullptr;
    // A separate read-only connection sees just what has been committed, so dump can also be
    // called while a write is still in its transaction. SQLite needs the host's path, not the
    // drive path in kFile.
    const QByteArray host = platform::hostPath(kFile).toUtf8();
    EXPECT_EQ(sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const char* select :
         {"SELECT 'v', rowid, quote(datavers), quote(causalevers), quote(importovers) FROM "
          "versamenti ORDER BY rowid",
          "SELECT 'p', rowid, quote(dataprel), quote(causaleprel), quote(importoprel) FROM "
          "prelievi ORDER BY rowid"}) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, select, -1, &stmt, nullptr), SQLITE_OK);
        // A failed prepare leaves stmt null and the test running, so the loop is skipped;
        // finalizing a null statement does nothing.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cells << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
            rows << cells.join(QLatin1Char('|'));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// These rows carry no rowid and no storage class, so they compare with another memoryOf, not with
// dump.
QStringList memoryOf(const RecordSet& set)
{
    QStringList rows;
    for (int r = 0; r < set.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < int(set.fields().size()); ++f)
            cells << set.value(r, f).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList freshRead(const char* table)
{
    DataSource fresh;
    fresh.setDatabaseName(kFile);
    fresh.setRecordSource(QString::fromLatin1(table));
    EXPECT_TRUE(fresh.refresh().ok());
    return memoryOf(*fresh.recordset());
}

// Row n is n days after 1 January 2026 with amount n + 0.25: the first is 2026-01-02, "BONIFICO
// 1", 1.25. The values follow the field order of both tables.
std::vector<QVector<QVariant>> rowsOf(int count, const QString& text)
{
    std::vector<QVector<QVariant>> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back(
            {QDate(2026, 1, 1).addDays(n), QStringLiteral("%1 %2").arg(text).arg(n), n + 0.25});
    return rows;
}

class RecordBatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2025-12-01', 'PAGA', "
                                         "1000); INSERT INTO prelievi VALUES ('2025-12-02', "
                                         "'SPESA', 40.5);"));
        for (auto [source, table, history] :
             {std::tuple{&deposits, "versamenti", &depositsHistory},
              std::tuple{&withdrawals, "prelievi", &withdrawalsHistory}}) {
            source->setDatabaseName(kFile);
            source->setRecordSource(QString::fromLatin1(table));
            // The step is read through this when a change is announced, not when the listener is
            // set, so a test can alter it between changes. The history pointer is copied because
            // the loop's names are gone by then.
            source->setChangeListener([this, kept = history](platform::RecordChange&& change) {
                ++announced;
                kept->record(std::move(change), step);
            });
            // The listener is already in place during this load, and the tests rely on announced
            // still being 0 after it.
            ASSERT_TRUE(source->refresh().ok());
        }
    }

    RecordSet& d() { return *deposits.recordset(); }
    RecordSet& w() { return *withdrawals.recordset(); }
    // The order of the rows counts as well as their values.
    void expectMemoryIsTheFile()
    {
        EXPECT_EQ(memoryOf(d()), freshRead("versamenti"));
        EXPECT_EQ(memoryOf(w()), freshRead("prelievi"));
    }
    platform::Status together(ChangeDirection direction)
    {
        return ChangeHistory::applyTogether({{&depositsHistory, &d()}, {&withdrawalsHistory, &w()}},
                                            direction);
    }

    // Declared first, so it is destroyed last, after the data sources that use its file.
    testsupport::DriveRoot drive;
    DataSource deposits;
    DataSource withdrawals;
    ChangeHistory depositsHistory;
    ChangeHistory withdrawalsHistory;
    // Counts announcements from both tables, not rows: 500 rows written together count as 2.
    int announced = 0;
    std::uint64_t step = kStep;
};

TEST_F(RecordBatchTest, RowsOfBothTablesAreOneChangeEachUndoneAndRedoneTogether)
{
    const QStringList before = dump();
    bool copyRan = false;
    const auto added =
        RecordSet::addRecordsTogether({{&d(), rowsOf(300, QStringLiteral("BONIFICO"))},
                                       {&w(), rowsOf(200, QStringLiteral("POS"))}},
                                      [&] {
                                          // Inside the transaction: another connection still reads
                                          // the file as it was.
                                          copyRan = true;
                                          EXPECT_EQ(dump(), before);
                                          // A good status lets the commit go ahead; an error here
                                          // takes the whole write back, as the next test shows.
                                          return platform::Status();
                                      });
    ASSERT_TRUE(added.ok()) << added.error().detail.toStdString();
    EXPECT_TRUE(copyRan);
    const QStringList after = dump();
    EXPECT_EQ(after.size(), before.size() + 500);
    EXPECT_EQ(announced, 2) << "one change per table";
    EXPECT_EQ(d().recordCount(), 301);
    // 1000 from the row of SetUp, 45150 from the whole numbers 1 to 300 and 75 from their quarters
    // make 46225.
    EXPECT_DOUBLE_EQ(d().numberTotal(2)->value(), 1000 + 300 * 301 / 2 + 300 * 0.25);
    expectMemoryIsTheFile();

    // A joint step is never taken back half.
    EXPECT_FALSE(depositsHistory.undo(d()).ok());
    EXPECT_EQ(dump(), after);

    ASSERT_TRUE(together(ChangeDirection::Undo).ok());
    EXPECT_EQ(dump(), before);
    expectMemoryIsTheFile();
    ASSERT_TRUE(together(ChangeDirection::Redo).ok());
    EXPECT_EQ(dump(), after);
    expectMemoryIsTheFile();
    // The record set's own joint write, undo and redo must not look like another program's commit.
    EXPECT_FALSE(d().changedElsewhere());
}

// A failure at any point of the write: the copy refused, a value that does not fit its field in
// the second table, the file held by another program.
TEST_F(RecordBatchTest, AFailureAnywhereWritesNothingAndLeavesMemoryAsItWas)
{
    const QStringList before = dump();
    const QStringList depositsBefore = memoryOf(d());
    auto badRows = rowsOf(5, QStringLiteral("POS"));
    // The fourth withdrawal is the bad one, so good rows of both tables stand before it in the
    // lists and would remain if the write were not taken back whole.
    badRows[3][0] = QStringLiteral("non è una data");
    const std::vector<std::pair<const char*, std::function<platform::Status()>>> cases{
        {"copy refused",
         [] {
             return platform::Status(platform::Error{QStringLiteral("copia"), QString()});
         }},
        {"value refused", {}},
    };
    for (const auto& [name, beforeCommit] : cases) {
        SCOPED_TRACE(name);
        // An empty function marks the value case, where the bad date has to stop the write by
        // itself.
        const bool badValue = !beforeCommit;
        const auto added = RecordSet::addRecordsTogether(
            {{&d(), rowsOf(50, QStringLiteral("BONIFICO"))},
             {&w(), badValue ? badRows : rowsOf(5, QStringLiteral("POS"))}},
            beforeCommit);
        EXPECT_FALSE(added.ok());
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(memoryOf(d()), depositsBefore);
        expectMemoryIsTheFile();
        // A write that was taken back must not be announced, or the history would offer to undo
        // rows the file never kept.
        EXPECT_EQ(announced, 0);
        EXPECT_FALSE(depositsHistory.canUndo());
    }
    // Memory still counts as the file: the next write goes through and keeps it so.
    ASSERT_TRUE(RecordSet::addRecordsTogether({{&d(), rowsOf(2, QStringLiteral("X"))}}).ok());
    expectMemoryIsTheFile();
}

TEST_F(RecordBatchTest, UndoRefusedForOneTableWritesNothingInTheOther)
{
    ASSERT_TRUE(RecordSet::addRecordsTogether({{&d(), rowsOf(20, QStringLiteral("BONIFICO"))},
                                               {&w(), rowsOf(10, QStringLiteral("POS"))}})
                    .ok());
    // The highest rowid belongs to the last withdrawal added, so the joint undo meets a row that
    // no longer holds what was recorded. The deposits, listed first, have nothing against their
    // undo.
    drive.exec(kFile, QStringLiteral("UPDATE prelievi SET causaleprel = 'ALTRO' WHERE rowid = "
                                     "(SELECT max(rowid) FROM prelievi)"));
    // Taken after the outside update, which the refused undo must leave in place too.
    const QStringList changed = dump();
    const auto undone = together(ChangeDirection::Undo);
    ASSERT_FALSE(undone.ok());
    EXPECT_NE(undone.error().userMessage.indexOf(QStringLiteral("altro programma")), -1);
    EXPECT_EQ(dump(), changed);
    EXPECT_EQ(depositsHistory.nextUndoStep(), kStep) << "the step stays to be met again";
    EXPECT_EQ(d().recordCount(), 21);
}

// The deposits' history grows to PRIMA (0), the joint step (7), DOPO (0), ANCORA (0), and is
// undone from the end. A joint undo is possible just when the step is next in both histories.
TEST_F(RecordBatchTest, ANewChangeForgetsTheRedoOfAJointStepAndWhatCameAfterIt)
{
    step = 0;
    ASSERT_TRUE(d().addRecord({QDate(2025, 12, 20), QStringLiteral("PRIMA"), 5.0}).ok());
    step = kStep;
    ASSERT_TRUE(RecordSet::addRecordsTogether({{&d(), rowsOf(3, QStringLiteral("BONIFICO"))},
                                               {&w(), rowsOf(2, QStringLiteral("POS"))}})
                    .ok());
    step = 0;
    ASSERT_TRUE(d().addRecord({QDate(2026, 2, 1), QStringLiteral("DOPO"), 1.0}).ok());
    ASSERT_TRUE(d().addRecord({QDate(2026, 2, 2), QStringLiteral("ANCORA"), 2.0}).ok());
    ASSERT_TRUE(depositsHistory.undo(d()).ok());
    EXPECT_EQ(depositsHistory.nextUndoStep(), 0u) << "the row added after the step";
    // DOPO still lies above the joint step in the deposits, so the joint undo is refused although
    // the withdrawals are ready for it.
    EXPECT_FALSE(together(ChangeDirection::Undo).ok());
    ASSERT_TRUE(depositsHistory.undo(d()).ok());
    ASSERT_TRUE(together(ChangeDirection::Undo).ok());
    ASSERT_TRUE(depositsHistory.undo(d()).ok());
    // What remains is the deposit SetUp put in the file.
    EXPECT_EQ(d().recordCount(), 1);
    // A change of the withdrawals alone: the step can no longer be written again in either
    // table, nor the deposits that came after it; the one before it stays.
    EXPECT_EQ(withdrawalsHistory.jointStepsUndone(), std::vector<std::uint64_t>{kStep});
    // Asked before the new withdrawal is added, since afterwards the withdrawals have nothing left
    // to redo. Forgetting step 7 in the deposits also drops DOPO and ANCORA, which were made on
    // top of it, and leaves PRIMA.
    for (const std::uint64_t dropped : withdrawalsHistory.jointStepsUndone())
        depositsHistory.forgetRedoOf(dropped);
    ASSERT_TRUE(w().addRecord({QDate(2026, 3, 1), QStringLiteral("BAR"), 3.5}).ok());
    EXPECT_FALSE(withdrawalsHistory.canRedo());
    ASSERT_TRUE(depositsHistory.canRedo());
    EXPECT_EQ(depositsHistory.nextRedoStep(), 0u);
    ASSERT_TRUE(depositsHistory.redo(d()).ok());
    // Row 0 is the deposit of SetUp, so the redone one comes back as row 1.
    EXPECT_EQ(d().value(1, 1).toString(), QStringLiteral("PRIMA"));
    EXPECT_FALSE(depositsHistory.canRedo());
    expectMemoryIsTheFile();
}

} // namespace
