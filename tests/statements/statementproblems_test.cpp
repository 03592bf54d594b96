// What a statement must never become: a row written with a wrong value. Each fault a bank's file
// showed is a row here: the line is refused by its number with the reason, or skipped as the
// balance line it is, never a movement. Then the header names the tables use, each to its role,
// the messages where a role cannot be told, and the roles the user chooses.
#include "statementfiles.h"
#include "statements/tablelayout.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using statementfiles::Expected;
using statements::ColumnRole;

// Feeds small delimited tables to the statement reader and checks what becomes of each line: a
// movement, a problem with its line number, or a counted balance line. A bad row leaves the read
// successful with a problem listed, whereas a column role that is missing or contradictory makes
// the whole read fail with a message. The roles come from the header names or, when ReadOptions
// carries them, from the user, and the later tests cover both ways. Text goes through
// StatementFolder::read with no format chosen, so each table must first be recognised as CSV.
struct Fault {
    const char* name;
    const char* file;
    std::int64_t line;  // the line refused, 0 where none is
    const char* reason; // a part of its reason
    int movements;      // the movements read beside it
    int balanceLines = 0;
};

class WrongData : public ::testing::TestWithParam<Fault>
{
protected:
    statementfiles::StatementFolder folder;
};

TEST_P(WrongData, RefusedByItsLineNeverAMovement)
{
    const Fault& fault = GetParam();
    auto read = folder.read(QByteArray(fault.file));
    // Holds for the faulty files too: a refused line is reported inside the result and does not
    // fail the read.
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    const statements::StatementRead& r = read.value();
    // The count shows both that the faulty line gave no movement and that the good lines beside it
    // were not lost.
    EXPECT_EQ(r.movements.size(), fault.movements);
    EXPECT_EQ(r.balanceLines, fault.balanceLines);
    if (fault.line == 0) {
        EXPECT_TRUE(r.problems.isEmpty()) << statementfiles::shownProblems(r);
        return;
    }
    // Exactly one problem: a fault must not be reported twice or spill over to the lines after it.
    ASSERT_EQ(r.problems.size(), 1) << statementfiles::shownProblems(r);
    EXPECT_EQ(r.problems[0].place.line, fault.line);
    // The expected text is UTF-8, with accents and «», so it has to be decoded before it is
    // compared.
    EXPECT_TRUE(r.problems[0].reason.contains(QString::fromUtf8(fault.reason)))
        << r.problems[0].reason.toStdString();
}

const Fault kFaults[] = {
    {"ClosingLineWithoutDateIsNoDeposit",
     "Data;Descrizione;Importo\n01/12/2026;A;1,00\n;Saldo finale;2345,67\n", 0, "", 1, 1},
    {"EmptyDate", "Data;Descrizione;Importo\n01/12/2026;A;1,00\n;B;2,00\n", 3, "manca la data", 1},
    {"EmptyAmount", "Data;Descrizione;Importo\n01/12/2026;A;\n", 2, "manca l'importo", 0},
    {"CommaWithoutDecimals", "Data;Descrizione;Importo\n01/12/2026;A;1,\n", 2,
     "nessuna cifra dopo il separatore decimale", 0},
    {"DateThatDoesNotExist", "Data;Descrizione;Importo\n31/02/2026;A;1,00\n", 2, "31/02/2026", 0},
    {"ThreeDecimals", "Data;Descrizione;Importo\n01/12/2026;A;1,005\n", 2, "più di due decimali",
     0},
    {"AmountOfTenThousandBillion", "Data;Descrizione;Importo\n01/12/2026;A;10000000000000\n", 2,
     "troppo grande", 0},
    {"TextAsAmount", "Data;Descrizione;Importo\n01/12/2026;A;abc\n", 2, "non è un numero", 0},
    {"DollarAmount", "Data;Descrizione;Importo\n01/12/2026;A;$120\n", 2, "non è un numero", 0},
    {"ForeignCurrency", "Data;Descrizione;Importo;Divisa\n01/12/2026;A;1,00;USD\n", 2,
     "valuta «USD» diversa dall'euro", 0},
    {"UnknownStatus", "Data;Descrizione;Importo;Stato\n01/12/2026;A;1,00;Stornato\n", 2,
     "stato «Stornato» sconosciuto", 0},
    {"StatusAsPartOfALongerWord",
     "Data;Descrizione;Importo;Stato\n01/12/2026;A;1,00;Contabilizzato parzialmente\n", 2,
     "sconosciuto", 0},
    {"DebitAndCreditBothFilled", "Data;Descrizione;Dare;Avere\n01/12/2026;A;1,00;2,00\n", 2,
     "dare e avere indicati entrambi", 0},
    {"DebitAndCreditBothEmpty", "Data;Descrizione;Dare;Avere\n01/12/2026;A;;\n", 2,
     "né dare né avere", 0},
    {"UnknownLedger", "data;descrizione;importo;registro\n01/12/2026;A;1,00;cassa\n", 2,
     "registro «cassa» sconosciuto", 0},
    {"QuoteNeverClosed", "Data;Descrizione;Importo\n01/12/2026;A;1,00\n02/12/2026;\"B;2,00\n", 3,
     "virgolette aperte alla riga 3", 1},
    {"TextAfterClosingQuote",
     "Data;Descrizione;Importo\n01/12/2026;\"A\"B;1,00\n02/12/2026;C;2,00\n", 2,
     "dopo le virgolette", 1},
    {"TotalLineWhateverItHolds", "Data;Descrizione;Importo\n01/12/2026;Totale;abc\n", 0, "", 0, 1},
    {"ShopWhoseNameBeginsLikeTotal", "Data;Descrizione;Importo\n01/12/2026;TOTALERG 123;-40,00\n",
     0, "", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Faults, WrongData, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The program's own export of both ledgers: the ledger column decides, read once the header is.
TEST(WrongDataExport, LedgerColumnDecidesEveryRow)
{
    statementfiles::StatementFolder folder;
    auto read = folder.read("data;descrizione;importo;registro\r\n"
                            "01/12/2026;STIPENDIO;1850,00;versamenti\r\n"
                            "02/12/2026;AFFITTO;700,00;prelievi\r\n"
                            "03/12/2026;RIMBORSO;-5,00;versamenti\r\n");
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.value().marksDebitCredit);
    // The ledger sets the direction: 700,00 under prelievi becomes -70000 cents though the file
    // gives it no sign. The sign does not set the ledger: -5,00 under versamenti is -500 cents and
    // stays marked 'v' instead of moving to the withdrawals.
    statementfiles::expectMovements(read.value(), {{QDate(2026, 12, 1), 185000, "STIPENDIO", 'v'},
                                                   {QDate(2026, 12, 2), -70000, "AFFITTO", 'p'},
                                                   {QDate(2026, 12, 3), -500, "RIMBORSO", 'v'}});
}

struct HeaderName {
    const char* name;
    ColumnRole role;
};

class HeaderNames : public ::testing::TestWithParam<HeaderName>
{
};

TEST_P(HeaderNames, GiveTheirRole)
{
    const auto role = statements::roleOfHeaderName(QString::fromUtf8(GetParam().name));
    // Stops the test before the dereference below, which is undefined on an empty optional.
    ASSERT_TRUE(role.has_value()) << GetParam().name;
    EXPECT_EQ(*role, GetParam().role) << GetParam().name;
}

// Letter case, underscores, doubled spaces, a closing dot and a unit in brackets do not hinder the
// match. The three kinds of date keep separate roles, so a table with several date columns can be
// told apart. Valuta is the value date here and not the currency, which is Divisa.
const HeaderName kHeaderNames[] = {
    {"Data", ColumnRole::Date},
    {"DATA OPERAZIONE", ColumnRole::Date},
    {"Date", ColumnRole::Date},
    {"Data contabile", ColumnRole::BookingDate},
    {"Data cont.", ColumnRole::BookingDate},
    {"data_registrazione", ColumnRole::BookingDate},
    {"Valuta", ColumnRole::ValueDate},
    {"Data valuta", ColumnRole::ValueDate},
    {"Data val.", ColumnRole::ValueDate},
    {"Descrizione", ColumnRole::Description},
    {"Descrizione operazione", ColumnRole::Description},
    {"Descrizione  Operazioni", ColumnRole::Description},
    {"Descrizione_Completa", ColumnRole::Description},
    {"Causale", ColumnRole::Description},
    {"Causale / Descrizione", ColumnRole::Description},
    {"Dettagli", ColumnRole::Description},
    {"Operazione", ColumnRole::Description},
    {"Tipologia", ColumnRole::Description},
    {"Movimento", ColumnRole::Description},
    {"Parola chiave", ColumnRole::Description},
    {"Beneficiario", ColumnRole::Description},
    {"Note", ColumnRole::Description},
    {"Osservazioni", ColumnRole::Description},
    {"Importo", ColumnRole::Amount},
    {"Importo (EUR)", ColumnRole::Amount},
    {"Importo (€)", ColumnRole::Amount},
    {"Ammontare", ColumnRole::Amount},
    {"Amount", ColumnRole::Amount},
    {"Dare", ColumnRole::Debit},
    {"Addebiti", ColumnRole::Debit},
    {"Uscite", ColumnRole::Debit},
    {"Addebito", ColumnRole::Debit},
    {"Avere", ColumnRole::Credit},
    {"Accrediti", ColumnRole::Credit},
    {"Entrate", ColumnRole::Credit},
    {"Accredito", ColumnRole::Credit},
    {"Stato", ColumnRole::Status},
    {"Stato operazione", ColumnRole::Status},
    {"Contabilizzazione", ColumnRole::Status},
    {"Divisa", ColumnRole::Currency},
    {"Registro", ColumnRole::LedgerName},
    {"Saldo", ColumnRole::Balance},
    {"Disponibile", ColumnRole::Balance},
    {"Categoria", ColumnRole::Category},
    {"Completed Date", ColumnRole::BookingDate},
    {"Amount (EUR)", ColumnRole::Amount},
    {"Payee", ColumnRole::Description},
    {"State", ColumnRole::Status},
    {"Balance", ColumnRole::Balance},
};

INSTANTIATE_TEST_SUITE_P(ItalianAndEnglish, HeaderNames, ::testing::ValuesIn(kHeaderNames),
                         [](const auto& info) {
                             std::string name;
                             // Test names take only letters, digits and underscores, so each other
                             // byte becomes an underscore. The cast is needed because the bytes of
                             // € are negative where char is signed, and std::isalnum is undefined
                             // for such values.
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             // The index keeps the names unique even if two headers differ only in
                             // replaced characters: «Data val.», at index 8, becomes Data_val__8.
                             return name + "_" + std::to_string(info.index);
                         });

TEST(ColumnRoleNames, EveryRoleNamedAndBack)
{
    // Walks the enum by its numbers, so it relies on Ignored being the first role, Category the
    // last, and no gaps between them. A role added outside that range would not be visited.
    for (int r = int(ColumnRole::Ignored); r <= int(ColumnRole::Category); ++r) {
        const auto role = ColumnRole(r);
        const QString name = statements::roleName(role);
        ASSERT_FALSE(name.isEmpty()) << r;
        EXPECT_EQ(statements::roleNamed(name), role) << name.toStdString();
        EXPECT_EQ(statements::roleNamed(name.toUpper()), role) << name.toStdString();
    }
    // A near miss, the plural of a word for the amount, must give nothing rather than the closest
    // role.
    EXPECT_FALSE(statements::roleNamed(QStringLiteral("importi")).has_value());
}

struct LayoutError {
    const char* name;
    const char* file;
    const char* message;
};

class LayoutErrors : public ::testing::TestWithParam<LayoutError>
{
protected:
    statementfiles::StatementFolder folder;
};

TEST_P(LayoutErrors, ShowTheHeaderAndNameTheMissingRole)
{
    auto read = folder.read(QByteArray(GetParam().file));
    ASSERT_FALSE(read.ok());
    // Compared whole and not by a part, because the user needs all of it: the role at fault, the
    // header as it was found and the option that settles the matter.
    EXPECT_EQ(read.error().userMessage, QString::fromUtf8(GetParam().message));
}

// In the first row Saldo is present but must not stand in for the amount. In the third the amount
// and the credit agree, 1,00 in both, and the table is still refused, since the clash is judged by
// the columns and not by their values. With no header recognised, the message quotes the first
// line of the file instead.
const LayoutError kLayoutErrors[] = {
    {"NoAmount", "Data;Descrizione;Saldo\n01/12/2026;A;1,00\n",
     "manca la colonna dell'importo (o le colonne dare e avere): intestazione trovata "
     "«Data;Descrizione;Saldo»; indicare le colonne con --colonne"},
    {"NoDate", "Descrizione;Importo;Saldo\nA;1,00;2,00\n",
     "manca la colonna della data: intestazione trovata «Descrizione;Importo;Saldo»; indicare le "
     "colonne con --colonne"},
    {"AmountBesideDebitAndCredit", "Data;Importo;Dare;Avere\n01/12/2026;1,00;;1,00\n",
     "l'importo e le colonne dare e avere sono indicati insieme: intestazione trovata "
     "«Data;Importo;Dare;Avere»; indicare le colonne con --colonne"},
    {"NoHeaderAtAll", "Movimenti\nuno;due;tre\n",
     "nessuna intestazione riconosciuta (servono le colonne della data e dell'importo, o di dare "
     "e avere): prima riga «Movimenti»; indicare le colonne con --colonne"},
};

INSTANTIATE_TEST_SUITE_P(Headers, LayoutErrors, ::testing::ValuesIn(kLayoutErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The roles the user chose replace those the header gives, and read a table whose header names
// nothing the readers know, its title rows above it passed over.
TEST(ChosenRoles, ReplaceTheRecognisedOnes)
{
    statementfiles::StatementFolder folder;
    statements::ReadOptions options;
    // Roles go by position, the first to the first column. Rif is marked as ignored, so its 77 and
    // 78 reach neither the text nor the amount.
    options.roles =
        statements::ColumnRoles{ColumnRole::Date, ColumnRole::Ignored, ColumnRole::Description,
                                ColumnRole::Debit, ColumnRole::Credit};
    auto read = folder.read("Banca Esempio\nGiorno;Rif;Testo;Meno;Piu\n"
                            "01/12/2026;77;BAR;2,50;\n02/12/2026;78;BONIFICO;;10,00\n",
                            options);
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    // Meno holds 2,50 without a sign, and the debit role makes it -250 cents; Piu holds 10,00,
    // which the credit role leaves at 1000. Neither the title nor the header line becomes a
    // movement.
    statementfiles::expectMovements(
        read.value(), {{QDate(2026, 12, 1), -250, "BAR"}, {QDate(2026, 12, 2), 1000, "BONIFICO"}});

    // Over a header the readers know, too: here the saldo is taken as the amount.
    options.roles = statements::ColumnRoles{ColumnRole::Date, ColumnRole::Description,
                                            ColumnRole::Ignored, ColumnRole::Amount};
    read = folder.read("Data;Descrizione;Importo;Saldo\n01/12/2026;A;1,00;9,00\n", options);
    ASSERT_TRUE(read.ok());
    // 900 cents come from the 9,00 of the last column; 100 would mean that the header had still
    // won.
    statementfiles::expectMovements(read.value(), {{QDate(2026, 12, 1), 900, "A"}});

    // The header does hold Data, yet it does not fill the gap: once roles are chosen, a date must
    // be among them. The message speaks of the chosen columns and quotes no header.
    options.roles = statements::ColumnRoles{ColumnRole::Description, ColumnRole::Amount};
    read = folder.read("Data;Descrizione;Importo\n01/12/2026;A;1,00\n", options);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().userMessage,
              QStringLiteral("manca la colonna della data fra le colonne indicate"));
}

} // namespace
