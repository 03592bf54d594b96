// The start-up check reads each account file the window can select: one that is there but is not
// a ledger stops the start with what is wrong and what to do, and is left as it was.
#include "ledger/startupcheck.h"
#include "platform/core/passwordsetting.h"
#include "support/accountfiles.h"
#include "support/driveroot.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Starts from a complete set-up, spoils one or more parts of it and looks at what checkStartup
// reports. The fixture makes the account files and stores a password; a row, or the test itself,
// then changes files at their host paths. checkStartup takes no arguments and finds the files on
// its own. The parameterised test expects an exact message and an untouched folder, and the two
// single tests cover a file that is not read and several problems at once.
struct Spoiled {
    const char* name;
    const char* file;
    std::function<void(const QString& host)> make;
    const char* message;
};

void PrintTo(const Spoiled& row, std::ostream* out)
{
    *out << row.name;
}

// Each message has the same opening, then the sentence about the file, then the advice. The advice
// to create the file again with --repair appears for an empty file and for one without registers;
// a text file or a register with other fields gets only the advice to restore a copy. The rows use
// two different accounts, so reading just one of them would not pass.
const Spoiled kSpoiled[] = {
    {"TextFile", "04827.mdb",
     [](const QString& host) { testsupport::writeBytes(host, "Data;Causale;Importo\n"); },
     "Gestione Conto Corrente non può partire.\n\nIl file \"C:\\Quilvarasto\\04827.mdb\" non è "
     "un file dei dati: non è un database. Ripristinare una copia di sicurezza del file."},
    {"ZeroLength", "51736.mdb", [](const QString& host) { testsupport::writeBytes(host, {}); },
     "Gestione Conto Corrente non può partire.\n\nIl file dei dati "
     "\"C:\\Quilvarasto\\51736.mdb\" è vuoto: non contiene i registri del conto. Ripristinare "
     "una copia di sicurezza del file; se il file non ha dati da tenere, "
     "gestione-cc-setup --repair lo crea di nuovo."},
    {"NoLedgerTables", "04827.mdb",
     [](const QString& host) {
         // The ledger is removed first, so the new database holds rubrica alone.
         QFile::remove(host);
         testsupport::runSql(host, "CREATE TABLE rubrica (nome TEXT)");
     },
     "Gestione Conto Corrente non può partire.\n\nIl file dei dati "
     "\"C:\\Quilvarasto\\04827.mdb\" non contiene i registri \"versamenti\", \"prelievi\". "
     "Ripristinare una copia di sicurezza del file; se il file non ha dati da tenere, "
     "gestione-cc-setup --repair lo crea di nuovo."},
    {"FieldsRenamed", "51736.mdb",
     [](const QString& host) {
         // The other register stays as it was, so the message speaks of versamenti only.
         testsupport::runSql(host, "DROP TABLE versamenti; CREATE TABLE versamenti (data DATE, "
                                   "causale TEXT, importo REAL)");
     },
     "Gestione Conto Corrente non può partire.\n\nNel file dei dati "
     "\"C:\\Quilvarasto\\51736.mdb\" il registro \"versamenti\" non ha i campi datavers, "
     "causalevers, importovers nell'ordine richiesto. Ripristinare una copia di sicurezza del "
     "file."},
};

class StartupFolder : public testing::Test
{
protected:
    StartupFolder()
    {
        drive.createAccounts();
        // With a password stored, the spoiled file is the one thing wrong; otherwise its absence
        // would add a sentence to the exact messages compared below.
        EXPECT_TRUE(platform::passwordsetting::store(QStringLiteral("ABCD")).ok());
    }
    // Takes the bare file name, so that a row can choose which account it spoils.
    QString host(const char* file) const
    {
        return drive.file(QStringLiteral("Quilvarasto/") + QLatin1String(file));
    }

    testsupport::DriveRoot drive;
};

class StartupLedgers : public StartupFolder, public testing::WithParamInterface<Spoiled>
{
};

TEST_P(StartupLedgers, StopTheStartNamingTheFileAndWhatToDo)
{
    const Spoiled& row = GetParam();
    row.make(host(row.file));
    // Noted after make has run, so the comparison covers what the check does and not how the file
    // was prepared.
    const QByteArray before = testsupport::readBytes(host(row.file));
    const QStringList beside =
        testsupport::folderEntries(drive.file(QStringLiteral("Quilvarasto")));

    const auto status = ledger::checkStartup();

    // Stops the test here on success, because the lines below read the error.
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().userMessage.toStdString(), row.message);
    EXPECT_FALSE(status.error().detail.isEmpty());
    EXPECT_EQ(testsupport::readBytes(host(row.file)), before);
    EXPECT_EQ(testsupport::folderEntries(drive.file(QStringLiteral("Quilvarasto"))), beside);
}

INSTANTIATE_TEST_SUITE_P(Files, StartupLedgers, testing::ValuesIn(kSpoiled),
                         [](const auto& info) { return std::string(info.param.name); });

// The hidden account cannot be selected, so its file is only looked for, not read.
TEST_F(StartupFolder, HiddenAccountIsNotRead)
{
    // A text file would be refused if it were read, and everything else is in order, so a
    // successful start shows that its content was not looked at.
    testsupport::writeBytes(host("99Vedoza.mdb"), "appunti\n");
    EXPECT_TRUE(ledger::checkStartup().ok());
}

// Two files wrong and the password missing: each named once, the set-up hint for what is missing.
TEST_F(StartupFolder, EachProblemIsNamedBesideWhatIsMissing)
{
    // One file is empty and the other is no database, so two different problems have to appear in
    // the same message.
    testsupport::writeBytes(host("04827.mdb"), {});
    testsupport::writeBytes(host("51736.mdb"), "x");
    // If the removal failed, the password would not be missing and the checks on the text would
    // mislead.
    ASSERT_TRUE(QFile::remove(platform::passwordsetting::settingFile()));
    const auto status = ledger::checkStartup();
    ASSERT_FALSE(status.ok());
    const QString text = status.error().userMessage;
    // Exactly one mention: a file with something wrong must not be listed again as a missing one.
    EXPECT_EQ(text.count(QStringLiteral("04827.mdb")), 1);
    EXPECT_EQ(text.count(QStringLiteral("51736.mdb")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Manca la password di accesso.")));
    // Checked at the end of the text, so the hint has to follow the sentences about the files and
    // the password.
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "Per preparare ciò che manca eseguire gestione-cc-setup (nei sorgenti: ./run.sh).")))
        << text.toStdString();
}

} // namespace
