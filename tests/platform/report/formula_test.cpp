/*
 * Checks the print selection formulas from compilation to result: a text is compiled against a
 * table name and its field list, then either evaluated on records, refused with a message, or put
 * into words. Two tables of cases drive parameterised tests, one for formulas that must compile
 * and one for those that must not, and a plain loop covers the descriptions. The three tests share
 * the field list and the table name "versamenti". Each checks ok() before it reads the value or
 * the error, since only one of the two is expected to be there.
 */
#include "platform/report/formula.h"
#include "support/formularecords.h"

#include <QDate>
#include <gtest/gtest.h>

using platform::Field;
using platform::FieldKind;
using platform::Formula;

namespace
{

using testsupport::emptyRecord;
using testsupport::fullRecord;
// A reference, so the list itself stays in the support header. Its order matters to the
// description test: the date must be at index 0 and the amount at index 2.
const QVector<Field>& kDeposits = testsupport::kDepositFields;

// One formula that must compile, with the result expected on each of the two records.
struct GoodCase {
    const char* text;
    // The expected values imply a full record dated 7 March 2002, with an amount of 1500 and the
    // cause "Stipendio", which matches in either case.
    bool onFull;
    // The record whose fields have no value. A comparison on it gives false, so true is expected
    // only where "not" turns that round or the formula is blank.
    bool onEmpty;
};

// Empty on purpose: it only ties the test and its table to the GoodCase parameter type.
class GoodFormula : public testing::TestWithParam<GoodCase>
{
};

TEST_P(GoodFormula, EvaluatesOnEachRecord)
{
    const GoodCase& c = GetParam();
    auto compiled =
        Formula::compile(QString::fromUtf8(c.text), QStringLiteral("versamenti"), kDeposits);
    // ASSERT, not EXPECT: a formula that failed to compile has no value for the two checks below,
    // and the message shows why it was refused.
    ASSERT_TRUE(compiled.ok()) << compiled.error().userMessage.toStdString();
    EXPECT_EQ(compiled.value().matches(fullRecord), c.onFull);
    EXPECT_EQ(compiled.value().matches(emptyRecord), c.onEmpty);
}

// For precedence, the rows are chosen so that the wrong grouping changes the result. With 1500, ">
// 2000 and > 0 or = 1500" is (false and true) or true, hence true; grouped the other way, false
// and (true or true) would be false. In "not x > 2000" the comparison comes first and is then
// negated, so a missing amount gives true. Blank text selects every record. Cases are numbered by
// position, so inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodFormula,
    testing::Values(
        // The two formulas the print-from command builds, table name in either case.
        GoodCase{"{versamenti.datavers} >=Date(2002,03,07)", true, false},
        GoodCase{"{Versamenti.DATAVERS} >=Date(2002,03,08)", false, false},
        GoodCase{"{versamenti.datavers} > Date(2002,3,7)", false, false},
        GoodCase{"{versamenti.datavers} < Date(2002,03,08)", true, false},
        GoodCase{"{versamenti.datavers} <= Date(2002,03,07)", true, false},
        GoodCase{"{versamenti.datavers} = Date(2002,03,07)", true, false},
        // A field without value compares false whatever the operator, <> included.
        GoodCase{"{versamenti.datavers} <> Date(2002,03,07)", false, false},
        GoodCase{"{versamenti.datavers} <> Date(2001,03,07)", true, false},
        GoodCase{"Date(2002,03,07) <= {versamenti.datavers}", true, false},
        GoodCase{"{versamenti.datavers} >= {versamenti.datavers}", true, false},
        // Dates compare as dates, not as text: 10/02 is after 09/12 of the year before.
        GoodCase{"{versamenti.datavers} > Date(2001,12,09)", true, false},
        GoodCase{"{versamenti.importovers} >= 1500", true, false},
        GoodCase{"{versamenti.importovers} > 999", true, false},
        GoodCase{"{versamenti.importovers} > 1499.99 and {versamenti.importovers} < 1500.01", true,
                 false},
        GoodCase{"{versamenti.importovers} > -3", true, false},
        GoodCase{"{versamenti.causalevers} = 'stipendio'", true, false},
        GoodCase{"{versamenti.causalevers} = \"Stipendio\"", true, false},
        GoodCase{"{versamenti.causalevers} = 'l''affitto'", false, false},
        GoodCase{"{versamenti.causalevers} < 'T'", true, false},
        GoodCase{"not {versamenti.importovers} > 2000", true, true},
        GoodCase{"NOT NOT {versamenti.importovers} > 2000", false, false},
        // and binds tighter than or.
        GoodCase{"{versamenti.importovers} > 2000 and {versamenti.importovers} > 0 or "
                 "{versamenti.importovers} = 1500",
                 true, false},
        GoodCase{"{versamenti.importovers} = 1500 or {versamenti.importovers} > 2000 and "
                 "{versamenti.importovers} < 0",
                 true, false},
        GoodCase{"({versamenti.importovers} > 2000 or {versamenti.causalevers} = 'Stipendio') "
                 "and not ({versamenti.datavers} < Date(2000,1,1))",
                 true, false},
        GoodCase{"  {versamenti.importovers}\t>\n0  ", true, false}, GoodCase{"", true, true},
        GoodCase{"   ", true, true}));

struct BadCase {
    const char* text;
    // Only a fragment of the message, enough to tell the fault from the others.
    const char* fault;
    // Counted from 1 over the whole formula, opening spaces and brackets included.
    int position;
};

class BadFormula : public testing::TestWithParam<BadCase>
{
};

// The message is checked in three pieces: an opening that quotes the formula as typed, the fault
// somewhere inside, and the position at the very end.
TEST_P(BadFormula, IsRefusedWithTheFaultAndWhereItIs)
{
    const BadCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    auto compiled = Formula::compile(text, QStringLiteral("versamenti"), kDeposits);
    ASSERT_FALSE(compiled.ok());
    const QString message = compiled.error().userMessage;
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("La formula di selezione «%1» non è valida: ").arg(text)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.fault))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("(carattere %1).").arg(c.position)))
        << message.toStdString();
}

// The position depends on the kind of fault. A type mismatch points at the operator:
// "{versamenti.datavers}" takes 21 characters and a space, so ">=" is at 23. An impossible date
// points at the word Date, an unclosed brace or quote at its opening, and text that ends too early
// at one past the last character: "{versamenti.importovers} > 5 and" has 32, so 33.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFormula,
    testing::Values(
        // The other ledger's formula against this table.
        BadCase{"{Prelievi.dataprel} >=Date(2002,03,07)",
                "la tabella «Prelievi» non è quella della stampa (versamenti)", 1},
        // What "OK!" builds from an empty print-from box.
        BadCase{"{versamenti.datavers} >=Date(,,)", "Date vuole tre numeri interi", 30},
        BadCase{"{versamenti.datavers} >=Date(2002,03,7/0)", "carattere inatteso «/»", 39},
        BadCase{"{versamenti.datavers} >= Date(2002,02,30)",
                "Date(2002,2,30) non è una data del calendario", 26},
        BadCase{"{versamenti.datavers} >= Date(2002,13,01)", "non è una data del calendario", 26},
        BadCase{"{versamenti.datavers} >= Date(2002.5,1,1)", "Date vuole tre numeri interi", 31},
        BadCase{"{versamenti.datavers} >= Date 2002", "atteso «(» dopo Date", 31},
        BadCase{"{versamenti.datavers} >= Date(2002,03,07", "atteso «)» dopo il giorno", 41},
        BadCase{"{versamenti.datavers} >= 5", "non si può confrontare una data con un numero", 23},
        BadCase{"{versamenti.causalevers} = 5", "non si può confrontare un testo con un numero",
                26},
        BadCase{"{versamenti.nome} = 'x'", "la tabella versamenti non ha il campo «nome»", 1},
        BadCase{"{versamenti.datavers", "manca la «}»", 1},
        BadCase{"{datavers} > Date(2002,1,1)", "senza tabella", 1},
        BadCase{"{versamenti.} > 1", "incompleto", 1},
        BadCase{"{versamenti.importovers} > 5 and", "la formula finisce dove serve un valore", 33},
        BadCase{"({versamenti.importovers} > 5", "manca la «)»", 30},
        BadCase{"{versamenti.importovers}", "dà un numero, non una condizione", 1},
        BadCase{"Date(2002,1,1)", "dà una data, non una condizione", 1},
        BadCase{"{versamenti.importovers} > 5 5", "testo in più", 30},
        BadCase{"{versamenti.causalevers} = 'abc", "testo tra virgolette non chiuso", 28},
        BadCase{"{versamenti.importovers} # 5", "carattere inatteso «#»", 26},
        BadCase{"{versamenti.importovers} > 5 xor 1", "parola sconosciuta «xor»", 30},
        BadCase{"{versamenti.importovers} >", "la formula finisce dove serve un valore", 27},
        BadCase{"> 5", "atteso un valore al posto di «>»", 1},
        BadCase{"({versamenti.importovers} > 5) = ({versamenti.importovers} > 6)",
                "confronta due valori, non una condizione", 32},
        BadCase{"not {versamenti.importovers}", "«not» vuole una condizione", 1},
        BadCase{"{versamenti.importovers} > 5 and 7", "«and» unisce due condizioni", 30},
        BadCase{"{versamenti.importovers} > 5 or 'x'", "«or» unisce due condizioni", 30}));

TEST(FormulaDescription, ReadsAsWordsWithTheColumnCaptions)
{
    // Names only the first field. The others get an empty caption, which makes the description
    // fall back to "campo" and the index plus one: the amount, index 2, reads "campo 3".
    auto caption = [](int field) { return field == 0 ? QStringLiteral("Data") : QString(); };
    // The second row has the date on the left: the words still start from the field, so the
    // operator is turned round and "date > field" reads "prima del". The last row shows the
    // decimal comma and the brackets kept after "non".
    const struct {
        const char* text;
        const char* words;
    } cases[] = {
        {"{versamenti.datavers} >=Date(2002,03,07)", "Data dal 07/03/2002"},
        {"Date(2002,03,07) > {versamenti.datavers}", "Data prima del 07/03/2002"},
        {"{versamenti.datavers} >= Date(2002,1,1) and {versamenti.datavers} <= Date(2002,12,31)",
         "Data dal 01/01/2002 e Data fino al 31/12/2002"},
        {"not ({versamenti.importovers} > 10.5 or {versamenti.importovers} < 0)",
         "non (campo 3 > 10,5 o campo 3 < 0)"},
    };
    for (const auto& c : cases) {
        // All rows run in one test, so a failure needs the formula text to tell which row it came
        // from.
        SCOPED_TRACE(c.text);
        auto compiled =
            Formula::compile(QString::fromUtf8(c.text), QStringLiteral("versamenti"), kDeposits);
        // Ends the whole test, not just this row, so the rows after a formula that does not
        // compile are not tried.
        ASSERT_TRUE(compiled.ok()) << compiled.error().userMessage.toStdString();
        EXPECT_EQ(compiled.value().describe(caption), QString::fromUtf8(c.words));
    }
}

} // namespace
