// OFX statements read into movements: each row of the tables is a file as a bank writes it, or
// as a faulty or hostile one does, and what comes out: the movements, the movements refused with
// their reason, or the whole file refused. A movement shows as "place id: date | description |
// cents", a refused one as "place id! reason".
#include "statements/ofxreader.h"
#include "statements/recordstatements.h"
#include "support/qtprinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using statements::StatementRead;

// The short number the reader has to find in the file. The statements below give the account as
// 000004827 or as an IBAN that ends in the same digits, and both must match it, so changing this
// value means changing the builders and the expected texts too.
const QString kAccount = QStringLiteral("4827");

// Flattens a whole reading into one list, so that a single comparison also catches a movement too
// many, one missing or one out of order.
QStringList shown(const StatementRead& read)
{
    // Movements come first and refused ones after them, wherever they stood in the file. An
    // expected list for a mixed file must follow that order.
    QStringList lines;
    // The number shown first is the movement's place among the file's movements, counted from 1,
    // not a line of text. The cents go in by a separate arg after the texts, and that arg fills
    // the lowest marker left, so a description used in these tests must not hold a marker such as
    // %1.
    for (const auto& m : read.movements)
        lines << QStringLiteral("%1 %2: %3 | %4 | %5")
                     .arg(m.place.line)
                     .arg(m.place.identifier, m.date.toString(Qt::ISODate), m.description)
                     .arg(m.cents);
    for (const auto& p : read.problems)
        lines << QStringLiteral("%1 %2! %3").arg(p.place.line).arg(p.place.identifier, p.reason);
    return lines;
}

// One statement of an OFX 1.x file (SGML: values without closing tags), as Italian banks write it.
QByteArray sgmlStatement(const QByteArray& account, const QByteArray& currency,
                         const QByteArray& movements, const QByteArray& balance = "0")
{
    // The values stay open as SGML allows, while the aggregates around them are closed. A balance
    // passed as an empty string leaves BALAMT without a value, and the default "0" is a real
    // balance of zero; the tests tell the two apart. Passing no movements gives a statement with
    // an empty list, enough for the tests about accounts.
    return "<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n<STMTRS><CURDEF>" +
           currency + "<BANKACCTFROM><BANKID>03069<BRANCHID>01600<ACCTID>" + account +
           "<ACCTTYPE>CHECKING</"
           "BANKACCTFROM>\r\n<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\r\n" +
           movements + "</BANKTRANLIST><LEDGERBAL><BALAMT>" + balance +
           "<DTASOF>20240131</LEDGERBAL></STMTRS></STMTTRNRS>\r\n";
}

// Takes one or more statements already joined, so that a file can hold several accounts inside one
// block of bank messages.
QByteArray sgmlFile(const QByteArray& statements)
{
    // The CHARSET line matters: it is what makes the single byte E8 in a name come out as "è". The
    // empty line ends the header, and what follows it is the tagged body.
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
           "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
           "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
           "<DTSERVER>20240131120000<LANGUAGE>ITA</SONRS></SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>" +
           statements + "</BANKMSGSRSV1></OFX>\r\n";
}

// The usual file of one euro statement, with the account written as an IBAN whose last digits are
// those of kAccount. Text passed here lands inside BANKTRANLIST, so broken tags can be passed as
// well as sound movements.
QByteArray sgml(const QByteArray& movements)
{
    return sgmlFile(sgmlStatement("IT60X0306901600100000004827", "EUR", movements));
}

// The arguments go in unescaped, so a test can write an empty amount, a wrong date or a NUL byte
// exactly as a file would hold it. The name comes before the identifier in the list, so a test
// that wants its own FITID must give the name too.
QByteArray trn(const QByteArray& date, const QByteArray& amount,
               const QByteArray& name = "BONIFICO", const QByteArray& id = "F1")
{
    // TRNTYPE is OTHER whatever the amount, so in movements built here only the sign of TRNAMT can
    // tell a debit from a credit.
    return "<STMTTRN><TRNTYPE>OTHER<DTPOSTED>" + date + "<TRNAMT>" + amount + "<FITID>" + id +
           "<NAME>" + name + "</STMTTRN>\r\n";
}

// An OFX 2.x file (XML, UTF-8, every value closed).
QByteArray xml(const QByteArray& currency, const QByteArray& movements)
{
    // The account and the closing balance are fixed here, unlike in the SGML builder: -12.30 is
    // the -1230 cents the test expects. The balance's date has an hour and an offset, and must
    // still come out as the plain day, 31 January.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
           "NEWFILEUID=\"NONE\"?>\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE>"
           "<SEVERITY>INFO</SEVERITY></STATUS><DTSERVER>20240131</DTSERVER><LANGUAGE>ITA"
           "</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1</TRNUID>"
           "<STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n<STMTRS><CURDEF>" +
           currency +
           "</CURDEF><BANKACCTFROM><BANKID>03069</BANKID><ACCTID>000004827</ACCTID><ACCTTYPE>"
           "CHECKING</ACCTTYPE></BANKACCTFROM>\n<BANKTRANLIST><DTSTART>20240101</DTSTART><DTEND>"
           "20240131</DTEND>\n" +
           movements +
           "</BANKTRANLIST><LEDGERBAL><BALAMT>-12.30</BALAMT><DTASOF>20240131083000[+1:CET]"
           "</DTASOF></LEDGERBAL></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// MEMO is written even when the memo is empty, which lets a test check that an empty memo adds no
// separator after the name.
QByteArray xmlTrn(const QByteArray& date, const QByteArray& amount, const QByteArray& id,
                  const QByteArray& name, const QByteArray& memo)
{
    return "<STMTTRN><TRNTYPE>OTHER</TRNTYPE><DTPOSTED>" + date + "</DTPOSTED><TRNAMT>" + amount +
           "</TRNAMT><FITID>" + id + "</FITID><NAME>" + name + "</NAME><MEMO>" + memo +
           "</MEMO></STMTTRN>\n";
}

// Goes straight from bytes in memory to movements for kAccount; the tests that read from a file on
// disk are the records ones at the end.
platform::Result<StatementRead> read(const QByteArray& bytes)
{
    return statements::readOfx(bytes, kAccount);
}

// The account number is 4827 itself and a complete STMTTRN sits inside, so neither the number nor
// the lack of movements can be the reason for leaving this statement out: only its kind can.
QByteArray investmentStatement()
{
    return "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1<INVSTMTRS><DTASOF>20240131<CURDEF>EUR"
           "<INVACCTFROM><BROKERID>b<ACCTID>4827</INVACCTFROM><INVTRANLIST><DTSTART>20240101"
           "<DTEND>20240131<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240105<TRNAMT>5"
           "<FITID>1<NAME>DIV</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN></INVTRANLIST></INVSTMTRS>"
           "</INVSTMTTRNRS></INVSTMTMSGSRSV1>";
}

// The card's number also ends in 4827, so a match on the last digits alone would take it for the
// account's statement.
QByteArray cardStatement()
{
    return "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<CCSTMTRS><CURDEF>EUR<CCACCTFROM><ACCTID>"
           "4532000000004827</CCACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105"
           "<TRNAMT>-5<FITID>9<NAME>AMAZON</STMTTRN></BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS>"
           "</CREDITCARDMSGSRSV1>";
}

// A file whose OFX element holds nothing but the given messages. With no bank statement beside
// them, a kind that would otherwise be left aside with a note makes the whole file refused.
QByteArray onlyThe(const QByteArray& messages)
{
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>" + messages + "</OFX>";
}

// Files that today's banks write: the day of each movement in Italy, the name and the memo, the
// bank's identifier, the sign, the text in the file's own encoding, the closing balance.
TEST(OfxStatement, SgmlStatementReadWhole)
{
    // Five ways of writing a movement. "1850,1" has a decimal comma and one decimal, so 185010
    // cents; "-1.500" is one euro and fifty, -150 cents, as the point is no thousands separator
    // and the last zero no fraction of a cent. 23:30 on the 9th at five hours behind UTC is 04:30
    // UTC on the 10th, hence the 10th in Italy. The space after \xe8 ends the escape; a
    // hexadecimal digit there would become part of it.
    const auto result = read(
        sgml(trn("20240103", "-650.00", "AFFITTO", "1") +
             "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240105<TRNAMT>1850,1<FITID>2<NAME>Stipendio"
             "<MEMO>Gennaio &amp; premio</STMTTRN>\r\n" +
             trn("20240110083000[+1:CET]", "-2.5", "Caff\xe8 Roma", "3") +
             trn("20240109233000.000[-5:EST]", "+0.07", "Rimborso", "4") +
             // A name the file writes empty, its memo then the description.
             "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240131<TRNAMT>-1.500<FITID>5<NAME><MEMO>Canone"
             "</STMTTRN>\r\n"));
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    const StatementRead& r = result.value();
    EXPECT_EQ(shown(r),
              (QStringList{
                  QStringLiteral("1 1: 2024-01-03 | AFFITTO | -65000"),
                  QStringLiteral("2 2: 2024-01-05 | Stipendio - Gennaio & premio | 185010"),
                  QStringLiteral("3 3: 2024-01-10 | Caffè Roma | -250"),
                  QStringLiteral("4 4: 2024-01-10 | Rimborso | 7"),
                  QStringLiteral("5 5: 2024-01-31 | Canone | -150"),
              }));
    EXPECT_EQ(r.format, QStringLiteral("OFX"));
    EXPECT_TRUE(r.marksDebitCredit);
    // The builder's default balance is "0", so this tells a stated balance of zero from no balance
    // at all.
    ASSERT_TRUE(r.closingBalance.has_value());
    EXPECT_EQ(r.closingBalance->date, QDate(2024, 1, 31));
    EXPECT_EQ(r.closingBalance->cents, 0);
    EXPECT_TRUE(r.notes.contains(QStringLiteral("conto indicato nel file: "
                                                "IT60X0306901600100000004827")));
    EXPECT_TRUE(r.notes.contains(QStringLiteral("testo letto nella codifica Windows-1252")));
}

// Just after midnight in Italy is the day before in UTC: the movement is of the Italian day.
TEST(OfxStatement, XmlStatementReadWhole)
{
    // 00:30 at one hour ahead of UTC is 23:30 UTC on the 9th, yet the expected day is the 10th.
    // The second movement is dated earlier than the first and stays second, so the file's order is
    // kept and not sorted by date. Its memo equals its name, and the description holds that text
    // once.
    const auto result =
        read(xml("EUR", xmlTrn("20240110003000[+1:CET]", "-2.50", "c", "Caffè Roma", "POS 1234") +
                            xmlTrn("20240105", "1850.10", "b", "Stipendio", "Stipendio")));
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    EXPECT_EQ(shown(result.value()),
              (QStringList{QStringLiteral("1 c: 2024-01-10 | Caffè Roma - POS 1234 | -250"),
                           QStringLiteral("2 b: 2024-01-05 | Stipendio | 185010")}));
    ASSERT_TRUE(result.value().closingBalance.has_value());
    EXPECT_EQ(result.value().closingBalance->cents, -1230);
    EXPECT_EQ(result.value().closingBalance->date, QDate(2024, 1, 31));
    // The list of notes is compared whole: this UTF-8 file gets no note on its encoding, unlike
    // the Windows-1252 one.
    EXPECT_EQ(result.value().notes,
              QStringList{QStringLiteral("conto indicato nel file: 000004827")});
}

// An empty <CURDEF> in either syntax is the euro, and the user is told so.
TEST(OfxStatement, EmptyCurrencyTakenAsEuro)
{
    // The two files are built to give the same movement, so one expected text serves both. The XML
    // one has to pass F1 and BONIFICO by hand, as those are defaults of the SGML builder only.
    for (const QByteArray& file :
         {sgmlFile(sgmlStatement("000004827", "", trn("20240105", "10.00"))),
          xml("", xmlTrn("20240105", "10.00", "F1", "BONIFICO", ""))}) {
        const auto result = read(file);
        ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
        EXPECT_EQ(shown(result.value()),
                  QStringList{QStringLiteral("1 F1: 2024-01-05 | BONIFICO | 1000")});
        EXPECT_TRUE(
            result.value().notes.contains(QStringLiteral("valuta non indicata: presa come euro")))
            << result.value().notes.join(u'\n').toStdString();
    }
}

// Of a file holding the statements of two accounts, the one of this account is taken; the
// account's number alone and its IBAN are the same account.
TEST(OfxStatement, TheAccountsStatementTakenFromSeveral)
{
    // Two of the three statements are of this account, one by its padded number and one by its
    // IBAN, and their movements come out joined in file order.
    const auto result = read(sgmlFile(
        sgmlStatement("IT60X0306901600100000051736", "EUR", trn("20240104", "5.00", "ALTRO", "A")) +
        sgmlStatement("000004827", "EUR", trn("20240105", "10.00", "MIO", "B"), "99.99") +
        sgmlStatement("IT60X0306901600100000004827", "EUR", trn("20240106", "2.00", "MIO", "C"),
                      "")));
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    // B is number 2 and not 1: the movement of the account left aside still counts, so a place is
    // found by counting through the whole file.
    EXPECT_EQ(shown(result.value()), (QStringList{QStringLiteral("2 B: 2024-01-05 | MIO | 1000"),
                                                  QStringLiteral("3 C: 2024-01-06 | MIO | 200")}));
    // 99.99 comes from the second statement. The third is of the same account but has an empty
    // BALAMT, which must not wipe out the balance already read.
    EXPECT_EQ(result.value().closingBalance->cents, 9999);
    EXPECT_TRUE(result.value().notes.contains(
        QStringLiteral("estratto del conto IT60X0306901600100000051736 lasciato da parte: non è "
                       "di questo conto")));
}

// Beside the account's statement, one of investments and one of a credit card are left aside.
TEST(OfxStatement, StatementsNotOfTheAccountLeftAside)
{
    // The two extra message blocks go in after the bank's closing tag, so still inside OFX. Each
    // holds a movement of its own, and the single line expected below shows that neither gets in.
    const QByteArray file = sgmlFile(sgmlStatement("000004827", "EUR", trn("20240105", "1")))
                                .replace("</BANKMSGSRSV1>", "</BANKMSGSRSV1>" + cardStatement() +
                                                                investmentStatement());
    const auto result = read(file);
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    EXPECT_EQ(shown(result.value()),
              QStringList{QStringLiteral("1 F1: 2024-01-05 | BONIFICO | 100")});
    EXPECT_TRUE(result.value().notes.contains(
        QStringLiteral("estratto conto di investimenti lasciato da parte: non è di un conto "
                       "corrente")));
    EXPECT_TRUE(result.value().notes.contains(
        QStringLiteral("estratto conto di una carta di credito lasciato da parte: non è di un "
                       "conto corrente")));
}

// One case of the table. The reason is compared whole, so a change of wording in the reader shows
// up here. The fitid default matches that of trn; a case without a FITID sets it to an empty
// string.
struct MovementFault {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    QByteArray movement; // one <STMTTRN>
    QString reason;
    const char* fitid = "F1";
};

class OfxMovementFault : public ::testing::TestWithParam<MovementFault>
{
};

// Each a movement the file cannot give: refused by its place and FITID, never a movement.
TEST_P(OfxMovementFault, RefusedByItsPlace)
{
    // The faulty movement stands behind a sound one, so the test shows two things at once: the
    // refusal names place 2, and the movement before it is still given.
    const auto result = read(sgml(trn("20240104", "3.00", "BUONO", "F0") + GetParam().movement));
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    EXPECT_EQ(
        shown(result.value()),
        (QStringList{
            QStringLiteral("1 F0: 2024-01-04 | BUONO | 300"),
            QStringLiteral("2 %1! %2").arg(QLatin1String(GetParam().fitid), GetParam().reason)}));
}

// The size limit is ten thousand billion euros, and a value exactly on it is refused.
// -93000000000000000 would be 9.3e18 in cents, beyond the 9.22e18 a signed 64-bit integer holds.
// "00000000" has the right shape but is no day, while "2026" fails on its shape, hence two
// different reasons. The name with a NUL is built with its length of 5, as the constructor would
// otherwise stop at the NUL. The movement with nothing in it lists both of its reasons, the date's
// first.
INSTANTIATE_TEST_SUITE_P(
    Faults, OfxMovementFault,
    ::testing::Values(
        MovementFault{"AmountEmpty", trn("20240105", ""), QStringLiteral("l'importo è vuoto")},
        MovementFault{"AmountLetters", trn("20240105", "abc"),
                      QStringLiteral("l'importo «abc» non è un numero")},
        MovementFault{"AmountWithDollar", trn("20240105", "$120"),
                      QStringLiteral("l'importo «$120» non è un numero")},
        MovementFault{"AmountFractionOfCent", trn("20240105", "1.005"),
                      QStringLiteral("l'importo «1.005» ha frazioni di centesimo: si importano "
                                     "soltanto centesimi interi")},
        MovementFault{"AmountPastLongLong", trn("20240105", "-93000000000000000"),
                      QStringLiteral("l'importo «-93000000000000000» è troppo grande (diecimila "
                                     "miliardi o più)")},
        MovementFault{"AmountTenThousandBillion", trn("20240105", "10000000000000.00"),
                      QStringLiteral("l'importo «10000000000000.00» è troppo grande (diecimila "
                                     "miliardi o più)")},
        MovementFault{"AmountMissing", "<STMTTRN><DTPOSTED>20240105<FITID>F1<NAME>X</STMTTRN>",
                      QStringLiteral("manca l'importo (TRNAMT)")},
        MovementFault{"DateNotInCalendar", trn("20260231", "1.00"),
                      QStringLiteral("la data «20260231» non esiste")},
        MovementFault{"DateYearOnly", trn("2026", "1.00"),
                      QStringLiteral("la data «2026» non è nella forma AAAAMMGG")},
        MovementFault{"DateEmpty", trn("", "1.00"), QStringLiteral("la data è vuota")},
        MovementFault{"DateZeros", trn("00000000", "1.00"),
                      QStringLiteral("la data «00000000» non esiste")},
        MovementFault{"DateHourPastDay", trn("20240105250000[+1:CET]", "1.00"),
                      QStringLiteral("l'ora della data «20240105250000[+1:CET]» non esiste")},
        MovementFault{"DateMissing", "<STMTTRN><TRNAMT>1.00<FITID>F1<NAME>X</STMTTRN>",
                      QStringLiteral("manca la data (DTPOSTED)")},
        MovementFault{"NulInsideName", trn("20240105", "1.00", QByteArray("AB\0CD", 5)),
                      QStringLiteral("la descrizione contiene un carattere nullo (NUL)")},
        MovementFault{"EmptyMovement", "<STMTTRN/>",
                      QStringLiteral("manca la data (DTPOSTED); manca l'importo (TRNAMT)"), ""},
        MovementFault{"AmountGivenTwice",
                      "<STMTTRN><DTPOSTED>20240105<TRNAMT>1.00<TRNAMT>2.00<FITID>F1</STMTTRN>",
                      QStringLiteral("TRNAMT indicato due volte")},
        MovementFault{"InFrancs",
                      "<STMTTRN><DTPOSTED>20240105<TRNAMT>-5.00<FITID>F1<NAME>ZURIGO"
                      "<ORIGCURRENCY><CURRATE>1.02<CURSYM>CHF</ORIGCURRENCY></STMTTRN>",
                      QStringLiteral("importo in un'altra valuta (CHF): si importano soltanto "
                                     "movimenti in euro (EUR)")}),
    [](const auto& info) { return std::string(info.param.name); });

// One case of a file refused outright. The message is only a part of what the user is shown,
// unlike the reason of a movement, which must match in full.
struct FileFault {
    const char* name;
    QByteArray bytes;
    QString message;
};

class OfxFileFault : public ::testing::TestWithParam<FileFault>
{
};

TEST_P(OfxFileFault, RefusedWhole)
{
    const auto result = read(GetParam().bytes);
    // The text after << is evaluated only if the assertion fails, that is when there is a value,
    // so value() is not called on a refused reading.
    ASSERT_FALSE(result.ok()) << shown(result.value()).join(u'\n').toStdString();
    EXPECT_TRUE(result.error().userMessage.contains(GetParam().message))
        << result.error().userMessage.toStdString();
}

// A sound file from which several faulty ones are made by cutting it, by putting something else in
// place of its header or by adding to its end. It must stay readable, or those cases would fail
// for a reason other than the one they name.
const QByteArray kGood = sgml(trn("20240105", "10.00"));

// CutShort ends three bytes before the movement's closing tag, in the middle of the name
// "BONIFICO". In TwoAccountsBothEndingSo both IBANs end in 4827 but differ in the digit before it,
// 0 against 1, so they are two accounts and the reader must not choose one. A statement in dollars
// refuses the whole file, whereas a single movement in francs, in the table above, costs only that
// movement.
INSTANTIATE_TEST_SUITE_P(
    Faults, OfxFileFault,
    ::testing::Values(
        FileFault{"CreditCard", onlyThe(cardStatement()),
                  QStringLiteral("è l'estratto conto di una carta di credito, non di un conto "
                                 "corrente")},
        FileFault{"Investments", onlyThe(investmentStatement()),
                  QStringLiteral("è un estratto conto di investimenti, non di un conto corrente")},
        FileFault{
            "AnotherAccountOnly",
            sgmlFile(sgmlStatement("IT60X0306901600100000051736", "EUR", trn("20240105", "1"))),
            QStringLiteral("Il file è l'estratto del conto IT60X0306901600100000051736, non "
                           "del conto 4827")},
        FileFault{"NoneOfTwoAccounts",
                  sgmlFile(sgmlStatement("51736", "EUR", "") + sgmlStatement("777", "EUR", "")),
                  QStringLiteral("Il file contiene gli estratti dei conti 51736, 777, nessuno del "
                                 "conto 4827")},
        FileFault{"TwoAccountsBothEndingSo",
                  sgmlFile(sgmlStatement("IT60X0306901600100000004827", "EUR", "") +
                           sgmlStatement("IT60X0306901600100000014827", "EUR", "")),
                  QStringLiteral("conti diversi il cui numero finisce con 4827 "
                                 "(IT60X0306901600100000004827, IT60X0306901600100000014827)")},
        FileFault{"Dollars", sgmlFile(sgmlStatement("000004827", "USD", trn("20240105", "1"))),
                  QStringLiteral("Il file ha movimenti in USD: si importano soltanto movimenti in "
                                 "euro (EUR).")},
        FileFault{"NotOfx", "data;descrizione;importo\n05/01/2024;X;1,00\n",
                  QStringLiteral("non è un estratto conto OFX leggibile: manca il tag <OFX>")},
        FileFault{"CutShort", kGood.left(kGood.indexOf("</STMTTRN>") - 3),
                  QStringLiteral("il file finisce prima di chiudere <STMTTRN>")},
        FileFault{"MovementLeftOpen", sgml("<STMTTRN><DTPOSTED>20240105<TRNAMT>1"),
                  QStringLiteral("<STMTTRN> non è chiuso prima di </BANKTRANLIST>")},
        FileFault{"StrayClosing", sgml(trn("20240105", "1") + "</STMTTRN>"),
                  QStringLiteral("</STMTTRN> senza <STMTTRN>")},
        FileFault{"Doctype",
                  "<!DOCTYPE OFX [<!ENTITY a \"b\">]>" + kGood.mid(kGood.indexOf("<OFX>")),
                  QStringLiteral("una dichiarazione <! non ammessa")},
        FileFault{"MovementOfText", sgml("<STMTTRN>PAGAMENTO 12,00</STMTTRN>"),
                  QStringLiteral("<STMTTRN> contiene del testo")},
        FileFault{"SecondRoot", kGood + "<OFX>", QStringLiteral("altro testo dopo </OFX>")},
        FileFault{
            "NoStatement",
            "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</STATUS></SONRS></SIGNONMSGSRSV1></OFX>",
            QStringLiteral("non contiene l'estratto di un conto")},
        FileFault{"Empty", QByteArray(), QStringLiteral("Il file è vuoto.")}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile files end at once, whatever their size: tags repeated without end, nested without
// end, and a value of ampersands. The timer only stops a run gone wrong from hanging the suite.
TEST(OfxStatement, HostileFilesEndInLinearTime)
{
    // Started before the first reading and looked at once, after the last, so the limit covers the
    // five readings together and the building of their bytes.
    QElapsedTimer timer;
    timer.start();
    // Just the header lines, up to where OFX would open, so that each file below gets a good
    // header and a body of its own.
    const QByteArray head = kGood.left(kGood.indexOf("<OFX>"));
    // Each tag opens inside the one before it and none is closed, so the depth grows with the size
    // of the file.
    EXPECT_FALSE(read(head + QByteArray("<OFX>").repeated(200'000)).ok());
    EXPECT_FALSE(read(head + "<OFX>" + QByteArray("<A>").repeated(200'000)).ok());
    // Here the depth never passes one: each root is closed at once, and the second is already text
    // after the end of OFX.
    EXPECT_FALSE(read(head + QByteArray("<OFX></OFX>").repeated(200'000)).ok());
    // No entity follows these ampersands, so each one stands for itself and the movement is good.
    // A reader that looked from each of them to the end of the value for a semicolon would take
    // about two million million steps.
    const auto ampersands = read(sgml(trn("20240105", "1", QByteArray("&").repeated(2'000'000))));
    ASSERT_TRUE(ampersands.ok());
    // The length proves that no ampersand was dropped, joined to another or cut off at some limit.
    EXPECT_EQ(ampersands.value().movements.front().description.size(), 2'000'000);
    // 100,000 movements, some ten megabytes, are all read.
    const auto many = read(sgml(trn("20240105", "-1.23", "PEDAGGIO").repeated(100'000)));
    ASSERT_TRUE(many.ok());
    // These movements are equal in everything, FITID included, and none is dropped: the reader
    // does not look for duplicates.
    EXPECT_EQ(many.value().movements.size(), 100'000);
    EXPECT_LT(timer.elapsed(), 120'000);
}

// The records the data tool's import reads stand on the same reader: a movement it cannot give
// refuses the whole file, by its place and reason; the others keep their ledger by their sign.
TEST(OfxStatementRecords, SameReadingAsTheMovements)
{
    // Removes the folder and the file in it when the test ends, so it has to outlive both
    // readings.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("estratto.ofx"));
    // Truncates, so the second call replaces the first file at the same path. The QFile closes as
    // the lambda returns, which puts the bytes on disk before the reader opens them. A failed
    // ASSERT_TRUE leaves only the lambda, not the test around it.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    write(sgml(trn("20240104", "3.00", "BUONO", "F0") + trn("20240105", "1.005")));
    // The account is a number here and not text as in readOfx. Movement 1 is good, but it is not
    // given either: one movement refused is enough to refuse the file.
    const auto refused = statements::readOfxStatement(path, 4827);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().userMessage,
              QStringLiteral("Il file \"%1\" ha movimenti che non si possono importare (1 in "
                             "tutto): movimento 2 (FITID F1): l'importo «1.005» ha frazioni di "
                             "centesimo: si importano soltanto centesimi interi. Non è stato "
                             "scritto nulla.")
                  .arg(path));

    // The same first movement, now followed by a good debit, so the difference in outcome comes
    // from the second movement alone.
    write(sgml(trn("20240104", "3.00", "BUONO", "F0") + trn("20240105", "-650", "AFFITTO")));
    const auto records = statements::readOfxStatement(path, 4827);
    ASSERT_TRUE(records.ok()) << records.error().userMessage.toStdString();
    ASSERT_EQ(records.value().size(), 2);
    // The sign has moved from the amount to the ledger: "-650" becomes "650.00", with two decimals
    // and no minus, under prelievi. Code that uses a record must take the direction from the
    // ledger field. The line is again the movement's place in the file.
    const statements::StatementRecord& debit = records.value().at(1);
    EXPECT_EQ(debit.line, 2);
    EXPECT_EQ(debit.date, QByteArray("2024-01-05"));
    EXPECT_EQ(debit.amount, QByteArray("650.00"));
    EXPECT_EQ(debit.ledger, QByteArray("prelievi"));
    EXPECT_EQ(debit.description, QByteArray("AFFITTO"));
    // The other direction: "3.00" has no minus, so it goes to versamenti, although both movements
    // have the same TRNTYPE.
    EXPECT_EQ(records.value().at(0).ledger, QByteArray("versamenti"));
}

} // namespace
