// What only reads an account file nobody has open leaves it as it was, with nothing beside it:
// SQLite makes the log and the index of a file in WAL mode for any reader, and a reader that
// cannot write cannot remove them as it closes.
#include "ledger/accountbackups.h"
#include "ledger/ledgerexport.h"
#include "ledger/ledgerimport.h"
#include "platform/core/programpath.h"
#include "platform/data/databasebackup.h"
#include "platform/data/databasecheck.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"

#include <QBuffer>
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace
{

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// A way of reading the account file, run by the one test below against a file of its own. The name
// becomes the end of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct Reader {
    const char* name;
    // Reads the file at the program path; false when it failed.
    std::function<bool(const QString& file)> read;
};

bool exported(const QString& file)
{
    ledger::LedgerExport request;
    request.tables = {{QStringLiteral("versamenti"), QStringLiteral("versamenti")},
                      {QStringLiteral("prelievi"), QStringLiteral("prelievi"), true}};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Asking for PRIMA, the description the test inserts, keeps an export that succeeds but read
    // no row from passing.
    return ledger::exportLedger(file, request, out).ok() && out.data().contains("PRIMA");
}

bool importShown(const QString& file)
{
    auto import = ledger::LedgerImport::open(
        file, {QStringLiteral("versamenti"), QStringLiteral("prelievi")}, false);
    if (!import)
        return false;
    ledger::ImportRow row;
    row.line = 2;
    row.isoDate = "2024-03-01";
    row.description = "NUOVA";
    row.cents = 500;
    if (!import.value()->add(row))
        return false;
    // The tally is 1 although the test then asks for unchanged bytes: added counts the row given
    // above, it does not show that the row was written.
    const auto finished = import.value()->finish(false);
    return finished && finished.value().added == 1;
}

const Reader kReaders[] = {
    {"FileCheck",
     [](const QString& file) {
         return platform::checkDatabaseFile(file, {{QStringLiteral("versamenti"), {}}}).ok();
     }},
    {"IntegrityCheck",
     [](const QString& file) {
         return platform::checkIntegrity(platform::hostPath(file), file).ok();
     }},
    {"RowCount",
     [](const QString& file) {
         return platform::countRows(platform::hostPath(file), {QStringLiteral("versamenti")}).ok();
     }},
    {"LoginBackup",
     [](const QString& file) {
         // A fixed moment, so that the run does not depend on the clock.
         return ledger::backupAccount(file, QDateTime(QDate(2024, 3, 1), QTime(9, 0))).ok();
     }},
    {"Export", exported},
    {"ImportShownOnly", importShown},
};

class ReadOnlyRead : public testing::TestWithParam<Reader>
{
};

// The name tells the failure guarded against; the checks ask for the opposite. Folder and bytes
// are taken after the insert and before the read, so that whatever differs afterwards comes from
// the reader.
TEST_P(ReadOnlyRead, LeftALogAndIndexBesideAFileNobodyHasOpen)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-05', 'PRIMA', 1)"));
    const QString host = platform::hostPath(kFile);
    const QString folder = drive.file(QStringLiteral("Quilvarasto"));
    const QStringList before = testsupport::folderEntries(folder);
    const QByteArray bytes = testsupport::readBytes(host);
    // If the insert itself had left a log, it would stand in both lists and a reader that leaves
    // one would pass unnoticed.
    ASSERT_FALSE(before.contains(QStringLiteral("04827.mdb-wal")));

    ASSERT_TRUE(GetParam().read(kFile));

    QStringList after = testsupport::folderEntries(folder);
    // A backup folder is what the login backup may add. It is taken out of the second list alone,
    // so the account folder must not hold one before the read.
    after.removeAll(QStringLiteral("backup"));
    EXPECT_EQ(after, before);
    // The folder's entries would not show a change inside the file, such as its header rewritten
    // by a switch out of WAL mode.
    EXPECT_EQ(testsupport::readBytes(host), bytes);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadOnlyRead, testing::ValuesIn(kReaders),
                         [](const testing::TestParamInfo<Reader>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
