// What the set-up does with the files it finds: an unusable account file is named and left as it
// is (recreated by --repair only when it holds nothing at all), every file it makes is the user's
// alone whatever the umask, and temporaries of a killed run go.
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/newfile.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "printing/templatefiles.h"
#include "setup/setup.h"
#include "support/driveroot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace
{

const QDate kToday(2024, 3, 10);
// The account file the tests spoil; the other two accounts serve to show that the set-up carries
// on without it.
const QString kBroken = QStringLiteral("C:\\Quilvarasto\\51736.mdb");

// A file that cannot be opened gives an empty array, which equals no digest, so an account file
// that disappeared does not pass for an unchanged one.
QByteArray fileHash(const QString& hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The folder must exist already. A failed ASSERT leaves this helper only, and the calling test
// goes on with the failure recorded. Empty bytes make a file of zero length.
void writeBytes(const QString& hostPath, const QByteArray& bytes)
{
    QFile file(hostPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An SQLite file made by sqlite3 itself, holding what the SQL makes (nothing for "").
void writeSqlite(const QString& hostPath, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(hostPath).constData(), &db), SQLITE_OK);
    // A database file without a single table still has its header once a setting is written.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    // Empty SQL is accepted and does nothing, which leaves a valid database without tables.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Looks at the entry itself and does not follow a symbolic link. The mask drops the file type and
// keeps the permission bits, so the result can be compared with 0600 or 0700. If the file is
// missing the test fails and the result is 0, as st starts zeroed.
mode_t modeOf(const QString& hostPath)
{
    struct stat st {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(hostPath).constData(), &st), 0) << hostPath.toStdString();
    return st.st_mode & 07777;
}

// One kind of unusable file and what the set-up must say about it. The refusal is left empty for a
// repairable kind, where it is not looked at.
struct FoundFile {
    const char* name;
    std::function<void(const QString& host)> make;
    const char* cause;   // part of the message naming what is wrong
    bool repairable;     // --repair recreates it
    const char* refusal; // with --repair, part of the message when it is refused
};

class UnusableAccountFileTest : public testing::TestWithParam<FoundFile>
{
protected:
    // The folder comes first, as make() writes into it. The hash is taken once the file is in its
    // spoiled state, so it stands for what the set-up finds.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
        GetParam().make(platform::hostPath(kBroken));
        before = fileHash(platform::hostPath(kBroken));
    }

    testsupport::DriveRoot drive;
    QByteArray before;
};

TEST_P(UnusableAccountFileTest, IsNamedWithItsCauseLeftAsItIsAndTheRestIsMade)
{
    // Filled even when the call fails. The result then carries just the error, so this is where
    // the test can see what was done before and after the bad file.
    setup::SetupReport done;
    const auto report = setup::prepareData({.demo = true}, kToday, &done);

    ASSERT_FALSE(report.ok()) << "a non-zero exit";
    const QString message = report.error().userMessage;
    EXPECT_TRUE(message.contains(kBroken)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().cause))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Il file non è stato modificato")))
        << message.toStdString();
    // The message promises that the file was not modified; equal hashes prove it.
    EXPECT_EQ(fileHash(platform::hostPath(kBroken)), before);
    // The other accounts and the templates are made all the same.
    for (const char* other : {"C:\\Quilvarasto\\04827.mdb", "C:\\Quilvarasto\\99Vedoza.mdb"})
        EXPECT_TRUE(ledger::checkLedgerFile(QString::fromLatin1(other)).ok()) << other;
    for (const printing::TemplateFile& t : printing::standardTemplates())
        EXPECT_TRUE(QFileInfo::exists(platform::hostPath(t.path))) << t.path.toStdString();
    EXPECT_TRUE(done.lines.contains(QStringLiteral("Creato il file del conto: ") +
                                    QStringLiteral("C:\\Quilvarasto\\04827.mdb")));
}

// Both outcomes are checked from the same table: a repairable file must come back usable, with
// mode 0600 and the sample movements in it, while any other must be refused with its bytes
// unchanged.
TEST_P(UnusableAccountFileTest, RepairRecreatesOnlyAFileThatHoldsNothing)
{
    const auto report = setup::prepareData({.demo = true, .repair = true}, kToday);

    if (GetParam().repairable) {
        ASSERT_TRUE(report.ok()) << report.error().userMessage.toStdString();
        EXPECT_TRUE(ledger::checkLedgerFile(kBroken).ok());
        EXPECT_EQ(modeOf(platform::hostPath(kBroken)), 0600u);
        EXPECT_TRUE(report.value().lines.contains(
            QStringLiteral("Ricreato il file del conto, che non conteneva nulla: ") + kBroken));
        // Exactly one such line: none would mean an empty ledger after the repair, two that the
        // samples went in twice.
        EXPECT_EQ(report.value()
                      .lines.filter(QStringLiteral(" movimenti di esempio in ") + kBroken)
                      .size(),
                  1)
            << "the sample movements go into the recreated file";
    } else {
        ASSERT_FALSE(report.ok());
        EXPECT_TRUE(report.error().userMessage.contains(QString::fromUtf8(GetParam().refusal)))
            << report.error().userMessage.toStdString();
        EXPECT_EQ(fileHash(platform::hostPath(kBroken)), before);
    }
}

// What decides is whether anything could be lost. The first two kinds hold no table and no data,
// so recreating them costs nothing. The other four hold foreign bytes, a foreign table or part of
// the ledgers, and are refused.
const FoundFile kFoundFiles[] = {
    {"ZeroLength", [](const QString& host) { writeBytes(host, {}); }, "è vuoto", true, ""},
    {"SqliteWithoutAnyTable", [](const QString& host) { writeSqlite(host, ""); },
     "non contiene i registri", true, ""},
    {"NotSqlite",
     [](const QString& host) { writeBytes(host, "An old database of another program"); },
     "non è un database", false, "nemmeno con --repair"},
    {"SqliteWithOtherTablesOnly",
     [](const QString& host) { writeSqlite(host, "CREATE TABLE appunti (testo TEXT)"); },
     "non contiene i registri", false, "tabelle diverse dai registri"},
    {"OneLedgerMissing",
     [](const QString& host) {
         // The deposits table has all its fields, so the missing "prelievi" is the sole cause.
         writeSqlite(host, "CREATE TABLE versamenti (datavers DATE, causalevers TEXT, "
                           "importovers REAL)");
     },
     "non contiene il registro \"prelievi\"", false, "nemmeno con --repair"},
    {"ColumnsMissing",
     [](const QString& host) {
         // Both tables are there, but "versamenti" has its date alone, without the causale and the
         // amount.
         writeSqlite(host, "CREATE TABLE versamenti (datavers DATE); CREATE TABLE prelievi "
                           "(dataprel DATE, causaleprel TEXT, importoprel REAL)");
     },
     "non ha i campi", false, "nemmeno con --repair"},
};

INSTANTIATE_TEST_SUITE_P(Found, UnusableAccountFileTest, testing::ValuesIn(kFoundFiles),
                         [](const testing::TestParamInfo<FoundFile>& info) {
                             // Becomes part of the test's name, so the names in the table must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// A journal or log beside a blank file may hold what was written last: no repair then.
TEST(SetupRepairTest, BlankFileWithALogBesideItIsNotRecreated)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Quilvarasto")));
    const QString host = platform::hostPath(kBroken);
    // On its own this zero-length file would be recreated, as the ZeroLength case shows, so the
    // refusal below comes from the log alone.
    writeBytes(host, {});
    // The suffix SQLite gives its write-ahead log, which can hold changes not yet copied into the
    // database file.
    writeBytes(host + QStringLiteral("-wal"), "log bytes");

    const auto report = setup::prepareData({.repair = true}, kToday);

    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.error().userMessage.contains(QStringLiteral("51736.mdb-wal")));
    EXPECT_EQ(QFileInfo(host).size(), 0);
}

// With a umask of 0 nothing is taken away from the modes the set-up asks for. Under a common 022,
// a folder requested as 0755 and one requested as 0777 would look alike. The mask belongs to the
// whole process, so TearDown puts the old one back, even after a failed ASSERT.
class SetupPermissionsTest : public testing::Test
{
protected:
    void SetUp() override { saved = ::umask(0); }
    void TearDown() override { ::umask(saved); }
    mode_t saved = 0;
    testsupport::DriveRoot drive;
};

TEST_F(SetupPermissionsTest, FolderIsTheUsersAloneAndEveryFileWrittenToo)
{
    // Stored first because the checks below also cover the password file and its folders, which
    // this call makes.
    ASSERT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    const auto report = setup::prepareData({.demo = true}, kToday);
    ASSERT_TRUE(report.ok()) << report.error().detail.toStdString();

    const QString folder = drive.file(QStringLiteral("Quilvarasto"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(platform::passwordsetting::configFolder()), 0700u);
    EXPECT_EQ(modeOf(drive.file(QStringLiteral(".config"))), 0700u) << "a folder made above it";
    EXPECT_EQ(modeOf(platform::passwordsetting::settingFile()), 0600u);
    // Hidden files are listed too, so a temporary left behind would be counted.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Three account files and two templates for each of the three accounts: 3 + 6 = 9.
    EXPECT_EQ(files.size(), 9) << files.join(' ').toStdString();
    for (const QString& file : files)
        EXPECT_EQ(modeOf(QDir(folder).filePath(file)), 0600u) << file.toStdString();
}

TEST_F(SetupPermissionsTest, PresentDataFolderOpenToOthersIsMadeTheUsersAlone)
{
    const QString folder = drive.file(QStringLiteral("Quilvarasto"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set explicitly, so the starting mode does not depend on how mkpath() made the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    // No sample data and no repair are asked for: narrowing the folder is part of a plain set-up,
    // and it is reported in the lines.
    const auto report = setup::prepareData({}, kToday);

    ASSERT_TRUE(report.ok());
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(report.value().lines.contains(
        QStringLiteral("Cartella dei dati riservata all'utente (permessi 0700): ") + folder));
}

// Five left-over files are made but the report speaks of 2. The two temporaries themselves are
// counted, .04827.mdb and .99versamenti.rpt, while the -wal, -shm and -journal companions go
// without being counted.
TEST(SetupTemporariesTest, AbandonedTemporariesGoAndOneStillBeingBuiltStays)
{
    testsupport::DriveRoot drive;
    const QString folder = drive.file(QStringLiteral("Quilvarasto"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // What a killed run leaves: a temporary with its SQLite companions, and a lone companion.
    for (const char* name :
         {".04827.mdb.in-creazione-a1B2c3", ".04827.mdb.in-creazione-a1B2c3-wal",
          ".04827.mdb.in-creazione-a1B2c3-shm", ".99versamenti.rpt.in-creazione-zzzzzz",
          ".99Vedoza.mdb.in-creazione-qqqqqq-journal"})
        writeBytes(QDir(folder).filePath(QString::fromLatin1(name)), "left over");
    // A file another set-up is building right now is not its to remove.
    auto building = platform::NewFile::create(QDir(folder).filePath(QStringLiteral("51736.mdb")));
    // The object stays in scope until the end of the test, so its file is still being built while
    // the set-up runs.
    ASSERT_TRUE(building.ok());

    const auto report = setup::prepareData({}, kToday);

    ASSERT_TRUE(report.ok());
    EXPECT_EQ(
        QDir(folder).entryList({QStringLiteral("*.in-creazione-*")}, QDir::Files | QDir::Hidden),
        QStringList{building.value()->temporaryName()});
    EXPECT_TRUE(report.value().lines.contains(
        QStringLiteral("Rimossi 2 file temporanei lasciati da una preparazione interrotta.")));
}

// The target does not exist when the new file is begun and appears before it is placed. The
// content waits in a temporary beside it until then, so the decision falls at the placing.
TEST(NewFileTest, PlacingNeverReplacesAFileThatAppearedMeanwhile)
{
    testsupport::DriveRoot drive;
    const QString target = drive.file(QStringLiteral("nuovo.rpt"));
    auto file = platform::NewFile::create(target);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file.value()->write("new content").ok());
    writeBytes(target, "someone else's");

    const auto placed = file.value()->placeWithoutReplacing();

    // Finding the target taken is not an error: the call succeeds and its value is false. A caller
    // has to look at both.
    ASSERT_TRUE(placed.ok());
    EXPECT_FALSE(placed.value());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("someone else's"));
    // Listing the hidden files as well shows that the unplaced temporary was removed.
    EXPECT_EQ(QDir(drive.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("nuovo.rpt")})
        << "the temporary goes";
}

// The error of the fill function comes back unchanged, and the folder is empty afterwards even
// with hidden files listed: neither the database nor a temporary remains.
TEST(NewFileTest, DatabaseWhoseFillFailsLeavesNothing)
{
    testsupport::DriveRoot drive;
    ASSERT_TRUE(QDir(drive.path()).mkpath(QStringLiteral("Dati")));
    const auto status = platform::createDatabase(
        QStringLiteral("C:\\Dati\\a.mdb"), QString::fromUtf8(ledger::kAccountSchema),
        [](const QString&) -> platform::Status {
            return platform::Error{QStringLiteral("riempimento fallito"), QString()};
        });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().userMessage, QStringLiteral("riempimento fallito"));
    EXPECT_TRUE(QDir(drive.file(QStringLiteral("Dati")))
                    .entryList(QDir::Files | QDir::Hidden | QDir::System)
                    .isEmpty());
}

} // namespace
