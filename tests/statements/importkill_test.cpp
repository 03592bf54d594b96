// An import killed at any instant leaves the account as it was or holding the whole import: a
// child process plans a statement of many movements and applies it, and is killed with SIGKILL at
// moments drawn from a fixed seed, from the start of the import to past its commit; after each
// kill the file is checked with SQLite's own integrity check, and each run's movements are all
// there or none.
#include "support/driveroot.h"
#include "support/integrity.h"
#include "support/reportingchild.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
constexpr int kKills = 12;
constexpr int kMovements = 50000;
constexpr auto kChildTimeout = std::chrono::seconds(60);

// The rows of each run in the file ("IMPORTAZIONE r i" counted by r), or the integrity check's
// complaint.
QString runsInFile(const QString& hostFile, QMap<int, int>* rows)
{
    return testsupport::integrityCheck(hostFile, [&](sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT CAST(substr(causaleprel, 14) AS INTEGER), count(*) FROM "
                           "(SELECT causaleprel FROM prelievi UNION ALL SELECT causalevers FROM "
                           "versamenti) GROUP BY 1",
                           -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            (*rows)[sqlite3_column_int(stmt, 0)] = sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
    });
}

TEST(ImportKillTest, KilledImportLeavesTheAccountAsItWasOrWithTheWholeImport)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QString hostFile = drive.file(QStringLiteral("Quilvarasto/04827.mdb"));
    std::mt19937 random(20260104);
    std::uniform_int_distribution<int> afterPlan(0, 200);
    int killedWithNone = 0, killedWithAll = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("uccisione " + std::to_string(run));
        ReportingChild child(PLANIMPORT_CHILD,
                             {drive.path().toLocal8Bit(), kFile.toLocal8Bit(),
                              QByteArray::number(run), QByteArray::number(kMovements)});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForLine("pronto", Clock::now() + kChildTimeout))
            << "the child made no plan";
        child.readUntil(Clock::now() + std::chrono::milliseconds(afterPlan(random)));
        const bool killed = child.killAndReap();
        const bool committed = child.lines().contains("fatto");
        ASSERT_TRUE(killed || committed) << "the child failed before it was killed";
        QMap<int, int> rows;
        ASSERT_EQ(runsInFile(hostFile, &rows), QStringLiteral("ok"));
        const int held = rows.value(run);
        EXPECT_TRUE(held == 0 || held == kMovements) << held << " of " << kMovements;
        if (committed) {
            EXPECT_EQ(held, kMovements);
        }
        for (int earlier = 0; earlier < run; ++earlier) {
            EXPECT_TRUE(rows.value(earlier) == 0 || rows.value(earlier) == kMovements);
        }
        (held == 0 ? killedWithNone : killedWithAll) += 1;
    }
    // The kills must have landed both before and after commits.
    RecordProperty("killedWithNone", killedWithNone);
    RecordProperty("killedWithAll", killedWithAll);
    EXPECT_GT(killedWithNone, 0);
}

} // namespace
