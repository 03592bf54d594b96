// "Registra" of the movements due killed at any instant: each account's file is sound and holds
// either the rows it had or those and every movement due of that account, never part of them,
// whatever the other account holds. A child process runs the real window on a fresh drive and is
// killed with SIGKILL at moments drawn from a fixed seed.
#include "recurring/recurringplan.h"
#include "support/driveroot.h"
#include "support/integrity.h"
#include "support/reportingchild.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

constexpr int kMovementsPerAccount = 40; // each monthly since 2005: about 10000 rows an account
constexpr int kKills = 20;
constexpr auto kChildTimeout = std::chrono::seconds(90);
// The position in this array is also the index into before, after and whole in the test.
const char* const kFiles[] = {"04827.mdb", "51736.mdb"};

// Rows of both ledgers of one file.
struct Counts {
    // -1 stands for a count that could not be read; no real count equals it, so a failed query is
    // not taken for an empty ledger.
    int deposits = -1;
    int withdrawals = -1;
    // Both ledgers must match: a file with its deposits written and its withdrawals missing equals
    // neither the state before nor the one after.
    bool operator==(const Counts&) const = default;
};

// Every run gets a drive of its own with the same contents, which is what lets the counts of the
// full runs serve as the measure for the killed ones.
class RecurringCrashTest : public testing::Test
{
protected:
    // Each account gets 14 deposits (n = 0, 3, ... 39) and 26 withdrawals. The day 1 + n % 28
    // stays within 1 to 28, so every month has it. The first line reads "04827.mdb | versamenti |
    // ENTRATA 0 | 10,50 | mensile 1 | dal 01/01/2005".
    static std::unique_ptr<testsupport::DriveRoot> freshDrive()
    {
        auto drive = std::make_unique<testsupport::DriveRoot>();
        drive->createAccounts();
        // One account starts with a row and the other without, so the rows held before are checked
        // as well.
        drive->exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                    QStringLiteral("INSERT INTO versamenti VALUES ('2004-12-01', 'PAGA', 1000)"));
        QByteArray plan;
        for (const char* file : kFiles)
            for (int n = 0; n < kMovementsPerAccount; ++n)
                plan += QByteArray(file) +
                        (n % 3 == 0 ? " | versamenti | ENTRATA " : " | prelievi | USCITA ") +
                        QByteArray::number(n) + " | " + QByteArray::number(10 + n) +
                        ",50 | mensile " + QByteArray::number(1 + n % 28) + " | dal 01/01/2005\n";
        QFile out(
            drive->file(QStringLiteral("Quilvarasto/") + QLatin1String(recurring::kPlanName)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(plan);
        return drive;
    }

    // From January 2005 to 28 March 2026 there are 255 months, and no planned day is later than
    // the 28th: 255 x 40 = 10200 movements for each account.
    static ReportingChild start(const testsupport::DriveRoot& drive)
    {
        return ReportingChild(RECURRING_CHILD, {drive.path().toLocal8Bit(), "2026-03-28"});
    }

    // The counts are taken on the connection the integrity check opens. One statement reads both
    // ledgers, so the two numbers belong to the same state of the file.
    static Counts countsOf(const testsupport::DriveRoot& drive, const char* file,
                           QString* integrity)
    {
        Counts counts;
        *integrity = testsupport::integrityCheck(
            drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(file)), [&](sqlite3* db) {
                sqlite3_stmt* stmt = nullptr;
                sqlite3_prepare_v2(db,
                                   "SELECT (SELECT count(*) FROM versamenti), (SELECT count(*) "
                                   "FROM prelievi)",
                                   -1, &stmt, nullptr);
                // If the statement could not be prepared stmt is still null: the counts stay at
                // -1, and finalizing a null statement does nothing.
                if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                    counts.deposits = sqlite3_column_int(stmt, 0);
                    counts.withdrawals = sqlite3_column_int(stmt, 1);
                }
                sqlite3_finalize(stmt);
            });
        return counts;
    }
};

TEST_F(RecurringCrashTest, AKilledRegistraLeavesEachAccountWithNoneOrAllOfItsMovements)
{
    Counts before[2];
    Counts after[2];
    auto span = std::chrono::microseconds::max();
    // Two runs left to finish give the counts before and after and the time the writing takes. The
    // shorter time is kept, since one slow run would stretch the range of the kills and push more
    // of them past the end.
    for (int run = 0; run < 2; ++run) {
        const auto drive = freshDrive();
        QString integrity;
        for (int f = 0; f < 2; ++f)
            before[f] = countsOf(*drive, kFiles[f], &integrity);
        ReportingChild child = start(*drive);
        ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout));
        // The time runs from "pronto", the same point the kills are counted from further down.
        const auto started = Clock::now();
        ASSERT_TRUE(child.waitForLine("fatto", Clock::now() + kChildTimeout));
        span = std::min(
            span, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started));
        ASSERT_TRUE(child.killAndReap());
        for (const QByteArray& line : child.lines())
            EXPECT_FALSE(line.startsWith("messaggio")) << line.toStdString();
        for (int f = 0; f < 2; ++f) {
            after[f] = countsOf(*drive, kFiles[f], &integrity);
            ASSERT_EQ(integrity, QStringLiteral("ok"));
            // Far fewer than the 10200 rows expected, but enough to prove that the full run wrote:
            // with before and after alike, the none-or-all check would pass on anything.
            ASSERT_GT(after[f].deposits + after[f].withdrawals,
                      before[f].deposits + before[f].withdrawals + 5000);
        }
    }

    std::mt19937 random(20270104);
    // The range goes a fifth beyond the measured time: a span of 500000 us gives moments from 0 to
    // 600000. Most kills fall within the writes and some after them.
    std::uniform_int_distribution<long> moment(0, long(span.count() * 12 / 10));
    int killedBetween = 0;
    int killedBeforeTheEnd = 0;
    // HasFailure also ends the loop on a failed EXPECT inside freshDrive, which does not return
    // from the test by itself.
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        SCOPED_TRACE("uccisione " + std::to_string(kill));
        const auto drive = freshDrive();
        ReportingChild child = start(*drive);
        ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout));
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        child.signal(SIGKILL);
        child.killAndReap();
        // Looked at after the reap, when the child can print nothing more.
        killedBeforeTheEnd += !child.lines().contains("fatto");
        bool whole[2] = {false, false};
        for (int f = 0; f < 2; ++f) {
            QString integrity;
            const Counts found = countsOf(*drive, kFiles[f], &integrity);
            ASSERT_EQ(integrity, QStringLiteral("ok"));
            ASSERT_TRUE(found == before[f] || found == after[f])
                << kFiles[f] << ": " << found.deposits << " versamenti, " << found.withdrawals
                << " prelievi";
            whole[f] = found == after[f];
        }
        // One account written and the other not is allowed, because each file stands for itself;
        // such kills are counted for the printed summary and never fail the test.
        killedBetween += whole[0] != whole[1];
    }
    std::cout << killedBeforeTheEnd << " kills before the end, " << killedBetween
              << " with one account written and not the other, span " << span.count() << " us\n";
    // At least 10 of the 20 kills must come before "fatto"; otherwise the test could pass by
    // killing children that had already finished.
    EXPECT_GE(killedBeforeTheEnd, kKills / 2) << "the kills fall within the writes";
}

} // namespace
