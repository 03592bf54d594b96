// A statement import from the window killed at any instant, and the import taken back with Ctrl+Z
// killed too: the account file is sound and holds either the rows it had or those and every row
// of the import, never part of them. A child process runs the real window on a copy of the
// account and is killed with SIGKILL at moments drawn from a fixed seed.
#include "support/driveroot.h"
#include "support/integrity.h"
#include "support/reportingchild.h"

#include <QDir>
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

constexpr int kDeposits = 12000;
constexpr int kWithdrawals = 8000;
constexpr int kKills = 24;
constexpr auto kChildTimeout = std::chrono::seconds(60);
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// The rows of each ledger and their total in cents, as "deposits/withdrawals/cents".
struct Counts {
    int deposits = -1;
    int withdrawals = -1;
    long long cents = 0;
    bool operator==(const Counts&) const = default;
};

class ImportCrashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QByteArray csv = "Data;Descrizione;Importo\n";
        for (int n = 0; n < kDeposits + kWithdrawals; ++n) {
            const bool deposit = n % 5 < 3 && n / 5 * 3 + n % 5 < kDeposits;
            csv += QByteArray::number(1 + n % 28).rightJustified(2, '0') + '/' +
                   QByteArray::number(1 + n / 28 % 12).rightJustified(2, '0') + "/2025;MOVIMENTO " +
                   QByteArray::number(n) + ';' + (deposit ? "" : "-") +
                   QByteArray::number(1 + n % 500) + ",25\n";
        }
        statement_ = csv;
        importedRows_ = int(csv.count('\n')) - 1;
    }

    // A fresh drive with the account holding a deposit and a withdrawal, and the statement.
    std::unique_ptr<testsupport::DriveRoot> freshDrive() const
    {
        auto drive = std::make_unique<testsupport::DriveRoot>();
        drive->createAccounts();
        drive->exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2024-12-01', 'PAGA', "
                                          "1000); INSERT INTO prelievi VALUES ('2024-12-02', "
                                          "'SPESA', 40.5);"));
        QFile file(drive->file(QStringLiteral("estratto.csv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(statement_);
        return drive;
    }

    static ReportingChild start(const testsupport::DriveRoot& drive)
    {
        return ReportingChild(
            IMPORT_CHILD,
            {drive.path().toLocal8Bit(), drive.file(QStringLiteral("estratto.csv")).toLocal8Bit()});
    }

    static Counts countsOf(const testsupport::DriveRoot& drive, QString* integrity)
    {
        Counts counts;
        *integrity = testsupport::integrityCheck(
            drive.file(QStringLiteral("Quilvarasto/04827.mdb")), [&](sqlite3* db) {
                sqlite3_stmt* stmt = nullptr;
                sqlite3_prepare_v2(
                    db,
                    "SELECT (SELECT count(*) FROM versamenti), (SELECT count(*) FROM prelievi), "
                    "(SELECT round(total(importovers) * 100) FROM versamenti) - (SELECT "
                    "round(total(importoprel) * 100) FROM prelievi)",
                    -1, &stmt, nullptr);
                if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                    counts.deposits = sqlite3_column_int(stmt, 0);
                    counts.withdrawals = sqlite3_column_int(stmt, 1);
                    counts.cents = sqlite3_column_int64(stmt, 2);
                }
                sqlite3_finalize(stmt);
            });
        return counts;
    }

    QByteArray statement_;
    int importedRows_ = 0;
};

TEST_F(ImportCrashTest, AKilledImportOrUndoLeavesTheAccountWithNoneOrAllOfIt)
{
    // The states the file may be in, and how long the import and its undo take here.
    Counts before;
    Counts after;
    auto span = std::chrono::microseconds::max();
    for (int run = 0; run < 2; ++run) {
        const auto drive = freshDrive();
        QString integrity;
        before = countsOf(*drive, &integrity);
        ReportingChild child = start(*drive);
        ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout));
        const auto started = Clock::now();
        ASSERT_TRUE(child.waitForLine("fatto", Clock::now() + kChildTimeout));
        ASSERT_TRUE(child.waitForLine("annullato", Clock::now() + kChildTimeout));
        span = std::min(
            span, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started));
        ASSERT_TRUE(child.killAndReap());
        for (const QByteArray& line : child.lines())
            EXPECT_FALSE(line.startsWith("messaggio")) << line.toStdString();
        EXPECT_EQ(countsOf(*drive, &integrity), before) << "the undo took it all back";
        EXPECT_EQ(integrity, QStringLiteral("ok"));
    }
    {
        // The file with the whole import: a child killed once it is written.
        const auto drive = freshDrive();
        ReportingChild child = start(*drive);
        ASSERT_TRUE(child.waitForLine("fatto", Clock::now() + kChildTimeout));
        ASSERT_TRUE(child.killAndReap());
        QString integrity;
        after = countsOf(*drive, &integrity);
        ASSERT_EQ(integrity, QStringLiteral("ok"));
        ASSERT_EQ(after.deposits + after.withdrawals,
                  before.deposits + before.withdrawals + importedRows_);
    }

    std::mt19937 random(20260104);
    std::uniform_int_distribution<long> moment(0, long(span.count() * 12 / 10));
    int withNone = 0;
    int withAll = 0;
    int killedDuringUndo = 0;
    int killedBeforeTheEnd = 0;
    for (int kill = 0; kill < kKills && !HasFailure(); ++kill) {
        SCOPED_TRACE("uccisione " + std::to_string(kill));
        const auto drive = freshDrive();
        ReportingChild child = start(*drive);
        ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout));
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        child.signal(SIGKILL);
        child.killAndReap();
        const bool written = child.lines().contains("fatto");
        const bool undone = child.lines().contains("annullato");
        killedDuringUndo += written && !undone;
        QString integrity;
        const Counts found = countsOf(*drive, &integrity);
        ASSERT_EQ(integrity, QStringLiteral("ok"));
        ASSERT_TRUE(found == before || found == after)
            << found.deposits << " versamenti, " << found.withdrawals << " prelievi";
        // A line read stands for a commit done; a commit may be done and not yet told.
        if (undone) {
            EXPECT_TRUE(found == before) << "the undo was committed";
            // The child was quicker than the measured span (the machine was busier while it was
            // measured): the next kills come sooner, so they keep falling within its work.
            moment = std::uniform_int_distribution<long>(0, std::max(1L, moment.max() / 2));
        } else {
            ++killedBeforeTheEnd;
        }
        (found == before ? withNone : withAll) += 1;
    }
    std::cout << withNone << " kills left the account as it was, " << withAll
              << " with the whole import (" << killedDuringUndo
              << " of them between the import and its undo), span " << span.count() << " us\n";
    EXPECT_GE(killedBeforeTheEnd, kKills / 2) << "the kills fall within the import and its undo";
}

} // namespace
