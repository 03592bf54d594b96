// Bank statements in OFX through the data tool: both generations of the format go into the
// ledgers as CSV and QIF do (dry run, duplicates skipped, credits and debits apart), and every
// file refused leaves the account file and the backups untouched and standard error silent.
#include "datatool/datatool.h"
#include "datatool/toolrun.h"
#include "support/driveroot.h"
#include "support/filerows.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Builds small OFX statements in memory, in the SGML and the XML form, imports them into account
// 04827 and checks the ledgers, the backup folder and the messages. The helpers sgml and xml wrap
// a list of movements in a complete statement, and movement writes one entry in either syntax.
// Good files go through a dry run, an applied run and a repeated run, in that order, each step
// building on the one before; refused files get a single applied run that must change nothing.
// Runs go through tool, which also catches what reaches the process's standard error.
const QDateTime kNow(QDate(2024, 3, 10), QTime(9, 30));

// Differs from testsupport::ToolRun in its last field: err is what the tool wrote to the error
// device it was given, stderrBytes is what went past it to file descriptor 2.
struct ToolRun {
    int status;
    QString out;
    QString err;
    QByteArray stderrBytes; // what reached the process's standard error meanwhile
};

// Runs the tool in this process with file descriptor 2 sent to a file, so a library that writes
// to standard error behind the tool's back shows.
ToolRun tool(const QStringList& args)
{
    QTemporaryFile caught;
    EXPECT_TRUE(caught.open());
    // Text already waiting in the stderr buffer belongs to earlier code; flushed now, it goes to
    // the real standard error and not into the capture.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, the only way back once dup2 has
    // replaced number 2.
    const int saved = dup(2);
    dup2(caught.handle(), 2);
    const testsupport::ToolRun run = testsupport::runTool(args, kNow);
    // Has to come before descriptor 2 is restored, or buffered text from the run would end up on
    // the real standard error and be missed.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // Descriptor 2 shared its file offset with caught, so after any output the offset stands at
    // the end, and reading from there would give nothing.
    caught.seek(0);
    return {run.status, run.out, run.err, caught.readAll()};
}

QStringList rows(const char* table)
{
    // Missing values are not replaced here, since each movement in these tests has a date, a
    // description and an amount. Amounts come back as whole cents, so 2.5 reads 250.
    return testsupport::fileRows(
        QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
        QStringLiteral("WITH entry(n, date, description, amount) AS (SELECT rowid, * FROM %1) "
                       "SELECT date, description, CAST(round(amount * 100) AS INTEGER) "
                       "FROM entry ORDER BY n")
            .arg(QLatin1String(table)));
}

// An OFX 1.x statement (SGML, no closing tags for the values) in Windows-1252, as Italian banks
// write it.
QByteArray sgml(const QByteArray& account, const QByteArray& currency,
                const QByteArray& transactions)
{
    // The header lines end with an empty line, after which the body starts. CHARSET:1252 is what
    // gives the byte E8 in a name its meaning, è. Groups such as STMTRS are closed, single values
    // such as CURDEF are not.
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
           "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
           "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
           "<DTSERVER>20240131120000<LANGUAGE>ITA</SONRS></SIGNONMSGSRSV1>\r\n"
           "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
           "<STMTRS><CURDEF>" +
           currency + "<BANKACCTFROM><BANKID>03069<BRANCHID>01600<ACCTID>" + account +
           "<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
           "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\r\n" +
           transactions +
           "</BANKTRANLIST><LEDGERBAL><BALAMT>0<DTASOF>20240131</LEDGERBAL></STMTRS>"
           "</STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

enum class Syntax { Sgml, Xml };

// One <STMTTRN>; in SGML the values have no closing tag.
QByteArray movement(Syntax syntax, const char* type, const char* date, const char* amount,
                    const char* id, const QByteArray& name, const QByteArray& memo = {})
{
    // An amount of -2.5 becomes <TRNAMT>-2.5 in SGML and <TRNAMT>-2.5</TRNAMT> in XML.
    const auto element = [syntax](const char* tag, const QByteArray& value) {
        const QByteArray open = QByteArray("<") + tag + ">" + value;
        return syntax == Syntax::Xml ? open + "</" + tag + ">" : open;
    };
    QByteArray text = "<STMTTRN>" + element("TRNTYPE", type) + element("DTPOSTED", date) +
                      element("TRNAMT", amount) + element("FITID", id) + element("NAME", name);
    // The memo element is left out altogether when there is none, so the description then comes
    // from the name alone.
    if (!memo.isEmpty())
        text += element("MEMO", memo);
    return text + "</STMTTRN>\r\n";
}

// The name is passed on as raw bytes, so the caller must already have it in Windows-1252, the
// encoding that sgml declares.
QByteArray sgmlMovement(const char* type, const char* date, const char* amount, const char* id,
                        const QByteArray& name, const QByteArray& memo = {})
{
    return movement(Syntax::Sgml, type, date, amount, id, name, memo);
}

// Here the name has to be in UTF-8, the encoding that xml declares.
QByteArray xmlMovement(const char* type, const char* date, const char* amount, const char* id,
                       const QByteArray& name, const QByteArray& memo = {})
{
    return movement(Syntax::Xml, type, date, amount, id, name, memo);
}

// An OFX 2.x statement (XML, UTF-8).
QByteArray xml(const QByteArray& account, const QByteArray& transactions)
{
    // The currency is fixed to EUR, because the cases with another currency are built with sgml.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
           "NEWFILEUID=\"NONE\"?>\n"
           "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
           "<DTSERVER>20240131</DTSERVER><LANGUAGE>ITA</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
           "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID><STATUS><CODE>0</CODE>"
           "<SEVERITY>INFO</SEVERITY></STATUS>\n<STMTRS><CURDEF>EUR</CURDEF><BANKACCTFROM>"
           "<BANKID>03069</BANKID><ACCTID>" +
           account +
           "</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTFROM>\n<BANKTRANLIST>"
           "<DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n" +
           transactions +
           "</BANKTRANLIST><LEDGERBAL><BALAMT>0</BALAMT><DTASOF>20240131</DTASOF></LEDGERBAL>"
           "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// Seeds one row in each ledger. AFFITTO is the movement that the good files repeat; GIROCONTO is
// in none of them and must still be there, first in its ledger, after the import.
class OfxImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                   QStringLiteral("INSERT INTO versamenti VALUES ('2024-01-02', 'GIROCONTO', 100);"
                                  "INSERT INTO prelievi VALUES ('2024-01-03', 'AFFITTO', 650);"));
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(drive.file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // A folder that does not exist lists no files, so this is false both before the first backup
    // and when the folder is merely empty.
    bool backupsMade() const
    {
        return !QDir(drive.file(QStringLiteral("Quilvarasto/backup")))
                    .entryList(QDir::Files)
                    .isEmpty();
    }
    testsupport::DriveRoot drive;
};

// The file name is part of the case: one ends in .ofx, the other in upper-case .QFX, and both must
// be recognised.
struct GoodFile {
    const char* name;
    const char* fileName;
    QByteArray bytes;
};

class GoodFileTest : public OfxImport, public ::testing::WithParamInterface<GoodFile>
{
};

// The statement holds one movement already in the ledger (the rent), a credit with a memo, a
// debit with a time and a time zone (in the XML file just after midnight in Italy, the day
// before in UTC), and an accented name in the file's own encoding.
TEST_P(GoodFileTest, CreditsAndDebitsGoToTheirLedgersOnceOnly)
{
    const QString file = write(QString::fromLatin1(GetParam().fileName), GetParam().bytes);
    // Neither a format nor a ledger is named: the tool has to recognise OFX by itself and part
    // credits from debits.
    const QStringList args{QStringLiteral("import"), QStringLiteral("04827"), file};

    const ToolRun dry = tool(args);
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral("Da aggiungere 3 movimenti, da saltare 1 già "
                                                "presenti")))
        << dry.out.toStdString();
    // The dry run announces three additions but must store none and make no backup, so the ledger
    // still has its seeded row alone.
    EXPECT_EQ(rows("versamenti").size(), 1);
    EXPECT_FALSE(backupsMade());

    const ToolRun applied = tool(args + QStringList{QStringLiteral("--apply")});
    ASSERT_EQ(applied.status, 0) << applied.err.toStdString();
    // Name and memo are joined as "Stipendio - Gennaio". Debits are stored without their sign, so
    // -0.07 reads 7 cents. The XML payment at 00:30, one hour ahead of UTC, falls at 23:30 on 9
    // January in UTC, but the date stored must be the 10th.
    EXPECT_EQ(rows("versamenti"),
              (QStringList{QStringLiteral("2024-01-02|GIROCONTO|10000"),
                           QStringLiteral("2024-01-05|Stipendio - Gennaio|185010")}));
    EXPECT_EQ(rows("prelievi"), (QStringList{QStringLiteral("2024-01-03|AFFITTO|65000"),
                                             QStringLiteral("2024-01-10|Caffè Roma|250"),
                                             QStringLiteral("2024-01-31|Canone conto|7")}));
    // An applied import leaves a backup behind. This is also what gives weight to the checks
    // elsewhere that no backup was made.
    EXPECT_TRUE(backupsMade());
    EXPECT_TRUE(applied.stderrBytes.isEmpty()) << applied.stderrBytes.toStdString();

    // All four movements are in the ledgers by now, the rent from SetUp and three from the run
    // before, so a second import of the same file adds nothing.
    const ToolRun again = tool(args + QStringList{QStringLiteral("--apply")});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Aggiunti 0 movimenti, saltati 4 già presenti.")))
        << again.out.toStdString();
}

// Both files carry the same four movements and must give the same rows. The account appears once
// at the end of a longer code and once padded with zeros, and both have to match 04827.
INSTANTIATE_TEST_SUITE_P(
    Formats, GoodFileTest,
    ::testing::Values(
        GoodFile{
            "Sgml", "estratto.ofx",
            sgml("IT60X0306901600100000004827", "EUR",
                 sgmlMovement("DEBIT", "20240103", "-650.00", "1", "AFFITTO") +
                     sgmlMovement("CREDIT", "20240105", "1850.10", "2", "Stipendio", "Gennaio") +
                     sgmlMovement("POS", "20240110083000[+1:CET]", "-2.5", "3", "Caff\xe8 Roma") +
                     sgmlMovement("SRVCHG", "20240131", "-0.07", "4", "Canone conto"))},
        GoodFile{"Xml", "estratto.QFX",
                 xml("000004827",
                     xmlMovement("DEBIT", "20240103", "-650.00", "a", "AFFITTO") +
                         xmlMovement("CREDIT", "20240105", "1850.10", "b", "Stipendio", "Gennaio") +
                         xmlMovement("POS", "20240110003000[+1:CET]", "-2.50", "c", "Caffè Roma") +
                         xmlMovement("SRVCHG", "20240131", "-0.07", "d", "Canone conto"))}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedFile {
    const char* name;
    QByteArray bytes;
    QString message;
};

class RefusedFileTest : public OfxImport, public ::testing::WithParamInterface<RefusedFile>
{
};

// The run uses --apply, so it is the refusal and not a dry run that keeps the rows as they were.
// Both ledgers are compared, because OFX movements may go to either.
TEST_P(RefusedFileTest, SaysWhyAndWritesNothing)
{
    const QString file = write(QStringLiteral("estratto.ofx"), GetParam().bytes);
    const QStringList before = rows("versamenti") + rows("prelievi");
    const ToolRun run =
        tool({QStringLiteral("import"), QStringLiteral("04827"), file, QStringLiteral("--apply")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_EQ(rows("versamenti") + rows("prelievi"), before);
    EXPECT_FALSE(backupsMade());
    EXPECT_TRUE(run.stderrBytes.isEmpty()) << run.stderrBytes.toStdString();
}

// Defined before kWhole and the table of cases because objects at this level are initialised in
// the order they are written, and both use it.
const QByteArray kCredit = sgmlMovement("CREDIT", "20240105", "10.00", "1", "BONIFICO");
const QByteArray kWhole = sgml("000004827", "EUR", kCredit + kCredit);

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        // Told by its content whatever its name: a CSV, which without --ledger does not say
        // which movements are withdrawals.
        RefusedFile{"NotOfx", "data;descrizione;importo\n05/01/2024;X;1,00\n",
                    QStringLiteral("indicare il registro con --ledger")},
        RefusedFile{"CutShort", kWhole.left(kWhole.indexOf("</BANKTRANLIST>") - 20),
                    QStringLiteral("non è un estratto conto OFX leggibile")},
        RefusedFile{"Empty", QByteArray(), QStringLiteral("è vuoto")},
        RefusedFile{"AnotherAccount", sgml("IT60X0306901600100000051736", "EUR", kCredit),
                    QStringLiteral("è l'estratto del conto IT60X0306901600100000051736, non del "
                                   "conto 4827")},
        RefusedFile{"Dollars", sgml("000004827", "USD", kCredit),
                    QStringLiteral("ha movimenti in USD: si importano soltanto movimenti in euro "
                                   "(EUR).")},
        // A movement whose original currency is another is refused, whatever the statement says.
        RefusedFile{"OneMovementInFrancs",
                    sgml("000004827", "EUR",
                         kCredit + "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240106<TRNAMT>-5.00"
                                   "<FITID>9<NAME>ZURIGO<ORIGCURRENCY><CURRATE>1.02<CURSYM>CHF"
                                   "</ORIGCURRENCY></STMTTRN>\r\n"),
                    QStringLiteral("in un'altra valuta (CHF)")},
        RefusedFile{"NoMovement", sgml("000004827", "EUR", QByteArray()),
                    QStringLiteral("non contiene movimenti")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
