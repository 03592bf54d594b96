// Opening an account file for the window, and writing into it: each cause of a failure gets its
// own message, and a file that is refused stays byte for byte as it was.
#include "ledger/schema.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/data/sqliteconnection.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"

#include <QDate>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace
{

using testsupport::readBytes;

// The path as the program knows it. Messages quote this one, never the place on the host.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// Gives each test a fresh drive with account files and a short wait for locks. Tests open the file
// through kFile and inspect or spoil it through host().
class AccountFile : public testing::Test
{
protected:
    AccountFile()
    {
        drive.createAccounts();
        // The expected messages quote this wait as "0,2 secondi", so the two must change together.
        platform::setBusyTimeoutMs(200);
    }
    // The timeout holds for the whole process, so it is set back for the tests that follow.
    ~AccountFile() override { platform::setBusyTimeoutMs(5000); }

    QString host() const { return drive.file(QStringLiteral("Quilvarasto/04827.mdb")); }
    QString folder() const { return drive.file(QStringLiteral("Quilvarasto")); }

    testsupport::DriveRoot drive;
};

// One way an opening can fail. The test applies a row in a fixed order: make spoils the file, the
// bytes are noted, the permissions are set, and last the file is held if the row asks for it.
struct Cause {
    const char* name;
    std::function<void(const QString& host)> make;
    const char* message;
    // Permissions of the file and of its folder, set after the bytes were noted; 0 leaves them.
    QFileDevice::Permissions filePermissions = {};
    QFileDevice::Permissions folderPermissions = {};
    // When true, a FileHolder keeps the file in use while the data source tries to open it.
    bool held = false;
};

// Found by GoogleTest through the argument's type; without it a failing row would be printed as
// raw bytes.
void PrintTo(const Cause& row, std::ostream* out)
{
    *out << row.name;
}

// Each row is meant to meet a single cause, because the whole message is compared. The accounts
// are valid to begin with, so rows about permissions alone have nothing to do in make.
const Cause kCauses[] = {
    {"NotADatabase",
     [](const QString& host) { testsupport::writeBytes(host, "Data;Causale;Importo\n"); },
     "Il file \"C:\\Quilvarasto\\04827.mdb\" non è un file dei dati: non è un database."},
    {"ZeroLength", [](const QString& host) { testsupport::writeBytes(host, {}); },
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" è vuoto: non contiene i registri del "
     "conto."},
    {"Damaged",
     [](const QString& host) {
         QByteArray bytes = readBytes(host);
         // The first 100 bytes are SQLite's file header. Leaving them whole keeps the file
         // recognisable as a database, so the overwritten content behind them is reported as
         // damage and not as "non è un database".
         bytes.replace(100, 3000, QByteArray(3000, char(0x5A)));
         testsupport::writeBytes(host, bytes);
     },
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" è danneggiato e non si può leggere: "
     "ripristinare una copia di sicurezza."},
    {"WithoutTheLedger",
     [](const QString& host) { testsupport::runSql(host, "DROP TABLE versamenti"); },
     "La tabella \"versamenti\" non esiste nel file dei dati \"C:\\Quilvarasto\\04827.mdb\"."},
    {"InUseByAnotherProgram",
     testsupport::makeRollbackLedger,
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non si può leggere: il file è in uso da un "
     "altro programma e dopo un'attesa di 0,2 secondi è ancora bloccato: chiudere l'altro "
     "programma e riprovare.",
     {},
     {},
     true},
    {"NoPermissionToRead", [](const QString&) {},
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" non si può leggere: mancano i permessi di "
     "lettura.",
     QFileDevice::WriteOwner},
    {"ReadOnlyFile", [](const QString&) {},
     "Il file dei dati \"C:\\Quilvarasto\\04827.mdb\" è di sola lettura: il programma non può "
     "salvarvi le modifiche. Togliere la sola lettura dal file (o ripristinarne una copia "
     "scrivibile) e riprovare.",
     QFileDevice::ReadOwner},
    // A file in the rollback mode, so only the log that WAL mode needs would be missing.
    {"FolderWithoutWritePermission",
     testsupport::makeRollbackLedger,
     "La cartella del file dei dati \"C:\\Quilvarasto\\04827.mdb\" non permette di scrivere: il "
     "programma non può creare accanto al file il registro delle modifiche (-wal). Dare il "
     "permesso di scrittura sulla cartella e riprovare.",
     {},
     QFileDevice::ReadOwner | QFileDevice::ExeOwner},
};

// AccountFile already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring that base in a second time.
class OpeningRefused : public AccountFile, public testing::WithParamInterface<Cause>
{
};

TEST_P(OpeningRefused, NamesTheCauseAndLeavesTheFileAsItWas)
{
    const Cause& row = GetParam();
    // Root reads and writes whatever the permissions say.
    if ((row.filePermissions || row.folderPermissions) && geteuid() == 0)
        GTEST_SKIP() << "running as root, for whom permissions refuse nothing";
    // Runs before the bytes and the folder are noted: the spoiled file, not the original, is what
    // the refused opening must leave untouched.
    row.make(host());
    const QByteArray before = readBytes(host());
    // Noted so that a -wal or journal file left behind by the attempt would show up as an extra
    // entry.
    const QStringList beside = testsupport::folderEntries(folder());
    if (row.filePermissions) {
        ASSERT_TRUE(QFile::setPermissions(host(), row.filePermissions));
    }
    if (row.folderPermissions) {
        ASSERT_TRUE(QFile::setPermissions(folder(), row.folderPermissions));
    }
    std::unique_ptr<testsupport::FileHolder> holder;
    if (row.held)
        holder = std::make_unique<testsupport::FileHolder>(host());

    platform::DataSource deposits;
    deposits.setDatabaseName(kFile);
    deposits.setRecordSource(QString::fromUtf8(ledger::kDepositsTable));
    // The two setters above return no status, so the failure has to come out here.
    const auto status = deposits.refresh();

    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().userMessage.toStdString(), row.message);
    // The technical detail travels apart from the message meant for the user, and must be filled
    // in as well.
    EXPECT_FALSE(status.error().detail.isEmpty());
    EXPECT_EQ(deposits.recordset(), nullptr);
    // The holder lets go before the folder and the bytes are compared.
    holder.reset();
    // Permissions come back before the comparison: a file left with write permission alone could
    // not be read, and a read-only folder could not be cleaned up.
    QFile::setPermissions(folder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(host(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(testsupport::folderEntries(folder()), beside);
    EXPECT_EQ(readBytes(host()), before);
}

INSTANTIATE_TEST_SUITE_P(Causes, OpeningRefused, testing::ValuesIn(kCauses),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that the data source refuses keeps the record set it had: the grid goes on showing and
// writing the file it showed.
TEST_F(AccountFile, ReadOfAnotherFileThatFailsKeepsTheOpenOne)
{
    platform::DataSource deposits;
    deposits.setDatabaseName(kFile);
    deposits.setRecordSource(QString::fromUtf8(ledger::kDepositsTable));
    ASSERT_TRUE(deposits.refresh().ok());
    // Kept to show that the failed read leaves the very same object in place, not an equal one
    // made anew.
    platform::RecordSet* shown = deposits.recordset();
    // A file of zero length is one of the causes for which an opening is refused.
    testsupport::writeBytes(drive.file(QStringLiteral("Quilvarasto/51736.mdb")), {});

    // Names another file without going through setDatabaseName, so on failure the data source must
    // still report the old name.
    const auto other = deposits.read(QStringLiteral("C:\\Quilvarasto\\51736.mdb"),
                                     QString::fromUtf8(ledger::kDepositsTable));
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(deposits.recordset(), shown);
    EXPECT_EQ(deposits.databaseName(), kFile);
    // Adding a row shows that the kept record set still has a working connection; the last check
    // shows that the row did not go to the refused file.
    ASSERT_TRUE(shown->addRecord({QDate(2002, 4, 1), QStringLiteral("Dopo"), 1.0}).ok());
    EXPECT_EQ(readBytes(drive.file(QStringLiteral("Quilvarasto/51736.mdb"))), QByteArray());
}

// Writes that fail for a cause of the file, not of the row, say so; nothing of the row is left.
TEST_F(AccountFile, RowHeldByAnotherProgramIsRefusedWithTheCause)
{
    platform::DataSource deposits;
    deposits.setDatabaseName(kFile);
    deposits.setRecordSource(QString::fromUtf8(ledger::kDepositsTable));
    ASSERT_TRUE(deposits.refresh().ok());
    // Taken only after refresh has succeeded, so the opening goes through and the added row is the
    // first to meet the lock.
    testsupport::FileHolder holder(host());

    const auto added =
        deposits.recordset()->addRecord({QDate(2002, 4, 1), QStringLiteral("Interessi"), 3.75});

    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().userMessage.toStdString(),
              "Impossibile aggiungere la riga al file dei dati: il file è in uso da un altro "
              "programma e dopo un'attesa di 0,2 secondi è ancora bloccato: chiudere l'altro "
              "programma e riprovare.");
    // The table starts out empty, so a count of 0 means that the refused row is not shown either.
    EXPECT_EQ(deposits.recordset()->recordCount(), 0);
}

// A disk that fills up is met as SQLite meets it, with SQLITE_FULL; a database that may grow no
// further gives the same code without filling a real disk.
TEST_F(AccountFile, WriteOnAFullDiskIsRefusedWithTheCauseAndLeavesNoRow)
{
    auto opened = platform::SqliteConnection::open(
        host(), kFile, platform::SqliteConnection::OpenMode::ExistingFile);
    ASSERT_TRUE(opened.ok()) << opened.error().detail.toStdString();
    platform::SqliteConnection& connection = *opened.value();
    auto pages = connection.prepare("PRAGMA page_count");
    ASSERT_TRUE(pages.ok());
    ASSERT_TRUE(pages.value().step().ok());
    const QByteArray limit = "PRAGMA max_page_count=" +
                             QByteArray::number(sqlite3_column_int64(pages.value().handle(), 0));
    // Ends the read once the number has been copied into the text of the limit.
    pages.value().reset();
    ASSERT_TRUE(connection.execScript(limit).ok());

    // The lambda hands back the first failure, whichever step meets it. Leaving it early means
    // that the transaction is never committed, and the insert statement is gone before the
    // connection is let go.
    platform::Status written = [&]() -> platform::Status {
        platform::SqliteTransaction transaction(connection);
        if (auto begun = transaction.begin(); !begun)
            return begun;
        auto insert = connection.prepare("INSERT INTO versamenti VALUES ('2002-04-01', ?1, 1)");
        if (!insert)
            return insert.error();
        // The text has to need new pages. At SQLite's default page size of 4096 bytes, 20000 bytes
        // spill over onto at least four more.
        if (auto bound = insert.value().bindText(1, QByteArray(20000, 'x')); !bound)
            return bound;
        if (auto ran = insert.value().run(); !ran)
            return ran;
        return transaction.commit();
    }();

    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().userMessage.toStdString(),
              "Errore nell'accesso al file dei dati \"C:\\Quilvarasto\\04827.mdb\": il disco è "
              "pieno: liberare spazio sul disco e riprovare.");
    // restated() puts a new opening in front of the same cause: the sentence's final full stop
    // becomes a colon and "il disco è pieno" follows, while the wording about access to the file
    // is dropped.
    EXPECT_EQ(platform::restated(written.error(),
                                 QStringLiteral("Impossibile aggiungere la riga al file dei dati."))
                  .userMessage.toStdString(),
              "Impossibile aggiungere la riga al file dei dati: il disco è pieno: liberare spazio "
              "sul disco e riprovare.");
    // SQLite keeps max_page_count with the connection and not in the file, so the data source
    // below opens without the limit. The reference named connection must not be used after this.
    opened.value().reset();
    platform::DataSource deposits;
    deposits.setDatabaseName(kFile);
    deposits.setRecordSource(QString::fromUtf8(ledger::kDepositsTable));
    ASSERT_TRUE(deposits.refresh().ok());
    // Read through a new connection, so the count shows what is in the file and not what the
    // failed one remembered.
    EXPECT_EQ(deposits.recordset()->recordCount(), 0);
}

} // namespace
