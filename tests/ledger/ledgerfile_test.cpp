// The read-only check of an account file: each kind of file that is not a ledger gets its own
// message naming the file, and the check leaves the file byte for byte as it was, with nothing
// new beside it.
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/data/sqliteconnection.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace
{

using platform::FileProblem;
using testsupport::makeRollbackLedger;
using testsupport::readBytes;
using testsupport::writeBytes;

// Two tables of rows drive two tests: one row makes one account file, and the test runs
// checkLedgerFile on it through its Windows-style path. The fixture first sets up a drive with
// fresh ledgers, then the row's make changes the file at its host path. The bytes and the folder
// listing are noted before the check and compared after it. Rows that are not a ledger must give
// their problem and exact message; rows that are a ledger must pass without one.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// The last two fields have defaults, so a row that needs neither permissions nor a lock ends at
// its message.
struct BadFile {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Makes the account file at its host path (it starts as a fresh ledger in WAL mode).
    std::function<void(const QString& host)> make;
    FileProblem problem;
    // Compared whole, so a change of wording or punctuation in the check must be repeated here.
    const char* message;
    // Permissions set after the bytes were noted; 0 leaves them.
    QFileDevice::Permissions permissions = {};
    // When true, a FileHolder keeps the file in use from before the check until after its result
    // has been compared.
    bool locked = false;
};

// GoogleTest finds this overload through the argument's namespace. Without it a failing row would
// be printed as the raw bytes of the struct.
void PrintTo(const BadFile& row, std::ostream* out)
{
    *out << row.name;
}

// The rows go from no file at all, through files that cannot be opened as a database, to databases
// whose tables do not fit. HeaderCutShort keeps 40 bytes of SQLite's 100-byte header, which still
// include the 16-byte signature, so damage is expected there and not "not a database".
const BadFile kBadFiles[] = {
    {"Missing", [](const QString& host) { QFile::remove(host); }, FileProblem::Missing,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non esiste."},
    {"NoReadPermission", [](const QString&) {}, FileProblem::NotReadable,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non si può leggere: mancano i permessi di "
     "lettura.",
     QFileDevice::WriteOwner},
    {"ZeroLength", [](const QString& host) { writeBytes(host, {}); }, FileProblem::Empty,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" è vuoto: non contiene i registri del "
     "conto."},
    {"TextFile",
     [](const QString& host) { writeBytes(host, "Data;Causale;Importo\n01/02/2002;X;1\n"); },
     FileProblem::NotDatabase,
     "Il file \"C:\\Quilvarasto\\04827.mdb\" non è un file dei dati: non è un database."},
    {"Folder",
     [](const QString& host) {
         // mkdir fails while a file of that name exists, so the fresh ledger goes first.
         QFile::remove(host);
         QDir().mkdir(host);
     },
     FileProblem::NotDatabase,
     "\"C:\\Quilvarasto\\04827.mdb\" non è un file dei dati: è una cartella o un file speciale."},
    {"HeaderCutShort", [](const QString& host) { writeBytes(host, readBytes(host).left(40)); },
     FileProblem::Damaged,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" è danneggiato e non si può leggere: "
     "ripristinare una copia di sicurezza."},
    {"SchemaPageOverwritten",
     [](const QString& host) {
         QByteArray bytes = readBytes(host);
         // SQLite's header fills bytes 0 to 99 and stays intact, so the file still presents itself
         // as a database; the overwrite begins where the schema page's own content does. The bound
         // on the size keeps the index inside a file shorter than 4096 bytes.
         for (qsizetype i = 100; i < std::min<qsizetype>(bytes.size(), 4096); ++i)
             bytes[i] = char(0xA5);
         writeBytes(host, bytes);
     },
     FileProblem::Damaged,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" è danneggiato e non si può leggere: "
     "ripristinare una copia di sicurezza."},
    {"HeldByAnotherProgram",
     makeRollbackLedger,
     FileProblem::Locked,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non si può leggere: il file è in uso da un "
     "altro programma e dopo un'attesa di 0,2 secondi è ancora bloccato: chiudere l'altro "
     "programma e riprovare.",
     {},
     true},
    {"NoLedgerTables",
     [](const QString& host) {
         // Starting from no file gives a valid database that holds rubrica and nothing else, so
         // both registers are reported in one message.
         QFile::remove(host);
         testsupport::runSql(host, "CREATE TABLE rubrica (nome TEXT)");
     },
     FileProblem::NoTables,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non contiene i registri \"versamenti\", "
     "\"prelievi\"."},
    {"WithdrawalsMissing",
     [](const QString& host) { testsupport::runSql(host, "DROP TABLE prelievi"); },
     FileProblem::MissingTable,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non contiene il registro \"prelievi\"."},
    {"FieldsRenamed",
     [](const QString& host) {
         // The number and types of the fields stay right and only their names differ, so the names
         // alone must be enough to refuse the table.
         testsupport::runSql(
             host, "DROP TABLE versamenti; CREATE TABLE versamenti (data DATE, causale TEXT, "
                   "importo REAL)");
     },
     FileProblem::MissingColumns,
     "Nel file dei dati \"C:\\Quilvarasto\\04827.mdb\" il registro \"versamenti\" non ha i campi "
     "datavers, causalevers, importovers nell'ordine richiesto."},
    {"FieldsInAnotherOrder",
     [](const QString& host) {
         // The names and types are all present, with the first two fields swapped. Position counts
         // as well as name.
         testsupport::runSql(
             host, "DROP TABLE prelievi; CREATE TABLE prelievi (causaleprel TEXT, dataprel DATE, "
                   "importoprel REAL)");
     },
     FileProblem::MissingColumns,
     "Nel file dei dati \"C:\\Quilvarasto\\04827.mdb\" il registro \"prelievi\" non ha i campi "
     "dataprel, causaleprel, importoprel nell'ordine richiesto."},
    {"AmountFieldMissing",
     [](const QString& host) {
         // The two fields left are in their right places; the message still lists all three
         // required ones, not just the absent one.
         testsupport::runSql(
             host, "DROP TABLE prelievi; CREATE TABLE prelievi (dataprel DATE, causaleprel "
                   "TEXT)");
     },
     FileProblem::MissingColumns,
     "Nel file dei dati \"C:\\Quilvarasto\\04827.mdb\" il registro \"prelievi\" non ha i campi "
     "dataprel, causaleprel, importoprel nell'ordine richiesto."},
};

// A drive with fresh account files; the wait for a locked file is short.
class AccountFolder : public testing::Test
{
protected:
    AccountFolder()
    {
        drive.createAccounts();
        // These 200 ms are the "0,2 secondi" in the HeldByAnotherProgram message; change one and
        // the other must follow.
        platform::setBusyTimeoutMs(200);
    }
    // The timeout is not held by the fixture and would outlast it, so 5000 ms is set for the tests
    // that run afterwards in the same process.
    ~AccountFolder() override { platform::setBusyTimeoutMs(5000); }

    // The host's view of the file that kFile names: C:\Quilvarasto on the test drive is the folder
    // Quilvarasto under its root.
    QString host() const { return drive.file(QStringLiteral("Quilvarasto/04827.mdb")); }
    QStringList folder() const
    {
        return testsupport::folderEntries(drive.file(QStringLiteral("Quilvarasto")));
    }

    testsupport::DriveRoot drive;
};

// WithParamInterface adds the row to an ordinary fixture, which lets both suites share
// AccountFolder although their row types differ.
class LedgerFileCheck : public AccountFolder, public testing::WithParamInterface<BadFile>
{
};

TEST_P(LedgerFileCheck, NamesTheCauseAndLeavesTheFileAsItWas)
{
    const BadFile& row = GetParam();
    // Root reads whatever the permissions say, so an unreadable file cannot be made for it.
    if (row.permissions && geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a file of any permissions";
    row.make(host());
    // Noted before the permissions change: with WriteOwner alone, the test itself could no longer
    // read the bytes.
    const QByteArray before = readBytes(host());
    if (row.permissions) {
        // If the change failed, the file would stay readable and the row would test something
        // else, so the test stops here.
        ASSERT_TRUE(QFile::setPermissions(host(), row.permissions));
    }
    std::unique_ptr<testsupport::FileHolder> holder;
    if (row.locked)
        holder = std::make_unique<testsupport::FileHolder>(host());
    // Listed once the holder has the file open, so anything the holder puts beside it is in both
    // listings and cannot be blamed on the check.
    const QStringList beside = folder();

    const platform::DatabaseCheck check = ledger::checkLedgerFile(kFile);

    EXPECT_EQ(check.problem, row.problem) << check.error.detail.toStdString();
    EXPECT_EQ(check.error.userMessage.toStdString(), row.message);
    // The detail is the technical side of the error and must be filled in besides the sentence for
    // the user.
    EXPECT_FALSE(check.error.detail.isEmpty());
    EXPECT_EQ(folder(), beside);
    // The lock ends before the bytes are read again; the folder was compared while it was still
    // held.
    holder.reset();
    // Read permission comes back first, otherwise the last comparison could not read the file.
    if (row.permissions)
        QFile::setPermissions(host(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(host()), before);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, LedgerFileCheck, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// There is no expected problem or message here, since each row must be accepted.
struct GoodFile {
    const char* name;
    std::function<void(const QString& host)> make;
};

void PrintTo(const GoodFile& row, std::ostream* out)
{
    *out << row.name;
}

class LedgerFileAccepted : public AccountFolder, public testing::WithParamInterface<GoodFile>
{
};

// A good ledger passes whatever mode it is kept in, and reading it leaves no log or index behind.
TEST_P(LedgerFileAccepted, WithNothingLeftBeside)
{
    const GoodFile& row = GetParam();
    row.make(host());
    const QByteArray before = readBytes(host());
    const QStringList beside = folder();
    const platform::DatabaseCheck check = ledger::checkLedgerFile(kFile);
    EXPECT_TRUE(check.ok()) << check.error.userMessage.toStdString();
    EXPECT_TRUE(check.error.userMessage.isEmpty());
    // SQLite normally puts a -wal and a -shm file beside a database in WAL mode when it opens it;
    // one left behind would show up here.
    EXPECT_EQ(folder(), beside);
    EXPECT_EQ(readBytes(host()), before);
}

const GoodFile kGoodFiles[] = {
    {"WalMode", [](const QString&) {}},
    {"RollbackMode", makeRollbackLedger},
    {"CapitalisedNamesAndMoreFields",
     [](const QString& host) {
         // SQL names ignore case, so DataVers counts as datavers. The extra field nota comes after
         // the three required ones and leaves their order from the first column intact.
         QFile::remove(host);
         testsupport::runSql(
             host, "CREATE TABLE Versamenti (DataVers DATE, CausaleVers TEXT, ImportoVers REAL, "
                   "nota TEXT); CREATE TABLE Prelievi (dataprel DATE, causaleprel TEXT, "
                   "importoprel REAL)");
     }},
};

INSTANTIATE_TEST_SUITE_P(GoodFiles, LedgerFileAccepted, testing::ValuesIn(kGoodFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
