// The real window in a child process, rows typed through its grid, beside other programs: an
// outside read of the file followed by a kill loses no row the window had written, and the
// system's requests to end the program write the row being typed, as the close box does.
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/filerows.h"
#include "support/integrity.h"
#include "support/outsideprograms.h"
#include "support/reportingchild.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
// Generous, for a loaded machine and sanitizer builds; a window in time costs nothing of it.
constexpr auto kTimeout = std::chrono::seconds(60);

QString typedRow(int n)
{
    return QStringLiteral("2024-02-%1|RIGA %2|%2.0").arg(n, 2, 10, QLatin1Char('0')).arg(n);
}

QStringList depositsInFile()
{
    return testsupport::fileRows(kFile, QStringLiteral("SELECT * FROM versamenti ORDER BY rowid"));
}

QStringList messagesOf(const ReportingChild& child)
{
    QStringList messages;
    for (const QByteArray& line : child.lines()) {
        if (line.startsWith("messaggio: "))
            messages << QString::fromUtf8(line);
    }
    return messages;
}

TEST(WindowBesideOtherPrograms, RowsTypedAfterAnOutsideReadWereLostAtAKill)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    const QString host = platform::hostPath(kFile);
    const testsupport::DataTool tool(GESTIONE_CC_DATI, drive.path());
    ReportingChild window(WINDOW_CHILD, {drive.path().toLocal8Bit(), "righe"});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForLine("fase 1", Clock::now() + kTimeout)) << "the window stopped";

    EXPECT_EQ(testsupport::runAsTheShellDoes(host, "SELECT count(*) FROM versamenti"), "");
    QTemporaryDir scratch;
    QByteArray said;
    EXPECT_EQ(tool.run({"export", "04827", "--output", scratch.filePath("movimenti.csv")}, &said),
              0)
        << said.data();
    QFile(drive.file(QStringLiteral("continua"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(window.waitForLine("fase 2", Clock::now() + kTimeout)) << "the window stopped";
    EXPECT_EQ(testsupport::deletedFilesHeldBy(window.pid(), QStringLiteral("04827.mdb")),
              QStringList());
    ASSERT_TRUE(window.killAndReap()) << "the window stopped before it was killed";

    EXPECT_EQ(messagesOf(window), QStringList());
    EXPECT_EQ(testsupport::integrityCheck(host), QStringLiteral("ok"));
    QStringList typed;
    for (int n = 1; n <= 6; ++n)
        typed << typedRow(n);
    EXPECT_EQ(depositsInFile(), typed);
}

struct Request {
    const char* name;
    int signal;
};

const Request kRequests[] = {{"Sigterm", SIGTERM}, {"Sighup", SIGHUP}, {"Sigint", SIGINT}};

class EndRequested : public testing::TestWithParam<Request>
{
};

TEST_P(EndRequested, RowBeingTypedWasLostAndTheProgramDiedAtOnce)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    ReportingChild window(WINDOW_CHILD, {drive.path().toLocal8Bit(), "in-modifica"});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForLine("in modifica", Clock::now() + kTimeout)) << "the window stopped";
    ASSERT_EQ(depositsInFile(), QStringList()) << "the row was written before the request";

    ASSERT_TRUE(window.signal(GetParam().signal));
    const auto status = window.waitForExit(Clock::now() + kTimeout);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, 0);
    EXPECT_EQ(messagesOf(window), QStringList());
    EXPECT_EQ(depositsInFile(), QStringList{typedRow(1)});
    EXPECT_EQ(testsupport::integrityCheck(platform::hostPath(kFile)), QStringLiteral("ok"));
    // Closed cleanly: the last connection folded its log into the file and removed it.
    EXPECT_FALSE(QFile::exists(platform::hostPath(kFile) + QStringLiteral("-wal")));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndRequested, testing::ValuesIn(kRequests),
                         [](const testing::TestParamInfo<Request>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
