// Statements another program wrote (tests/statements/fixtures/README.md says how), read whole:
// LibreOffice's quoting, its number and date forms, its encodings.
#include "statementfiles.h"

#include <gtest/gtest.h>

namespace
{

// The macro must expand to a string literal, because it is joined to the slash at compile time;
// names are given relative to that folder.
QString fixture(const char* name)
{
    return QStringLiteral(STATEMENT_FIXTURES "/") + QString::fromLatin1(name);
}

TEST(LibreOfficeFiles, DareAvereUnderTitleRowsMonthFirst)
{
    auto read = statements::readStatementFile(fixture("libreoffice_dare_avere.csv"), {});
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    const statements::StatementRead& r = read.value();
    EXPECT_TRUE(r.problems.isEmpty()) << statementfiles::shownProblems(r);
    // Amounts are signed cents, so 1850.00 coming in is 185000 and 1.50 going out is -150. The
    // semicolon in the second description must stay text and not split the field.
    statementfiles::expectMovements(
        r, {{QDate(2026, 12, 15), -124530, "PAGAMENTO POS ESSELUNGA MILANO"},
            {QDate(2026, 12, 18), 185000, "BONIFICO DA ROSSI; RIF. 123"},
            {QDate(2026, 12, 20), -150, "COMMISSIONI"}});
    EXPECT_TRUE(r.marksDebitCredit);
    // Stops the test when no balance was found, since the next line dereferences the optional.
    ASSERT_TRUE(r.closingBalance.has_value());
    EXPECT_EQ(r.closingBalance->cents, 201530);
    EXPECT_TRUE(
        r.notes.contains(QStringLiteral("conto indicato nel file: IT60X0542811101000000123456")));
    // A date such as 12/15/2026 can only be month first, as no month is 15.
    EXPECT_TRUE(
        r.notes.contains(QStringLiteral("date scritte mese prima del giorno (mm/gg/aaaa)")));
}

TEST(LibreOfficeFiles, Windows1252CommaSeparated)
{
    auto read = statements::readStatementFile(fixture("libreoffice_windows1252.csv"), {});
    ASSERT_TRUE(read.ok()) << read.error().userMessage.toStdString();
    const statements::StatementRead& r = read.value();
    EXPECT_TRUE(r.problems.isEmpty()) << statementfiles::shownProblems(r);
    // È is the byte 0xC8 in Windows-1252, which followed by a space is not valid UTF-8.
    statementfiles::expectMovements(
        r, {{QDate(2026, 12, 10), -320, QStringLiteral("PAGAMENTO POS - CAFFÈ DELL'ÒPERA")},
            {QDate(2026, 12, 9), 210000, "ACCREDITO - STIPENDIO, DICEMBRE"},
            {QDate(2026, 12, 8), -25000, "PRELIEVO"}});
    // Having amounts of both signs must not by itself set this flag.
    EXPECT_FALSE(r.marksDebitCredit);
    EXPECT_TRUE(r.notes.contains(QStringLiteral("testo letto come Windows-1252")));
}

} // namespace
