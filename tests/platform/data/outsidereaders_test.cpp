// A ledger held open as the window holds it, both ledgers bound, while other programs read and
// write the file: the sqlite3 shell, gestione-cc-dati export, check, a shown-only import and the
// list of backups. Each of them ends by closing the file; if the holder had lost its locks on it,
// the last of them would take the file for unused, fold the log into it and remove it while the
// holder still writes there: what the holder then writes is lost at a kill, and at its close it
// folds its own old log back over the other programs' writes.
#include "crashsafetyrows.h"
#include "platform/core/programpath.h"
#include "support/driveroot.h"
#include "support/filerows.h"
#include "support/integrity.h"
#include "support/outsideprograms.h"
#include "support/reportingchild.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace
{

using testsupport::ReportingChild;
using Clock = ReportingChild::Clock;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");
constexpr int kRows = 10; // what the holder writes to each ledger in its two phases
// Generous, for a loaded machine and sanitizer builds; a holder in time costs nothing of it.
constexpr auto kTimeout = std::chrono::seconds(60);

enum class Ending { Killed, Closed };

struct Case {
    const char* name;
    Ending ending;
};

const Case kCases[] = {{"KilledAfterwards", Ending::Killed}, {"ClosedAfterwards", Ending::Closed}};

class LedgerBesideOtherPrograms : public testing::TestWithParam<Case>
{
protected:
    void touch(const char* name) const
    {
        QFile marker(drive.file(QString::fromLatin1(name)));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

    // The other programs, one after the other, each opening and closing the file.
    void readAndWriteFromOutside(const testsupport::DataTool& tool, const QString& host) const
    {
        EXPECT_EQ(testsupport::runAsTheShellDoes(host, "SELECT count(*) FROM versamenti"), "");
        const QString exported = scratch.filePath(QStringLiteral("movimenti.csv"));
        QByteArray said;
        EXPECT_EQ(tool.run({"export", "04827", "--output", exported}, &said), 0) << said.data();
        EXPECT_NE(tool.run({"check"}, &said), -1) << said.data();
        EXPECT_EQ(tool.run({"import", "04827", "--ledger", "versamenti", exported}, &said), 0)
            << said.data();
        EXPECT_EQ(tool.run({"backup", "list"}, &said), 0) << said.data();
        EXPECT_EQ(testsupport::runAsTheShellDoes(
                      host, "UPDATE versamenti SET causalevers = 'CAMBIATA FUORI' "
                            "WHERE causalevers = 'riga 1'; "
                            "INSERT INTO prelievi VALUES ('2024-02-02', 'AGGIUNTA FUORI', 7)"),
                  "");
        EXPECT_EQ(testsupport::runAsTheShellDoes(host, "SELECT count(*) FROM prelievi"), "");
    }

    QStringList descriptions(const char* table, const char* field) const
    {
        return testsupport::fileRows(kFile, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                                .arg(QLatin1String(field), QLatin1String(table)));
    }

    testsupport::DriveRoot drive;
    QTemporaryDir scratch;
};

TEST_P(LedgerBesideOtherPrograms, OutsideReadersDroppedTheLocksAndTheLaterRowsWereLost)
{
    drive.createAccounts();
    const QString host = platform::hostPath(kFile);
    const testsupport::DataTool tool(GESTIONE_CC_DATI, drive.path());
    ReportingChild holder(LEDGER_HOLDER, {drive.path().toLocal8Bit(), kFile.toLocal8Bit()});
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(holder.waitForLine("fase 1", Clock::now() + kTimeout)) << "the holder stopped";
    const pid_t pid = holder.pid();

    readAndWriteFromOutside(tool, host);
    EXPECT_EQ(testsupport::deletedFilesHeldBy(pid, QStringLiteral("04827.mdb")), QStringList())
        << "another program removed the log the holder has open";
    touch("continua");
    ASSERT_TRUE(holder.waitForLine("fase 2", Clock::now() + kTimeout)) << "the holder stopped";
    EXPECT_EQ(testsupport::deletedFilesHeldBy(pid, QStringLiteral("04827.mdb")), QStringList());

    if (GetParam().ending == Ending::Killed) {
        ASSERT_TRUE(holder.killAndReap()) << "the holder stopped before it was killed";
    } else {
        touch("chiudi");
        const auto status = holder.waitForExit(Clock::now() + kTimeout);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }

    EXPECT_EQ(testsupport::integrityCheck(host), QStringLiteral("ok"));
    QStringList deposits{QStringLiteral("CAMBIATA FUORI")};
    QStringList withdrawals;
    for (qint64 row = 1; row <= kRows; ++row) {
        if (row > 1)
            deposits << crashsafety::rowText(row);
        withdrawals << crashsafety::rowText(row);
        if (row == kRows / 2)
            withdrawals << QStringLiteral("AGGIUNTA FUORI");
    }
    EXPECT_EQ(descriptions("versamenti", "causalevers"), deposits);
    EXPECT_EQ(descriptions("prelievi", "causaleprel"), withdrawals);
}

INSTANTIATE_TEST_SUITE_P(Endings, LedgerBesideOtherPrograms, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
