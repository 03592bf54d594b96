// The data tool's import of a bank statement: what it tells (Italian only, the technical detail
// with --dettagli), the files it refuses leaving the account byte for byte as it was, the roles
// of --colonne and their memory, the ledger left out for a file that marks debits and credits,
// the counts and balances of its summary.
#include "datatool/toolrun.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/programpath.h"
#include "statements/importmemory.h"
#include "support/driveroot.h"
#include "support/filerows.h"
#include "support/outsideprograms.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace
{

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));
const QString kAccount = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

using testsupport::ToolRun;

ToolRun tool(const QStringList& args)
{
    return testsupport::runTool(args, kNow);
}

// Every file of a folder by name, with its bytes, hidden ones included.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(illeggibile)");
    }
    return files;
}

class ImportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(kAccount,
                   QStringLiteral("INSERT INTO versamenti VALUES ('2026-01-02', 'APERTURA', 1000);"
                                  "INSERT INTO prelievi VALUES ('2026-01-10', 'PEDAGGIO', 2.5);"
                                  "INSERT INTO prelievi VALUES ('2026-01-10', 'PEDAGGIO', 2.5);"));
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(drive.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QStringList rows(const char* table)
    {
        return testsupport::fileRows(
            kAccount, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    }
    QString folder() const { return drive.file(QStringLiteral("Quilvarasto")); }
    testsupport::DriveRoot drive;
};

TEST_F(ImportCommand, ThreeEqualTollsWhereTheLedgerHoldsTwoAddOne)
{
    const QString file = write(QStringLiteral("banca.csv"), "data;descrizione;importo\n"
                                                            "10/01/2026;PEDAGGIO;-2,50\n"
                                                            "10/01/2026;Pedaggio;-2,50\n"
                                                            "10/01/2026;PEDAGGIO ;-2,50\n");
    const ToolRun run =
        tool({QStringLiteral("import"), QStringLiteral("04827"), QStringLiteral("--ledger"),
              QStringLiteral("auto"), file, QStringLiteral("--apply")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Aggiunti 1 movimenti, saltati 2 già presenti.")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("  prelievi: 1 aggiunti (2,50), 2 già presenti.")))
        << run.out.toStdString();
    EXPECT_EQ(rows("prelievi").size(), 3);
}

// A file that marks debits and credits itself needs no --ledger; one with a signed amount alone
// does, and is refused without it, naming the option.
TEST_F(ImportCommand, LedgerLeftOutForAFileThatMarksDebitsAndCredits)
{
    const QString marked = write(QStringLiteral("dareavere.csv"), "data;descrizione;dare;avere\n"
                                                                  "12/01/2026;POS BAR;3,20;\n"
                                                                  "13/01/2026;BONIFICO;;150,00\n");
    const ToolRun run = tool(
        {QStringLiteral("import"), QStringLiteral("04827"), marked, QStringLiteral("--apply")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(rows("prelievi").last(), QStringLiteral("2026-01-12|POS BAR|3.2"));
    EXPECT_EQ(rows("versamenti").last(), QStringLiteral("2026-01-13|BONIFICO|150.0"));

    const QString signedOnly = write(QStringLiteral("importo.csv"), "data;descrizione;importo\n"
                                                                    "14/01/2026;POS;-3,20\n");
    const QStringList before = rows("prelievi");
    const ToolRun refused = tool(
        {QStringLiteral("import"), QStringLiteral("04827"), signedOnly, QStringLiteral("--apply")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--ledger"))) << refused.err.toStdString();
    EXPECT_EQ(rows("prelievi"), before);
}

// --colonne gives the roles where the header's are not the ones meant; an import applied with
// them remembers them for that header in that account, and the next import of a file with that
// header takes them by itself.
TEST_F(ImportCommand, ColumnsGivenAreTakenAndRememberedForTheHeader)
{
    const QByteArray header = "Data;Descrizione;Importo;Note\n";
    const QString file =
        write(QStringLiteral("colonne.csv"), header + "12/01/2026;POS BAR;-3,20;colazione\n");
    const QStringList auto_{QStringLiteral("--ledger"), QStringLiteral("auto")};
    const ToolRun run = tool(QStringList{QStringLiteral("import"), QStringLiteral("04827"), file,
                                         QStringLiteral("--colonne"),
                                         QStringLiteral("data=1,importo=3,descrizione=4"),
                                         QStringLiteral("--apply")} +
                             auto_);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(rows("prelievi").last(), QStringLiteral("2026-01-12|colazione|3.2"));
    const auto memory = statements::ImportMemory::read();
    ASSERT_TRUE(memory.ok());
    EXPECT_TRUE(memory.value()
                    .columnsFor(QStringLiteral("04827"),
                                {QStringLiteral("DATA"), QStringLiteral("descrizione"),
                                 QStringLiteral("Importo "), QStringLiteral("note")})
                    .has_value());

    const QString next =
        write(QStringLiteral("colonne2.csv"), header + "20/01/2026;LUCE;-40;bolletta\n");
    const ToolRun again = tool(QStringList{QStringLiteral("import"), QStringLiteral("04827"), next,
                                           QStringLiteral("--apply")} +
                               auto_);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Colonne come scelte l'ultima volta")));
    EXPECT_EQ(rows("prelievi").last(), QStringLiteral("2026-01-20|bolletta|40.0"));
    // Another account knows nothing of them.
    const ToolRun other = tool(QStringList{QStringLiteral("import"), QStringLiteral("51736"), next,
                                           QStringLiteral("--apply")} +
                               auto_);
    ASSERT_EQ(other.status, 0) << other.err.toStdString();
    EXPECT_FALSE(other.out.contains(QStringLiteral("Colonne come scelte l'ultima volta")));
}

struct BadColumns {
    const char* name;
    const char* value;
    const char* message;
};

class BadColumnsTest : public ImportCommand, public ::testing::WithParamInterface<BadColumns>
{
};

TEST_P(BadColumnsTest, RefusedAsACommandLineThatDoesNotRead)
{
    const QString file = write(QStringLiteral("banca.csv"), "a;b;c\n");
    const ToolRun run = tool({QStringLiteral("import"), QStringLiteral("04827"), file,
                              QStringLiteral("--colonne"), QString::fromUtf8(GetParam().value)});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadColumnsTest,
    ::testing::Values(BadColumns{"UnknownRole", "data=1,colore=2", "«colore» non è un ruolo"},
                      BadColumns{"NoNumber", "data=uno", "«data=uno» non si legge"},
                      BadColumns{"ColumnZero", "data=0", "«data=0» non si legge"},
                      BadColumns{"TwoRolesForAColumn", "data=1,descrizione=1",
                                 "la colonna 1 ha due ruoli"},
                      BadColumns{"Empty", ",", "--colonne vuole ruoli e colonne"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportCommand, SummaryShowsTheClosingBalanceBesideTheAccounts)
{
    // The account holds 1.000,00 - 5,00; the statement adds 150,00 and states 1.150,00.
    const QString file = write(QStringLiteral("saldo.csv"), "data;descrizione;importo\n"
                                                            "13/01/2026;BONIFICO;150,00\n"
                                                            "31/01/2026;Saldo finale;1150,00\n");
    const QStringList args{QStringLiteral("import"), QStringLiteral("04827"),
                           QStringLiteral("--ledger"), QStringLiteral("auto"), file};
    const ToolRun dry = tool(args);
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("Righe di saldo o di totale saltate: 1.")))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("Saldo del conto: 995,00 prima, 1.145,00 dopo")))
        << dry.out.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral(
        "Saldo dell'estratto conto al 31/01/2026: 1.150,00; saldo del conto a quella data dopo "
        "l'importazione: 1.145,00; differenza: 5,00.")))
        << dry.out.toStdString();
    ASSERT_EQ(tool(args + QStringList{QStringLiteral("--apply")}).status, 0);
    // The next statement with the same difference: the two agree but for the opening balance.
    const QString next = write(QStringLiteral("saldo2.csv"), "data;descrizione;importo\n"
                                                             "10/02/2026;BONIFICO;10,00\n"
                                                             "28/02/2026;Saldo finale;1160,00\n");
    const ToolRun second = tool({QStringLiteral("import"), QStringLiteral("04827"),
                                 QStringLiteral("--ledger"), QStringLiteral("auto"), next});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("La differenza è la stessa dell'ultimo "
                                                   "estratto conto importato")))
        << second.out.toStdString();
}

// Every line the user reads is Italian; the system's own words only with --dettagli.
TEST_F(ImportCommand, MessagesAreItalianAndTheDetailOnlyWithDettagli)
{
    const QString missing = drive.file(QStringLiteral("manca.csv"));
    const QStringList args{QStringLiteral("import"), QStringLiteral("04827"),
                           QStringLiteral("--ledger"), QStringLiteral("auto"), missing};
    const ToolRun plain = tool(args);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err.count(QLatin1Char('\n')), 1) << plain.err.toStdString();

    const QString file = write(QStringLiteral("banca.csv"), "data;descrizione;importo\n"
                                                            "13/01/2026;BONIFICO;150,00\n");
    const auto window = platform::DataFolderLock::acquire(QStringLiteral("C:\\Quilvarasto"));
    ASSERT_TRUE(window.ok());
    const QStringList apply{QStringLiteral("import"),
                            QStringLiteral("04827"),
                            QStringLiteral("--ledger"),
                            QStringLiteral("auto"),
                            file,
                            QStringLiteral("--apply")};
    const ToolRun locked = tool(apply);
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.err, QStringLiteral("Errore: Gestione Conto Corrente è aperto su questa "
                                         "cartella dei dati: chiuderlo prima di importare.\n"));
    const ToolRun detailed = tool(apply + QStringList{QStringLiteral("--dettagli")});
    EXPECT_EQ(detailed.status, 1);
    EXPECT_GT(detailed.err.count(QLatin1Char('\n')), 1) << detailed.err.toStdString();
    EXPECT_TRUE(detailed.err.contains(QLatin1String("\n("))) << detailed.err.toStdString();
}

// Files the import must refuse, every byte of the data folder left as it was: statements that
// are no regular file (refused at once, not waited on), one with a line that cannot be taken,
// and account files that are no ledger, with --apply.
struct Refused {
    const char* name;
    const char* statement; // "FIFO", "ZERO", "FOLDER", else the file's bytes
    const char* account;   // "EMPTY", "FOREIGN", else the ledger as made
    const char* message;
};

class RefusedTest : public ImportCommand, public ::testing::WithParamInterface<Refused>
{
protected:
    QString statementFile()
    {
        const QByteArray kind = GetParam().statement;
        if (kind == "ZERO")
            return QStringLiteral("/dev/zero");
        const QString path = drive.file(QStringLiteral("estratto.csv"));
        if (kind == "FIFO")
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "FOLDER")
            EXPECT_TRUE(QDir().mkpath(path));
        else
            write(QStringLiteral("estratto.csv"), kind);
        return path;
    }
    void makeAccount()
    {
        const QByteArray kind = GetParam().account;
        const QString host = platform::hostPath(kAccount);
        if (kind == "EMPTY") {
            QFile f(host);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (kind == "FOREIGN") {
            ASSERT_TRUE(QFile::remove(host));
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(host).constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE clienti (nome TEXT, saldo REAL)", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
    }
};

TEST_P(RefusedTest, AtOnceAndTheDataFolderByteForByte)
{
    const QString statement = statementFile();
    makeAccount();
    const auto before = filesIn(folder());
    // A real process with a time limit: a tool that waited on a FIFO would never end.
    const testsupport::DataTool dataTool(GESTIONE_CC_DATI, drive.path());
    QByteArray output;
    const int status =
        dataTool.run({QStringLiteral("import"), QStringLiteral("04827"), QStringLiteral("--ledger"),
                      QStringLiteral("auto"), statement, QStringLiteral("--apply")},
                     &output);
    EXPECT_EQ(status, 1) << output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(output).contains(QString::fromUtf8(GetParam().message)))
        << output.toStdString();
    EXPECT_EQ(filesIn(folder()), before);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/backup")));
}

const char* const kGoodLines = "data;descrizione;importo\n13/01/2026;BONIFICO;150,00\n";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTest,
    ::testing::Values(Refused{"Fifo", "FIFO", "", "non è un file normale (è una pipe)"},
                      Refused{"DevZero", "ZERO", "", "non è un file normale (è un dispositivo)"},
                      Refused{"Folder", "FOLDER", "", "non è un file normale (è una cartella)"},
                      Refused{
                          "LineWithoutAmount",
                          "data;descrizione;importo\n13/01/2026;BONIFICO;150,00\n14/01/2026;POS;\n",
                          "", "non è stato scritto nulla"},
                      Refused{"EmptyAccountFile", kGoodLines, "EMPTY", "04827.mdb"},
                      Refused{"ForeignDatabase", kGoodLines, "FOREIGN", "04827.mdb"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace
{

// The check names a mistake in what the import remembers by its line; a sound file passes.
TEST_F(ImportCommand, CheckNamesTheLineOfAMistakeInTheImportMemory)
{
    const QString memory = drive.file(QStringLiteral("Quilvarasto/importazioni.txt"));
    QFile f(memory);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# ricordi\n04827 | differenza | 12,34\n04827 | differenza | dodici\n");
    f.close();
    const ToolRun wrong = tool({QStringLiteral("check")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.out.contains(QStringLiteral("importazioni.txt ha un errore alla riga 3: "
                                                  "«dodici» non è una differenza in euro")))
        << wrong.out.toStdString();

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("04827 | differenza | -12,34\n04827 | colonne | data=Data | descrizione=Causale\n");
    f.close();
    const ToolRun sound = tool({QStringLiteral("check")});
    EXPECT_FALSE(sound.out.contains(QStringLiteral("importazioni"))) << sound.out.toStdString();
}

} // namespace
