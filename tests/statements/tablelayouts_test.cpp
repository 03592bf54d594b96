// Statements as Italian banks write them, each a small file made here and read as the import reads
// it: where the table starts, what each column holds, how amounts, dates and encodings are
// written. Every movement is checked whole: its date, its cents as the bank signs them, its text
// and the ledger the file names.
#include "statementfiles.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

using statementfiles::Expected;

// Takes year, month, day, the reverse of the order in most of the files below. A day that does not
// exist gives an invalid QDate, which equals the default one, so a slip in a closing date would
// pass for "no date".
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Copies the bytes up to the first zero byte, with no conversion and no byte order mark; a row
// that wants a mark writes it out. UTF-16 text holds zero bytes and needs its own helper.
QByteArray utf8(const char* text)
{
    return QByteArray(text);
}

// The counts, the flag and the closing balance are checked in each row, so a default states that
// the file has none. Only a null note means "not checked". The rows fill the fields by position,
// so a new one goes at the end.
struct Layout {
    const char* name;
    QByteArray file;
    // Cents are negative for money out, however the file writes it: 12,40 under Addebiti is -1240,
    // and 700,00 in the ledger prelievi is -70000, while -5,00 there turns into 500.
    std::vector<Expected> movements = {};
    // Rows whose status says the movement is not booked yet, such as "Non contabilizzato" or
    // "Autorizzato". They are neither movements nor problems.
    int leftOut = 0;
    // Lines of the table that give a balance or a total. The newest-first file has three: final
    // balance, opening balance and "Totale movimenti". A balance in the title rows is not counted
    // here.
    int balanceLines = 0;
    // In cents; empty requires that the read finds no closing balance, so a Saldo column beside
    // the movements must not produce one.
    std::optional<std::int64_t> closing = std::nullopt;
    // True where the file itself tells money in from money out, by two amount columns or a ledger
    // column. A single signed amount leaves it false.
    bool marksDebitCredit = false;
    const char* note = nullptr; // a note the read must hold
    QDate closingDate = {};     // the closing balance's date, where the file gives one
};

// GoogleTest builds a new fixture for each row, so no two rows share a folder.
class TableLayouts : public ::testing::TestWithParam<Layout>
{
protected:
    statementfiles::StatementFolder folder;
};

TEST_P(TableLayouts, EveryMovementReadWhole)
{
    const Layout& layout = GetParam();
    // Only the bytes are passed: encoding, separator, decimal mark and date order are not given,
    // and a row that passes shows they were worked out without help.
    auto read = folder.read(layout.file);
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    const statements::StatementRead& r = read.value();
    // Rows left out and lines of plain text must not appear as problems: the first are counted in
    // leftOut, the second are told in a note.
    EXPECT_TRUE(r.problems.isEmpty()) << statementfiles::shownProblems(r);
    statementfiles::expectMovements(r, layout.movements);
    EXPECT_EQ(r.leftOut.size(), layout.leftOut);
    EXPECT_EQ(r.balanceLines, layout.balanceLines);
    EXPECT_EQ(r.marksDebitCredit, layout.marksDebitCredit);
    // Must stop the test on a mismatch, because the block below dereferences the balance whenever
    // the row expects one.
    ASSERT_EQ(r.closingBalance.has_value(), layout.closing.has_value());
    if (layout.closing) {
        EXPECT_EQ(r.closingBalance->cents, *layout.closing);
        // A default date requires that the balance has none: "Saldo contabile: 1.234,56" above the
        // table carries no date, while "Saldo finale al 05/12/2026" gives its own.
        EXPECT_EQ(r.closingBalance->date, layout.closingDate);
    }
    if (layout.note) {
        // The note must match a whole entry of the list, not a part of one. Other notes do not
        // fail the test.
        EXPECT_TRUE(r.notes.contains(QString::fromUtf8(layout.note)))
            << r.notes.join(u'|').toStdString();
    }
    // Holds for tab-separated and UTF-16 files too.
    EXPECT_EQ(r.format, QStringLiteral("CSV"));
}

// Some choices the rows fix. The booking date wins over the value date (03/12, not 01/12), but an
// operation date wins over both, and where it is blank the booking date stands in:
// ";04/12/2026;BONIFICO" is dated 4 December. "Valuta" is a currency or a value date according to
// what its cells hold. A 0 in the unused amount column counts as blank, so "0;45,00" is -4500. Two
// text columns are joined with " - ", and a blank one leaves no dash.
const Layout kLayouts[] = {
    {"TitleRowsAboveTheTable",
     utf8("Estratto conto\nIntestatario;MARIO ROSSI\nPeriodo;01/12/2026 - 31/12/2026\n\n"
          "Data;Descrizione;Importo\n02/12/2026;PAGAMENTO POS ESSELUNGA;-45,30\n"
          "05/12/2026;BONIFICO STIPENDIO;1.850,00\n"),
     {{d(2026, 12, 2), -4530, "PAGAMENTO POS ESSELUNGA"},
      {d(2026, 12, 5), 185000, "BONIFICO STIPENDIO"}}},
    {"SearchResultsWithEmptyFirstColumnStatusCategoryAndValutaAsCurrency",
     utf8("Risultati ricerca\n;\n"
          ";Data;Operazione;Dettagli;Conto o carta;Contabilizzazione;Categoria;Valuta;Importo\n"
          ";10/12/2026;Pagamento Pos;ESSELUNGA MILANO;Conto 1000/123;Contabilizzato;Alimentari;"
          "EUR;-23,50\n"
          ";09/12/2026;Bonifico;DA ROSSI;Conto 1000/123;Non contabilizzato;;EUR;100,00\n"
          ";08/12/2026;Stipendio;ACME SPA;Conto 1000/123;Contabilizzato;Reddito;EUR;1.200,00\n"),
     {{d(2026, 12, 10), -2350, "Pagamento Pos - ESSELUNGA MILANO"},
      {d(2026, 12, 8), 120000, "Stipendio - ACME SPA"}},
     1},
    {"DareAvereWithBookingAndValueDates",
     utf8("Data contabile;Data valuta;Descrizione;Dare;Avere\n"
          "03/12/2026;01/12/2026;PRELIEVO BANCOMAT;-100,00;\n"
          "04/12/2026;05/12/2026;ACCREDITO;;250,00\n"),
     {{d(2026, 12, 3), -10000, "PRELIEVO BANCOMAT"}, {d(2026, 12, 4), 25000, "ACCREDITO"}},
     0,
     0,
     std::nullopt,
     true},
    {"AddebitiAccreditiOperationDateBeforeBookingDateCausaleAndDescrizione",
     utf8("Data operazione;Data contabile;Causale;Descrizione;Addebiti;Accrediti\n"
          "01/12/2026;03/12/2026;PAGAMENTO POS;ESSELUNGA MILANO;12,40;\n"
          ";04/12/2026;BONIFICO;;;80,00\n"
          "02/12/2026;05/12/2026;;CANONE MENSILE;1,50;\n"),
     {{d(2026, 12, 1), -1240, "PAGAMENTO POS - ESSELUNGA MILANO"},
      {d(2026, 12, 4), 8000, "BONIFICO"},
      {d(2026, 12, 2), -150, "CANONE MENSILE"}},
     0,
     0,
     std::nullopt,
     true},
    {"EntrateUsciteWithZeroInTheUnusedColumn",
     utf8("Data;Entrate;Uscite;Descrizione;Descrizione_Completa\n"
          "06/12/2026;0;45,00;Pagamento Visa;Pagamento Visa presso BAR CENTRALE\n"
          "07/12/2026;300,00;;Bonifico;\n"),
     {{d(2026, 12, 6), -4500, "Pagamento Visa - Pagamento Visa presso BAR CENTRALE"},
      {d(2026, 12, 7), 30000, "Bonifico"}},
     0,
     0,
     std::nullopt,
     true},
    {"Windows1252WithEuroSign",
     statementfiles::windows1252(
         QStringLiteral("Data;Descrizione;Importo\n02/12/2026;CAFFÈ DEL CORSO;€ -1,50\n")),
     {{d(2026, 12, 2), -150, QStringLiteral("CAFFÈ DEL CORSO")}},
     0,
     0,
     std::nullopt,
     false,
     "testo letto come Windows-1252"},
    {"Utf16WithByteOrderMarkAndTabs",
     statementfiles::utf16WithMark(
         QStringLiteral("Data\tDescrizione\tImporto\r\n02/12/2026\tPERCHÉ NO\t-3,00\r\n")),
     {{d(2026, 12, 2), -300, QStringLiteral("PERCHÉ NO")}},
     0,
     0,
     std::nullopt,
     false,
     "testo letto come UTF-16"},
    {"Utf8ByteOrderMark",
     utf8("\xEF\xBB\xBF"
          "Data;Descrizione;Importo\n02/12/2026;CITT\xC3\x80;7,00\n"),
     {{d(2026, 12, 2), 700, QStringLiteral("CITTÀ")}}},
    {"EuroBesideTheAmountAndTrailingMinus",
     utf8("Data;Descrizione;Importo\n01/12/2026;A;\xE2\x82\xAC 1.234,56\n"
          "02/12/2026;B;1.234,56 EUR\n03/12/2026;C;45,30-\n04/12/2026;D;+12,00\n"
          "05/12/2026;E;-1.234,56\n"),
     {{d(2026, 12, 1), 123456, "A"},
      {d(2026, 12, 2), 123456, "B"},
      {d(2026, 12, 3), -4530, "C"},
      {d(2026, 12, 4), 1200, "D"},
      {d(2026, 12, 5), -123456, "E"}}},
    {"TwoDigitYearsAndOtherDateForms",
     utf8("Data;Descrizione;Importo\n02/12/26;A;1,00\n03.12.2026;B;2,00\n04-12-2026;C;3,00\n"
          "2026-12-05;D;4,00\n"),
     {{d(2026, 12, 2), 100, "A"},
      {d(2026, 12, 3), 200, "B"},
      {d(2026, 12, 4), 300, "C"},
      {d(2026, 12, 5), 400, "D"}}},
    {"OpeningAndClosingBalanceLinesNewestFirst",
     utf8("Data;Descrizione;Importo\n;Saldo finale al 05/12/2026;2.345,67\n05/12/2026;B;-10,00\n"
          "04/12/2026;A;20,00\n;  SALDO INIZIALE al 01/12/2026;2.335,67\n"
          ";Totale movimenti;10,00\n"),
     {{d(2026, 12, 5), -1000, "B"}, {d(2026, 12, 4), 2000, "A"}},
     0,
     3,
     234567,
     false,
     nullptr,
     d(2026, 12, 5)},
    {"StatusBookedAndPending",
     utf8("Data;Descrizione;Importo;Stato\n01/12/2026;A;-1,00;Contabilizzato\n"
          "02/12/2026;B;-2,00;Autorizzato\n03/12/2026;C;-3,00;in lavorazione\n"
          "04/12/2026;D;-4,00;Eseguito\n"),
     {{d(2026, 12, 1), -100, "A"}, {d(2026, 12, 4), -400, "D"}},
     2},
    {"ValutaHoldingDatesIsTheValueDate",
     utf8("Data;Valuta;Descrizione;Importo\n02/12/2026;30/11/2026;COMMISSIONI;-2,00\n"),
     {{d(2026, 12, 2), -200, "COMMISSIONI"}}},
    {"CommaSeparatedWithPointDecimalsAndQuotes",
     utf8("Date,Description,Amount\n2026-12-02,\"Bar, \"\"Sport\"\"\",-1234.50\n"
          "2026-12-03,\"Due\nrighe\",12.5\n"),
     {{d(2026, 12, 2), -123450, "Bar, \"Sport\""}, {d(2026, 12, 3), 1250, "Due\nrighe"}}},
    {"TabSeparatedDotDates",
     utf8("Data\tCausale\tImporto\n02.12.2026\tRICARICA\t-25,00\n"),
     {{d(2026, 12, 2), -2500, "RICARICA"}}},
    {"TheProgramsOwnExportWithItsLedgerColumn",
     utf8("data;descrizione;importo;registro\r\n01/12/2026;STIPENDIO;1850,00;versamenti\r\n"
          "02/12/2026;AFFITTO;700,00;prelievi\r\n03/12/2026;STORNO;-5,00;prelievi\r\n"
          "04/12/2026;'=PARI;1,00;versamenti\r\n"),
     {{d(2026, 12, 1), 185000, "STIPENDIO", 'v'},
      {d(2026, 12, 2), -70000, "AFFITTO", 'p'},
      {d(2026, 12, 3), 500, "STORNO", 'p'},
      {d(2026, 12, 4), 100, "=PARI", 'v'}},
     0,
     0,
     std::nullopt,
     true},
    {"ClosingBalanceAndAccountNumberInTheTitleRows",
     utf8("Conto corrente: 000004827\nSaldo contabile: 1.234,56\n\n"
          "Data;Descrizione;Importo\n02/12/2026;A;1,00\n"),
     {{d(2026, 12, 2), 100, "A"}},
     0,
     0,
     123456,
     false,
     "conto indicato nel file: 000004827"},
    {"UppercaseAccentedAndDottedHeaderNames",
     utf8("DATA CONT.;DESCRIZIONE OPERAZIONI;IMPORTO (\xE2\x82\xAC);SALDO\n"
          "02/12/2026;A;-1,00;99,00\n"),
     {{d(2026, 12, 2), -100, "A"}}},
    {"HeaderRepeatedAtTheTopOfEachPage",
     utf8("Data;Descrizione;Importo\n02/12/2026;A;1,00\nPagina 2\nData;Descrizione;Importo\n"
          "03/12/2026;B;2,00\n"),
     {{d(2026, 12, 2), 100, "A"}, {d(2026, 12, 3), 200, "B"}},
     0,
     0,
     std::nullopt,
     false,
     "righe di solo testo, senza data né importo, saltate: 1"},
    {"FooterTextBelowTheTableIsNoMovement",
     utf8("Data;Descrizione;Importo\n02/12/2026;A;1,00\n\nElenco aggiornato al 04/12/2026\n"),
     {{d(2026, 12, 2), 100, "A"}},
     0,
     0,
     std::nullopt,
     false,
     "righe di solo testo, senza data né importo, saltate: 1"},
};

// The row's name ends the test's name, so it must be unique and hold only ASCII letters, digits
// and underscores, even where the file is about accents.
INSTANTIATE_TEST_SUITE_P(Banks, TableLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
