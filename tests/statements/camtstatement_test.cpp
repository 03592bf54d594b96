// CAMT.053 statements read into movements: a bank's file of a month, and a table of files made
// here, each with what comes out. A movement shows as "place id: date | description | cents", a
// refused one as "place id! reason", one left out by its status as "place id~ text | reason".
#include "statements/recordstatements.h"
#include "support/qtprinters.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace
{

using statements::StatementRead;

// Only the end of the number: the files below carry whole ones, and the reader takes an account
// that ends with these digits. IT60X0542811101000000004827 and 000004827 both do,
// IT60X0542811101000000051736 does not.
const QString kAccount = QStringLiteral("4827");

QStringList shown(const StatementRead& read)
{
    QStringList lines;
    for (const auto& m : read.movements)
        lines << QStringLiteral("%1 %2: %3 | %4 | %5")
                     .arg(m.place.line)
                     .arg(m.place.identifier, m.date.toString(Qt::ISODate), m.description)
                     .arg(m.cents);
    for (const auto& p : read.problems)
        lines << QStringLiteral("%1 %2! %3").arg(p.place.line).arg(p.place.identifier, p.reason);
    for (const auto& l : read.leftOut)
        lines << QStringLiteral("%1 %2~ %3 | %4")
                     .arg(l.place.line)
                     .arg(l.place.identifier, l.text, l.reason);
    return lines;
}

// The version ends the namespace and changes nothing else, so a caller asking for "08" has to
// write the 08 shapes of status and party name into the statements itself. An empty argument still
// gives a well-formed document with its group header, which the NoStatement case needs.
QByteArray camt(const QByteArray& statements, const QByteArray& version = "02")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
           "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001." +
           version +
           "\"><BkToCstmrStmt><GrpHdr><MsgId>M1</MsgId><CreDtTm>2026-02-01T06:00:00</CreDtTm>"
           "</GrpHdr>" +
           statements + "</BkToCstmrStmt></Document>\n";
}

// The account is the inner XML of Acct/Id, so a caller can give an IBAN or an Othr/Id. The
// account's currency is fixed at EUR in a Ccy element, and AccountInDollars swaps exactly that
// text. The Id and the creation time are the same in each statement built here, so only account,
// balances and entries tell two of them apart.
QByteArray stmt(const QByteArray& entries,
                const QByteArray& account = "<IBAN>IT60X0542811101000000004827</IBAN>",
                const QByteArray& balances = "")
{
    return "<Stmt><Id>S</Id><CreDtTm>2026-02-01T06:00:00</CreDtTm><Acct><Id>" + account +
           "</Id><Ccy>EUR</Ccy></Acct>" + balances + entries + "</Stmt>";
}

// An entry in the schema's order; what follows the status (dates, references, details, the
// additional information) as given.
QByteArray ntry(const QByteArray& amount, const QByteArray& direction, const QByteArray& rest,
                const QByteArray& status = "<Sts>BOOK</Sts>", const QByteArray& currency = "EUR")
{
    // The reference N is the same in each entry. The reader prefers the bank's AcctSvcrRef, so N
    // shows as the identifier only where an entry has none, as in BookingTimeInItaly. The amount
    // goes in unchecked, which lets a case pass "1.005", "-1.00" or nothing at all.
    return "<Ntry><NtryRef>N</NtryRef><Amt Ccy=\"" + currency + "\">" + amount +
           "</Amt><CdtDbtInd>" + direction + "</CdtDbtInd>" + status + rest + "</Ntry>";
}

QByteArray booked(const QByteArray& date, const QByteArray& reference)
{
    return "<BookgDt><Dt>" + date + "</Dt></BookgDt><AcctSvcrRef>" + reference + "</AcctSvcrRef>";
}

// Debtor and creditor are inner XML, since the name sits in Nm in version 02 and in Pty/Nm in 08.
// An empty argument leaves an empty element rather than none, so such cases also check that an
// empty party adds neither a name nor a dash to the description.
QByteArray parties(const QByteArray& debtor, const QByteArray& creditor, const QByteArray& ustrd)
{
    return "<NtryDtls><TxDtls><RltdPties><Dbtr>" + debtor + "</Dbtr><Cdtr>" + creditor +
           "</Cdtr></RltdPties><RmtInf>" + ustrd + "</RmtInf></TxDtls></NtryDtls>";
}

// The amount has no sign and the direction carries it: "7.25" with DBIT has to come out as -725
// cents.
QByteArray balance(const QByteArray& code, const QByteArray& amount, const QByteArray& direction,
                   const QByteArray& date)
{
    return "<Bal><Tp><CdOrPrtry><Cd>" + code + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">" + amount +
           "</Amt><CdtDbtInd>" + direction + "</CdtDbtInd><Dt><Dt>" + date + "</Dt></Dt></Bal>";
}

platform::Result<StatementRead> read(const QByteArray& bytes)
{
    return statements::readCamt(bytes, kAccount);
}

TEST(CamtStatement, BanksMonthReadWhole)
{
    QFile file(QStringLiteral(SOURCE_DIR "/tests/statements/fixtures/camt053-bancaitaliana.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto result = read(file.readAll());
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    const StatementRead& r = result.value();
    // The whole list is compared, so a movement too many, one missing or a change of order fails
    // as surely as a wrong amount. Entry 5 is pending: it keeps its number but stays out of the
    // movements.
    EXPECT_EQ(shown(r),
              (QStringList{
                  QStringLiteral("1 2026010500123456: 2026-01-05 | OFFICINE MECCANICHE LOMBARDE "
                                 "SPA - STIPENDIO GENNAIO 2026 | 185010"),
                  QStringLiteral("2 2026010700223344: 2026-01-07 | IMMOBILIARE BIANCHI SRL - "
                                 "CANONE LOCAZIONE GENNAIO 2026 | -65000"),
                  QStringLiteral("3 2026011200334455: 2026-01-12 | PAGAMENTO POS ESSELUNGA MILANO "
                                 "10/01 18:42 CARTA *1234 | -8642"),
                  QStringLiteral("4 2026013100445566: 2026-01-31 | CANONE MENSILE CONTO | -200"),
                  QStringLiteral("5 2026013100556677~ PAGAMENTO POS FARMACIA CENTRALE 31/01 CARTA "
                                 "*1234 | non ancora contabilizzato (PDNG)"),
              }));
    EXPECT_EQ(r.format, QStringLiteral("CAMT.053"));
    // The directions come from the entries themselves. planImport relies on this flag: with
    // ImportTarget::ByFile it refuses a statement where it is false.
    EXPECT_TRUE(r.marksDebitCredit);
    ASSERT_TRUE(r.closingBalance.has_value());
    EXPECT_EQ(r.closingBalance->date, QDate(2026, 1, 31));
    EXPECT_EQ(r.closingBalance->cents, 263208);
    // Only the last digits were asked for, so the note gives the full number found in the file.
    EXPECT_EQ(r.notes,
              QStringList{QStringLiteral("conto indicato nel file: IT60X0542811101000000004827")});
}

// The name becomes the end of the test's name, so it has to be unique within the suite and made of
// letters, digits or underscores. The expected lines follow the form and the grouped order of
// shown.
struct CamtCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
};

class CamtFile : public ::testing::TestWithParam<CamtCase>
{
};

TEST_P(CamtFile, GivesItsMovements)
{
    const auto result = read(GetParam().bytes);
    // An entry that cannot be imported does not fail the read: even the nine faulty ones of
    // EntryFaults give an ok result, with their faults listed as problems. A read that fails as a
    // whole belongs to CamtRefused.
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    EXPECT_EQ(shown(result.value()), GetParam().expected);
}

// A valid booked credit with neither parties nor bank text, so its description is empty and it
// shows as "1 R1: 2026-01-05 |  | 1000". Tests about accounts, balances or size share it.
const QByteArray kCredit = ntry("10.00", "CRDT", booked("2026-01-05", "R1"));

// Entry numbers run through the whole file: in AnotherAccountLeftAside the skipped statement's
// entry uses up number 1, and the first movement taken shows as 2. In BookingTimeInItaly 23:30 UTC
// in January is 00:30 of the next day in Italy, hence the 6th, while the same time without a zone
// stays on the 5th. Amounts may have fewer than two decimals, "1.5" being 150 cents. Each
// EntryFaults entry has a single fault, so its reason cannot come from another check.
INSTANTIATE_TEST_SUITE_P(
    Files, CamtFile,
    ::testing::Values(
        // The counterparty is the debtor of a credit and the creditor of a debit.
        CamtCase{"CreditAndDebit",
                 camt(stmt(ntry("1.5", "CRDT",
                                booked("2026-01-05", "R1") + parties("<Nm>MARIO ROSSI</Nm>",
                                                                     "<Nm>IO</Nm>",
                                                                     "<Ustrd>Rata</Ustrd>")) +
                           ntry("20", "DBIT",
                                booked("2026-01-06", "R2") + parties("<Nm>IO</Nm>",
                                                                     "<Nm>ENEL ENERGIA</Nm>",
                                                                     "<Ustrd>Bolletta</Ustrd>")))),
                 {QStringLiteral("1 R1: 2026-01-05 | MARIO ROSSI - Rata | 150"),
                  QStringLiteral("2 R2: 2026-01-06 | ENEL ENERGIA - Bolletta | -2000")}},
        // From version 08 the status is Sts/Cd and a party's name Pty/Nm.
        CamtCase{
            "Version08",
            camt(stmt(ntry("3.00", "CRDT",
                           booked("2026-01-05", "R1") + parties("<Pty><Nm>LUCA VERDI</Nm></Pty>",
                                                                "<Pty><Nm>IO</Nm></Pty>", ""),
                           "<Sts><Cd>BOOK</Cd></Sts>") +
                      ntry("4.00", "DBIT", booked("2026-01-06", "R2"), "<Sts><Cd>PDNG</Cd></Sts>")),
                 "08"),
            {QStringLiteral("1 R1: 2026-01-05 | LUCA VERDI | 300"),
             QStringLiteral("2 R2~  | non ancora contabilizzato (PDNG)")}},
        // The remittance text alone, else the bank's words; those for a batch of transfers.
        CamtCase{
            "DescriptionSources",
            camt(stmt(
                ntry("1.00", "CRDT",
                     booked("2026-01-05", "R1") + parties("", "", "<Ustrd>SOLO CAUSALE</Ustrd>") +
                         "<AddtlNtryInf>NON QUESTA</AddtlNtryInf>") +
                ntry("2.00", "DBIT",
                     booked("2026-01-05", "R2") + "<AddtlNtryInf>COMMISSIONI</AddtlNtryInf>") +
                ntry("3.00", "CRDT",
                     booked("2026-01-05", "R3") +
                         "<NtryDtls><TxDtls><RltdPties><Dbtr><Nm>A</Nm></Dbtr></RltdPties>"
                         "</TxDtls><TxDtls><RltdPties><Dbtr><Nm>B</Nm></Dbtr></RltdPties>"
                         "</TxDtls></NtryDtls><AddtlNtryInf>DISTINTA 2 BONIFICI</AddtlNtryInf>"))),
            {QStringLiteral("1 R1: 2026-01-05 | SOLO CAUSALE | 100"),
             QStringLiteral("2 R2: 2026-01-05 | COMMISSIONI | -200"),
             QStringLiteral("3 R3: 2026-01-05 | DISTINTA 2 BONIFICI | 300")}},
        // A booking time with its zone is a moment: its day is the day in Italy.
        CamtCase{
            "BookingTimeInItaly",
            camt(stmt(ntry("1.00", "DBIT",
                           "<BookgDt><DtTm>2026-01-05T23:30:00.000Z</DtTm></BookgDt>") +
                      ntry("1.00", "DBIT", "<BookgDt><DtTm>2026-01-05T23:30:00</DtTm></BookgDt>"))),
            {QStringLiteral("1 N: 2026-01-06 |  | -100"),
             QStringLiteral("2 N: 2026-01-05 |  | -100")}},
        CamtCase{"PendingAndInformation",
                 camt(stmt(kCredit +
                           ntry("5.00", "DBIT",
                                booked("2026-01-06", "R2") + "<AddtlNtryInf>POS</AddtlNtryInf>",
                                "<Sts>PDNG</Sts>") +
                           ntry("6.00", "CRDT", booked("2026-01-06", "R3"), "<Sts>INFO</Sts>"))),
                 {QStringLiteral("1 R1: 2026-01-05 |  | 1000"),
                  QStringLiteral("2 R2~ POS | non ancora contabilizzato (PDNG)"),
                  QStringLiteral("3 R3~  | soltanto informativo, non contabilizzato (INFO)")}},
        CamtCase{
            "EntryFaults",
            camt(stmt(ntry("12.00", "DBIT", booked("2026-01-05", "F1"), "<Sts>BOOK</Sts>", "USD") +
                      ntry("1.005", "CRDT", booked("2026-01-05", "F2")) +
                      ntry("-1.00", "CRDT", booked("2026-01-05", "F3")) +
                      ntry("1.00", "CRDT", booked("2026-02-31", "F4")) +
                      ntry("1.00", "CRDT", "<AcctSvcrRef>F5</AcctSvcrRef>") +
                      ntry("1.00", "XXXX", booked("2026-01-05", "F6")) +
                      ntry("1.00", "CRDT", booked("2026-01-05", "F7"), "<Sts>RJCT</Sts>") +
                      ntry("", "CRDT", booked("2026-01-05", "F8")) +
                      ntry("1.00", "CRDT",
                           booked("2026-01-05", "F9") + "<BookgDt><Dt>2026-01-06</Dt></BookgDt>"))),
            {QStringLiteral("1 F1! importo in USD: si importano soltanto movimenti in euro (EUR)"),
             QStringLiteral("2 F2! l'importo «1.005» ha frazioni di centesimo: si importano "
                            "soltanto centesimi interi"),
             QStringLiteral("3 F3! l'importo «-1.00» ha un segno, che qui non si scrive"),
             QStringLiteral("4 F4! la data «2026-02-31» non esiste"),
             QStringLiteral("5 F5! manca la data di contabilizzazione (BookgDt)"),
             QStringLiteral("6 F6! il verso «XXXX» non è né avere (CRDT) né dare (DBIT)"),
             QStringLiteral("7 F7! lo stato «RJCT» non è né contabilizzato (BOOK) né in attesa "
                            "(PDNG)"),
             QStringLiteral("8 F8! manca l'importo (Amt)"),
             QStringLiteral("9 F9! BookgDt indicato due volte")}},
        // A month of daily statements of one account: all taken, the last closing balance kept.
        CamtCase{"DailyStatementsOfOneAccount",
                 camt(stmt(kCredit) + stmt(ntry("2.00", "DBIT", booked("2026-01-06", "R2")),
                                           "<Othr><Id>000004827</Id></Othr>")),
                 {QStringLiteral("1 R1: 2026-01-05 |  | 1000"),
                  QStringLiteral("2 R2: 2026-01-06 |  | -200")}},
        CamtCase{"AnotherAccountLeftAside",
                 camt(stmt(ntry("9.00", "CRDT", booked("2026-01-04", "X")),
                           "<IBAN>IT60X0542811101000000051736</IBAN>") +
                      stmt(kCredit)),
                 {QStringLiteral("2 R1: 2026-01-05 |  | 1000")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The CLBD balance, a debit one negative; of daily statements the latest.
TEST(CamtStatement, ClosingBalanceOfTheLatestStatement)
{
    // Each statement holds a second balance the reader has to pass over: OPBD before the first
    // CLBD, CLAV after the last. Taking simply the last balance of the file would give 10000
    // instead of -725. The second statement has no entries at all and still supplies the closing
    // balance.
    const auto result = read(camt(stmt(kCredit, "<IBAN>IT60X0542811101000000004827</IBAN>",
                                       balance("OPBD", "5.00", "CRDT", "2026-01-04") +
                                           balance("CLBD", "15.00", "CRDT", "2026-01-05")) +
                                  stmt("", "<IBAN>IT60X0542811101000000004827</IBAN>",
                                       balance("CLBD", "7.25", "DBIT", "2026-01-06") +
                                           balance("CLAV", "100.00", "CRDT", "2026-01-06"))));
    ASSERT_TRUE(result.ok()) << result.error().userMessage.toStdString();
    ASSERT_TRUE(result.value().closingBalance.has_value());
    EXPECT_EQ(result.value().closingBalance->date, QDate(2026, 1, 6));
    EXPECT_EQ(result.value().closingBalance->cents, -725);
}

// The message is a fragment of what the user reads, looked for with contains, so the wording
// around it may change without touching the case.
struct RefusedCamt {
    const char* name;
    QByteArray bytes;
    QString message;
};

class CamtRefused : public ::testing::TestWithParam<RefusedCamt>
{
};

TEST_P(CamtRefused, SaysWhy)
{
    const auto result = read(GetParam().bytes);
    // The text after the assertion is evaluated only when it fails, which is when the result is ok
    // and has a value to show.
    ASSERT_FALSE(result.ok()) << shown(result.value()).join(u'\n').toStdString();
    EXPECT_TRUE(result.error().userMessage.contains(GetParam().message))
        << result.error().userMessage.toStdString();
}

// The entities b, c and d each repeat the one before ten times, so a is 10 characters, b 100, c
// 1,000 and d 10,000, while e names a file outside the document. The account is the one asked for,
// so the refusal cannot come from there: the expected message speaks of the DTD declaration, not
// of what the entities hold.
const QByteArray kLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">"
    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
    "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
    "<Stmt><Acct><Id><IBAN>4827</IBAN></Id></Acct><Ntry><AddtlNtryInf>&d;&e;</AddtlNtryInf>"
    "</Ntry></Stmt></BkToCstmrStmt></Document>";

// AccountReport and NotAStatement tell two checks apart: the first has another namespace, the
// second the right namespace over the wrong content. In TwoAccountsBothEndingSo both numbers end
// with 4827, so picking one would be a guess. AccountInDollars changes the account's Ccy alone,
// the entry staying in EUR. The 200 bytes kept by CutShort end inside the statement's first tags,
// before any entry.
INSTANTIATE_TEST_SUITE_P(
    Files, CamtRefused,
    ::testing::Values(
        RefusedCamt{"NoneOfTwoAccounts",
                    camt(stmt(kCredit, "<IBAN>IT60X0542811101000000051736</IBAN>") +
                         stmt(kCredit, "<Othr><Id>777</Id></Othr>")),
                    QStringLiteral("Il file contiene gli estratti dei conti "
                                   "IT60X0542811101000000051736, 777, nessuno del conto 4827")},
        RefusedCamt{"TwoAccountsBothEndingSo",
                    camt(stmt(kCredit) + stmt(kCredit, "<IBAN>IT60X0542811101000000014827</IBAN>")),
                    QStringLiteral("conti diversi il cui numero finisce con 4827 "
                                   "(IT60X0542811101000000004827, IT60X0542811101000000014827)")},
        RefusedCamt{"AccountInDollars",
                    camt(stmt(kCredit).replace("<Ccy>EUR</Ccy>", "<Ccy>USD</Ccy>")),
                    QStringLiteral("Il file ha movimenti in USD")},
        RefusedCamt{"AccountReport",
                    "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.052.001.02\">"
                    "<BkToCstmrAcctRpt/></Document>",
                    QStringLiteral("non è un estratto conto CAMT.053 leggibile")},
        RefusedCamt{"NotAStatement",
                    "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                    "<BkToCstmrAcctRpt/></Document>",
                    QStringLiteral("il documento contiene «BkToCstmrAcctRpt», non un estratto "
                                   "conto (BkToCstmrStmt)")},
        RefusedCamt{"EntitiesOfItsOwn", kLaughs, QStringLiteral("contiene una dichiarazione DTD")},
        RefusedCamt{"CutShort", camt(stmt(kCredit)).left(200), QStringLiteral("non è XML valido")},
        RefusedCamt{"NoStatement", camt(""), QStringLiteral("non contiene estratti (Stmt)")},
        RefusedCamt{"Empty", QByteArray(), QStringLiteral("Il file è vuoto.")}),
    [](const auto& info) { return std::string(info.param.name); });

// Deep nesting is refused and a month of a hundred thousand entries read, each in one pass. The
// timer only stops a run gone wrong from hanging the suite.
TEST(CamtStatement, LargeAndHostileFilesEnd)
{
    QElapsedTimer timer;
    timer.start();
    // Two hundred thousand Ntry elements opened one inside the other and left unclosed. The test
    // asks only for a refusal, whichever reason is given.
    const QByteArray deep = camt(stmt(QByteArray("<Ntry>").repeated(200'000)));
    EXPECT_FALSE(read(deep).ok());
    // The hundred thousand entries are equal down to the reference R1, and all have to come out:
    // the reader drops no repeats, since planImport is what compares movements with the ledgers.
    const auto many = read(camt(stmt(kCredit.repeated(100'000))));
    ASSERT_TRUE(many.ok());
    EXPECT_EQ(many.value().movements.size(), 100'000);
    EXPECT_LT(timer.elapsed(), 120'000);
}

} // namespace
