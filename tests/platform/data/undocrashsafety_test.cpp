// A change is never half taken back: a writer makes four changes to a ledger through the data
// source, then undoes and redoes them through its change history without end, reporting each
// step once committed; it is killed with SIGKILL at random moments, and after each kill the file
// passes SQLite's integrity check and holds exactly the state before or after the step in flight.
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/integrity.h"
#include "support/reportingchild.h"
#include "undocrashsafety.h"

#include <QByteArrayList>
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
constexpr int kKills = 30;
constexpr int kChanges = 4;
// Generous, for a loaded machine running the suite in parallel and for sanitizer builds.
constexpr auto kStartTimeout = std::chrono::seconds(60);

// What one run of the writer reported, read back as the states it went through.
struct Progress {
    QByteArrayList states; // the file before the changes and after each one
    int steps = 0;         // undos and redos committed
    int at = kChanges;     // how many of the changes the file held at the last report
    int next = kChanges;   // and after the step the writer was in when killed
    QString fault;         // a report out of place; empty when all was as expected
};

Progress progressOf(const QByteArrayList& lines)
{
    Progress progress;
    bool ready = false;
    bool undoing = true;
    for (const QByteArray& line : lines) {
        if (!ready && line.startsWith("stato ")) {
            progress.states << line.mid(6);
        } else if (!ready && line == "pronto" && progress.states.size() == kChanges + 1) {
            ready = true;
        } else if (ready && line == (undoing ? "annullata" : "ripetuta")) {
            ++progress.steps;
            progress.at += undoing ? -1 : 1;
            if (progress.at == 0 || progress.at == kChanges)
                undoing = !undoing;
        } else {
            progress.fault =
                QStringLiteral("unexpected report \"%1\"").arg(QString::fromUtf8(line));
            return progress;
        }
    }
    if (!ready)
        progress.fault = QStringLiteral("the writer never got ready");
    progress.next = progress.at + (undoing ? -1 : 1);
    return progress;
}

struct FileCheck {
    QString integrity;
    QByteArray state;
};

// The file as the program's next start finds it: SQLite's integrity check and the digest of the
// deposits.
FileCheck checkFile(const QString& hostFile)
{
    FileCheck check;
    check.integrity = testsupport::integrityCheck(
        hostFile, [&](sqlite3* db) { check.state = undocrashsafety::depositsDigest(db); });
    return check;
}

TEST(UndoCrashSafetyTest, KilledUndoLeavesTheFileBeforeOrAfterTheStepInFlight)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QString hostFile = platform::hostPath(kFile);

    // A fixed seed: a failure comes back on the next run with the same kill pattern.
    std::mt19937 random(20020314);
    std::uniform_int_distribution<int> afterReady(0, 150);

    int runsThatStepped = 0;
    int stepsCommittedUnreported = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("uccisione " + std::to_string(kill));
        ReportingChild writer(
            UNDOCRASHSAFETY_WRITER,
            {drive.path().toLocal8Bit(), kFile.toLocal8Bit(), QByteArray::number(kill)});
        ASSERT_TRUE(writer.started());
        ASSERT_TRUE(writer.waitForLine("pronto", Clock::now() + kStartTimeout))
            << "the writer did not make its changes";
        writer.readUntil(Clock::now() + std::chrono::milliseconds(afterReady(random)));
        ASSERT_TRUE(writer.killAndReap()) << "the writer stopped before it was killed";

        const Progress progress = progressOf(writer.lines());
        ASSERT_EQ(progress.fault, QString());
        const FileCheck check = checkFile(hostFile);
        ASSERT_EQ(check.integrity, QStringLiteral("ok"));
        const QByteArray& before = progress.states[progress.at];
        const QByteArray& after = progress.states[progress.next];
        ASSERT_TRUE(check.state == before || check.state == after)
            << "after " << progress.steps << " steps the file holds neither the state with "
            << progress.at << " changes nor the one with " << progress.next;
        if (progress.steps > 0)
            ++runsThatStepped;
        if (check.state == after)
            ++stepsCommittedUnreported;
    }
    // The kills must have landed among undos and redos, not only before the first one.
    RecordProperty("runsThatStepped", runsThatStepped);
    RecordProperty("stepsCommittedUnreported", stepsCommittedUnreported);
    EXPECT_GE(runsThatStepped, kKills / 2);
}

} // namespace
