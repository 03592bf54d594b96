// The data tool's export and import: round trips per format, lines it cannot read, the duplicate
// rule.
#include "datatool/datatool.h"
#include "datatool/toolrun.h"
#include "platform/core/datafolderlock.h"
#include "support/diskwithoutroom.h"
#include "support/driveroot.h"
#include "support/failingdevice.h"
#include "support/filerows.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Runs the data tool inside the test process on a test drive of account files, then checks its
// exit status, its outputs and the rows left in the ledgers. Most tests take account 04827 as
// seeded by DataExchange, export it or write a bank file by hand, import with --apply, and read
// the ledgers back with plain SQL instead of through the tool. The parameterised suites run one
// body over a table of formats, texts, bad files or full-disk commands. Refusals are proved by
// reading the rows before the run and comparing them afterwards.
const QDateTime kNow(QDate(2024, 3, 10), QTime(9, 30));

using testsupport::ToolRun;

// The clock is passed in as kNow instead of being read from the system, so a run does not depend
// on the day the tests are started.
ToolRun tool(const QStringList& args)
{
    return testsupport::runTool(args, kNow);
}

// Rows of a ledger as "date|description|amount in cents", in entry order, and the total. A
// missing date or description reads as empty, a missing amount as "-"; the cents are the stored
// amount times 100, rounded half away from zero.
QStringList rows(const char* account, const char* table, long long* totalCents = nullptr)
{
    // The WITH clause renames the columns by position, so the query works whatever the table calls
    // them, but it needs a table of exactly three columns besides the rowid. Sorting by rowid
    // gives entry order, not date order: in versamenti the row of 2023-12-31 comes last because it
    // was inserted last.
    const QStringList result = testsupport::fileRows(
        QStringLiteral("C:\\Quilvarasto\\%1.mdb").arg(QLatin1String(account)),
        QStringLiteral("WITH entry(n, date, description, amount) AS (SELECT rowid, * FROM %1) "
                       "SELECT ifnull(date, ''), ifnull(description, ''), "
                       "ifnull(CAST(round(amount * 100) AS INTEGER), '-') FROM entry ORDER BY n")
            .arg(QLatin1String(table)));
    // The total is summed in whole cents, so no rounding builds up. For versamenti as seeded it is
    // 185010 + 0 + 999999999999999 = 1000000000185009, which needs the 64 bits of long long.
    if (totalCents) {
        *totalCents = 0;
        // The amount is taken as the last field, counted from the right, so a description that
        // itself holds a "|" does no harm. The "-" of a missing amount does not parse as a number
        // and adds 0.
        for (const QString& row : result)
            *totalCents += row.section(QLatin1Char('|'), -1).toLongLong();
    }
    return result;
}

// import ACCOUNT --ledger versamenti FILE --apply
ToolRun importIntoDeposits(const char* account, const QString& file)
{
    // Neither --format nor --separator is given, so the tool has to settle both by itself. Without
    // --apply the command would be a dry run and store nothing.
    return tool({QStringLiteral("import"), QString::fromLatin1(account), QStringLiteral("--ledger"),
                 QStringLiteral("versamenti"), file, QStringLiteral("--apply")});
}

// GoogleTest builds a new fixture object for each test, so rows imported by one test are not seen
// by the next.
class DataExchange : public ::testing::Test
{
protected:
    // Only 04827 gets rows; the other accounts are the empty receivers of the imports. Several
    // tests count on this content and order: versamenti has three rows and prelievi two, both
    // prelievi rows dated 2024. Adding a row here changes the expected export texts, the mid(2)
    // that skips the seeded rows, and the size checks.
    void SetUp() override
    {
        // The account files and their tables have to exist before rows can be inserted into them.
        drive.createAccounts();
        // Quotes, separators, a line end, accents, an empty amount, the largest cents.
        drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                   QStringLiteral(
                       "INSERT INTO versamenti VALUES ('2024-01-05', 'STIPENDIO \"gennaio\"; "
                       "extra', 1850.1);"
                       "INSERT INTO versamenti VALUES ('2024-02-29', 'Caffè, brioche\nbar', NULL);"
                       "INSERT INTO versamenti VALUES ('2023-12-31', 'RIMBORSO', 9999999999999.99);"
                       "INSERT INTO prelievi VALUES ('2024-01-01', 'AFFITTO', 650);"
                       "INSERT INTO prelievi VALUES ('2024-03-01', 'FARMACIA', 0.07);"));
    }
    // Puts the bytes on the test drive exactly as given, with no text conversion, so a case can
    // hold a NUL, a bare line feed or text that is not UTF-8.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(drive.file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The path is copied out before f is destroyed; its destructor then closes and flushes the
        // file, so the tool reads it whole.
        return f.fileName();
    }
    // Two kinds of path lead to the same account file: the tool and the SQL helpers use
    // C:\Quilvarasto\04827.mdb, while drive.file("Quilvarasto/04827.mdb") gives the path that Qt
    // and POSIX calls can open.
    testsupport::DriveRoot drive;
};

// The options are added to the export only; the test body works out from them what the import has
// to be told.
struct RoundTrip {
    const char* name;
    QStringList exportOptions;
};

class RoundTripTest : public DataExchange, public ::testing::WithParamInterface<RoundTrip>
{
};

TEST_P(RoundTripTest, SameRowsAndTotalsInAnEmptyLedger)
{
    // A row without an amount is no movement an import takes (the import refuses its line): the
    // round trip is of the rows that are.
    drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
               QStringLiteral("DELETE FROM versamenti WHERE importovers IS NULL"));
    const QString file = drive.file(QStringLiteral("export.txt"));
    for (const char* ledger : {"versamenti", "prelievi"}) {
        QStringList exportArgs{QStringLiteral("export"),   QStringLiteral("04827"),
                               QStringLiteral("--ledger"), QString::fromLatin1(ledger),
                               QStringLiteral("--output"), file};
        exportArgs += GetParam().exportOptions;
        const ToolRun exported = tool(exportArgs);
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        QStringList args{QStringLiteral("import"),
                         QStringLiteral("51736"),
                         QStringLiteral("--ledger"),
                         QString::fromLatin1(ledger),
                         file,
                         QStringLiteral("--apply")};
        if (GetParam().exportOptions.contains(QStringLiteral("qif")))
            args << QStringLiteral("--format") << QStringLiteral("qif");
        const ToolRun imported = tool(args);
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
        long long before = 0, after = 0;
        QStringList expected = rows("04827", ledger, &before);
        // A description is one line: a line end in one comes back as a blank (in QIF, whose
        // line holds none, the export writes it so already).
        expected.replaceInStrings(QStringLiteral("\n"), QStringLiteral(" "));
        EXPECT_EQ(rows("51736", ledger, &after), expected);
        EXPECT_EQ(after, before);
    }
}

// The last argument turns the name field into the end of the test's name, so names must be unique
// within the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTripTest,
    ::testing::Values(RoundTrip{"ItalianCsv", {}}, RoundTrip{"IsoCsv", {QStringLiteral("--iso")}},
                      RoundTrip{"Qif", {QStringLiteral("--format"), QStringLiteral("qif")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without --ledger both ledgers are exported, versamenti first, and a fourth column says which one
// a row belongs to. The lower bound is inclusive and may be written the Italian way: AFFITTO of
// 01/01/2024 stays, RIMBORSO of 31/12/2023 goes.
TEST_F(DataExchange, ExportWritesItalianSpreadsheetCsvWithLedgerColumn)
{
    const ToolRun run = tool({QStringLiteral("export"), QStringLiteral("04827"),
                              QStringLiteral("--from"), QStringLiteral("01/01/2024")});
    ASSERT_EQ(run.status, 0);
    // Rows end in CR LF, but the line feed inside the quoted description is left as it is. Quotes
    // are doubled, a missing amount is an empty cell, and amounts have a decimal comma with two
    // places and no thousands point: 650 becomes 650,00.
    EXPECT_EQ(run.out, QStringLiteral("data;descrizione;importo;registro\r\n"
                                      "05/01/2024;\"STIPENDIO \"\"gennaio\"\"; extra\";1850,10;"
                                      "versamenti\r\n"
                                      "29/02/2024;\"Caffè, brioche\nbar\";;versamenti\r\n"
                                      "01/01/2024;AFFITTO;650,00;prelievi\r\n"
                                      "01/03/2024;FARMACIA;0,07;prelievi\r\n"));
}

// Texts a spreadsheet would run, and texts that start with an apostrophe, in November 2023.
const char* const kFormulaTexts =
    "INSERT INTO prelievi VALUES ('2023-11-02', '=cmd|'' /C calc''!A0', 1);"
    "INSERT INTO prelievi VALUES ('2023-11-03', '@SOMMA(A1:A9)', 2);"
    "INSERT INTO prelievi VALUES ('2023-11-04', '+39 333 1234567', 3);"
    "INSERT INTO prelievi VALUES ('2023-11-05', '-sconto', 4);"
    "INSERT INTO prelievi VALUES ('2023-11-06', char(9) || '=1+1', 5);"
    "INSERT INTO prelievi VALUES ('2023-11-07', '''90 rimborso', 6);"
    "INSERT INTO prelievi VALUES ('2023-11-08', '''=già testo', 7);"
    "INSERT INTO prelievi VALUES ('2023-11-09', 'A=B', 8);";

// The range takes in the rows of kFormulaTexts and leaves out both seeded prelievi rows. It is
// written with ISO dates, which the options accept as well as Italian ones.
const QStringList kNovember2023{QStringLiteral("--from"), QStringLiteral("2023-11-01"),
                                QStringLiteral("--to"), QStringLiteral("2023-11-30")};

// Each cell a spreadsheet would take as a formula is quoted text with an apostrophe before it;
// so is one that starts with an apostrophe, which thus keeps it through an import.
TEST_F(DataExchange, ExportWritesTextsASpreadsheetWouldRunAsQuotedText)
{
    drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), QString::fromUtf8(kFormulaTexts));
    const ToolRun run = tool(QStringList{QStringLiteral("export"), QStringLiteral("04827"),
                                         QStringLiteral("--ledger"), QStringLiteral("prelievi")} +
                             kNovember2023);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // What counts is the first character: = @ + - or a tab gets the apostrophe, and so does a
    // leading apostrophe, so '90 rimborso is written with two. A=B has its equals sign further in
    // and is left bare and unquoted.
    EXPECT_EQ(run.out, QStringLiteral("data;descrizione;importo\r\n"
                                      "02/11/2023;\"'=cmd|' /C calc'!A0\";1,00\r\n"
                                      "03/11/2023;\"'@SOMMA(A1:A9)\";2,00\r\n"
                                      "04/11/2023;\"'+39 333 1234567\";3,00\r\n"
                                      "05/11/2023;\"'-sconto\";4,00\r\n"
                                      "06/11/2023;\"'\t=1+1\";5,00\r\n"
                                      "07/11/2023;\"''90 rimborso\";6,00\r\n"
                                      "08/11/2023;\"''=già testo\";7,00\r\n"
                                      "09/11/2023;A=B;8,00\r\n"));
}

TEST_F(DataExchange, TextsASpreadsheetWouldRunComeBackThroughExportAndImport)
{
    drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"), QString::fromUtf8(kFormulaTexts));
    const QString file = drive.file(QStringLiteral("export.csv"));
    const ToolRun exported = tool(
        QStringList{QStringLiteral("export"), QStringLiteral("04827"), QStringLiteral("--ledger"),
                    QStringLiteral("prelievi"), QStringLiteral("--output"), file} +
        kNovember2023);
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const ToolRun imported =
        tool({QStringLiteral("import"), QStringLiteral("51736"), QStringLiteral("--ledger"),
              QStringLiteral("prelievi"), file, QStringLiteral("--apply")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    QStringList expected = rows("04827", "prelievi").mid(2);
    ASSERT_EQ(expected.first(), QStringLiteral("2023-11-02|=cmd|' /C calc'!A0|100"));
    // A tab in a description comes back as a blank, as every tab imported does; blanks around a
    // cell's text are dropped, as the reader drops them from every bank's cell.
    expected.replaceInStrings(QStringLiteral("\t"), QStringLiteral(" "));
    expected.replaceInStrings(QStringLiteral("| =1+1|"), QStringLiteral("|=1+1|"));
    EXPECT_EQ(rows("51736", "prelievi"), expected);
}

// What the import of a bank file keeps of a description. Of an apostrophe only the one an export
// puts before a formula or an apostrophe goes; the rest of the text stays as written. A
// description is one line of visible text: tabs and line ends become blanks.
struct ImportedText {
    const char* name;
    QByteArray lines;
    // The rows expected in versamenti, in the form rows() gives: date, description and cents, so
    // an amount of 1 reads 100.
    QStringList stored;
};

class ImportedTextTest : public DataExchange, public ::testing::WithParamInterface<ImportedText>
{
};

// The receiving ledger starts empty, so the whole list can be compared, not just the last rows.
TEST_P(ImportedTextTest, DescriptionAsStored)
{
    const QString file =
        write(QStringLiteral("bank.csv"), "data;descrizione;importo\n" + GetParam().lines);
    const ToolRun run = importIntoDeposits("99Vedoza", file);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(rows("99Vedoza", "versamenti"), GetParam().stored);
}

// An apostrophe goes only when a formula sign or another apostrophe follows: '=SOMMA(A1) loses it,
// ''=x keeps one of two, while 'L'Aquila and a lone ' stay whole. Blanks are put in character by
// character, so the CR LF between B and C gives two of them and the single line feed between C and
// D gives one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ImportedTextTest,
    ::testing::Values(
        ImportedText{"Apostrophes",
                     "01/02/2024;'=SOMMA(A1);1\n02/02/2024;'L'Aquila;2\n03/02/2024;''=x;3\n"
                     "04/02/2024;';4\n",
                     {"2024-02-01|=SOMMA(A1)|100", "2024-02-02|'L'Aquila|200", "2024-02-03|'=x|300",
                      "2024-02-04|'|400"}},
        ImportedText{
            "TabsAndLineEnds", "01/02/2024;\"A\tB\r\nC\nD\";1\n", {"2024-02-01|A B  C D|100"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The message is a part of the expected error text, so a case can check just the line number and
// the reason.
struct BadInput {
    const char* name;
    QByteArray bytes;
    QString message;
};

class BadInputTest : public DataExchange, public ::testing::WithParamInterface<BadInput>
{
};

// One bad line has to stop the whole file. The account already has rows, and they must be the same
// afterwards, with the good line ahead of the bad one not added either.
TEST_P(BadInputTest, ReportsTheLineAndWritesNothing)
{
    const QString file = write(QStringLiteral("bad.csv"), GetParam().bytes);
    const QStringList before = rows("04827", "versamenti");
    const ToolRun run = importIntoDeposits("04827", file);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_EQ(rows("04827", "versamenti"), before);
}

const QByteArray kGood = "data;descrizione;importo\n10/01/2024;NUOVO;1,00\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, BadInputTest,
    ::testing::Values(BadInput{"BadDate", kGood + "31/02/2024;X;1,00\n",
                               QStringLiteral("riga 3: data non valida")},
                      BadInput{"BadAmount", kGood + "11/01/2024;X;1,2x\n",
                               QStringLiteral("riga 3: importo non valido")},
                      BadInput{"ThreeDecimals", kGood + "11/01/2024;X;1,234\n",
                               QStringLiteral("più di due decimali")},
                      BadInput{"WrongColumnCount", kGood + "11/01/2024;X\n",
                               QStringLiteral("riga 3: manca l'importo")},
                      BadInput{"EmptyAmount", kGood + "11/01/2024;X;\n",
                               QStringLiteral("riga 3: manca l'importo")},
                      BadInput{"EmptyDate", kGood + ";X;1,00\n", QStringLiteral("riga 3: ")},
                      BadInput{"UnterminatedQuote", kGood + "11/01/2024;\"X;1,00\n",
                               QStringLiteral("riga 3: virgolette aperte alla riga 3 e mai "
                                              "chiuse")},
                      BadInput{"EmptyFile", QByteArray(), QStringLiteral("è vuoto")},
                      BadInput{"NulInADescription",
                               kGood + QByteArray("11/01/2024;CA\0FFE;1,00\n", 23),
                               QStringLiteral("riga 3: la descrizione contiene un carattere di "
                                              "controllo (U+0000), che non si può salvare")},
                      BadInput{"EscapeInADescription", kGood + "11/01/2024;\"X\x1b[2J\";1,00\n",
                               QStringLiteral("riga 3: la descrizione contiene un carattere di "
                                              "controllo (U+001B)")},
                      BadInput{"HugeFile",
                               kGood + "11/01/2024;" + QByteArray(100 * 1024 * 1024, 'x') + ";1\n",
                               QStringLiteral("è più grande di 64 MiB")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataExchange, RowsAlreadyInTheLedgerAreSkippedAndCounted)
{
    // The first two are the ledger's (the quotes and the separator inside a field as the export
    // writes them, a withdrawal by its minus under auto); a cent more is another movement.
    const QString file = write(QStringLiteral("bank.csv"),
                               "data;descrizione;importo\n"
                               "05/01/2024;\"STIPENDIO \"\"gennaio\"\"; extra\";1.850,10\n"
                               "01/01/2024;AFFITTO;-650\n"
                               "05/01/2024;\"STIPENDIO \"\"gennaio\"\"; extra\";1.850,11\n");
    const ToolRun run =
        tool({QStringLiteral("import"), QStringLiteral("04827"), QStringLiteral("--ledger"),
              QStringLiteral("auto"), file, QStringLiteral("--apply")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Aggiunti 1 movimenti, saltati 2 già presenti.")))
        << run.out.toStdString();
    EXPECT_EQ(rows("04827", "versamenti").last(),
              QStringLiteral("2024-01-05|STIPENDIO \"gennaio\"; extra|185011"));
    EXPECT_EQ(rows("04827", "prelievi").size(), 2);
}

// An export is the user's alone, as the account files are, whatever the umask; it replaces
// the file at its name whole.
TEST_F(DataExchange, ExportWasWrittenWithTheUmask)
{
    // An older file that others may read is already in place, so the test also shows that neither
    // its content nor its mode is carried over.
    const QString file = write(QStringLiteral("export.csv"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    // Under a umask of 022 a file created the ordinary way would get 0644, so a result of 0600 has
    // to come from the tool. The old mask is put back straight after the run, before an ASSERT
    // could leave the test, because it belongs to the whole process.
    const mode_t umask = ::umask(022);
    const ToolRun run =
        tool({QStringLiteral("export"), QStringLiteral("04827"), QStringLiteral("--output"), file});
    ::umask(umask);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("data;descrizione;importo;registro\r\n"));
}

// An export to the standard output that stops taking bytes part way (a pipe whose reader went
// away, a full disk under a redirect): the tool says so in Italian and ends with 1, after writing
// only what the output took.
TEST_F(DataExchange, ExportToAnOutputThatFailsSaysSoAndEndsWithOne)
{
    const QStringList args{QStringLiteral("export"), QStringLiteral("04827"),
                           QStringLiteral("--ledger"), QStringLiteral("both")};
    const ToolRun whole = tool(args);
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    // The heading row takes 35 bytes with its CR LF, so a limit of 40 stops the output five bytes
    // into the first movement, after "05/01".
    testsupport::FailingDevice out(40);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    // Calls the tool directly, because this test needs its own output device in place of the one
    // runTool supplies.
    EXPECT_EQ(datatool::run(args, out, err, kNow), 1);
    EXPECT_TRUE(QString::fromUtf8(err.data())
                    .startsWith(QStringLiteral("Errore: Impossibile esportare i movimenti del "
                                               "file dei dati \"C:\\Quilvarasto\\04827.mdb\".\n")))
        << err.data().toStdString();
    // The limit counts bytes, so the complete output is turned into UTF-8 before it is cut.
    EXPECT_EQ(out.written(), whole.out.toUtf8().left(40));
}

// A disk that fills up while the window has the account file open: the tool says so, and
// leaves the account file, its copies and the folder of the export as they were.
struct FullDiskRun {
    const char* name;
    QStringList args; // "OUT" stands for the export file, "IN" for the bank file
    const char* message;
};

class FullDiskTest : public DataExchange, public ::testing::WithParamInterface<FullDiskRun>
{
};

// Both commands must fail with status 1 and the right reason, and afterwards the export folder,
// the backup folder and the ledger are looked at for traces of the attempt.
TEST_P(FullDiskTest, ToolSaysTheDiskIsFullAndLeavesNothingHalfWritten)
{
    const QString in = write(QStringLiteral("bank.csv"), kGood);
    const QString out = drive.file(QStringLiteral("out/export.csv"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(out).path()));
    QStringList args = GetParam().args;
    // The match is case-sensitive, so the command word "import" is not touched when "IN" is
    // replaced.
    args.replaceInStrings(QStringLiteral("OUT"), out).replaceInStrings(QStringLiteral("IN"), in);
    const QStringList before = rows("04827", "versamenti");
    ToolRun run;
    {
        // Both objects last only for this block. They are destroyed in reverse order, so the disk
        // has room again before the account file is let go, and the checks below run under normal
        // conditions.
        testsupport::FileHeldOpen window(drive.file(QStringLiteral("Quilvarasto/04827.mdb")));
        testsupport::DiskWithoutRoom disk;
        run = tool(args);
    }
    EXPECT_EQ(run.status, 1);
    // "%1" in a message stands for the export path. The import message has none, so the
    // replacement leaves it as it is.
    EXPECT_TRUE(
        run.err.contains(QString::fromUtf8(GetParam().message).replace(QStringLiteral("%1"), out)))
        << run.err.toStdString();
    // Hidden entries are counted too, so a temporary file with a leading dot would be found.
    EXPECT_TRUE(QDir(QFileInfo(out).path())
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The backup folder may be missing or empty; only a file left in it fails the test.
    EXPECT_FALSE(QFileInfo::exists(drive.file(QStringLiteral("Quilvarasto/backup"))) &&
                 !QDir(drive.file(QStringLiteral("Quilvarasto/backup"))).isEmpty());
    EXPECT_EQ(rows("04827", "versamenti"), before);
    // SQLite answers the integrity check with the single row "ok" when it finds no damage, so this
    // covers the whole file and not just the ledger read above.
    EXPECT_EQ(testsupport::fileRows(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                                    QStringLiteral("PRAGMA integrity_check")),
              QStringList{"ok"});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullDiskTest,
    ::testing::Values(
        FullDiskRun{"Export",
                    {QStringLiteral("export"), QStringLiteral("04827"), QStringLiteral("--output"),
                     QStringLiteral("OUT")},
                    "Errore: Impossibile scrivere il file \"%1\": il disco è pieno: liberare "
                    "spazio sul disco e riprovare."},
        FullDiskRun{"Import",
                    {QStringLiteral("import"), QStringLiteral("04827"), QStringLiteral("--ledger"),
                     QStringLiteral("versamenti"), QStringLiteral("IN"), QStringLiteral("--apply")},
                    "Errore: Impossibile bloccare la cartella dei dati C:\\Quilvarasto: il disco è "
                    "pieno: liberare spazio sul disco e riprovare."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The writing commands beside a running window, which holds the data-folder lock: refused with a
// message naming the program, the file unchanged; the dry run of the same import still reads it.
TEST_F(DataExchange, WritingCommandsWroteBesideTheRunningWindow)
{
    const QString file = write(QStringLiteral("bank.csv"), kGood);
    const QStringList before = rows("04827", "versamenti");
    // The lock is held until the end of the test, so it also covers the dry run at the bottom.
    const auto window = platform::DataFolderLock::acquire(QStringLiteral("C:\\Quilvarasto"));
    ASSERT_TRUE(window.ok());

    const QStringList import{QStringLiteral("import"), QStringLiteral("04827"),
                             QStringLiteral("--ledger"), QStringLiteral("versamenti"), file};
    const ToolRun applied = tool(import + QStringList{QStringLiteral("--apply")});
    EXPECT_EQ(applied.status, 1);
    EXPECT_TRUE(applied.err.startsWith(QStringLiteral(
        "Errore: Gestione Conto Corrente è aperto su questa cartella dei dati: chiuderlo prima "
        "di importare.")))
        << applied.err.toStdString();
    // The file offered is the bank CSV, not a backup, yet the message expected is about the open
    // program: the lock has to be what stops the restore.
    const ToolRun restored =
        tool({QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("04827"), file});
    EXPECT_EQ(restored.status, 1);
    EXPECT_TRUE(restored.err.contains(QStringLiteral("Gestione Conto Corrente è già aperto")))
        << restored.err.toStdString();
    EXPECT_EQ(rows("04827", "versamenti"), before);

    // The same arguments without --apply succeed while the lock is still held, since a dry run
    // only reads.
    const ToolRun shown = tool(import);
    EXPECT_EQ(shown.status, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains(QStringLiteral("Da aggiungere 1 movimenti")))
        << shown.out.toStdString();
}
