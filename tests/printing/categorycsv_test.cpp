// The CSV of the printed tables: a text a spreadsheet would run as a formula gets the export's
// apostrophe before it, amounts stay numbers.
#include "platform/core/csvcell.h"
#include "printing/categorytable.h"

#include <QDate>
#include <gtest/gtest.h>

namespace
{

struct TextFieldCase {
    // Becomes the suffix of the test's name through the lambda at the end of the list, so it must
    // be unique and made of letters and digits.
    const char* name;
    QString text;
    // The whole field as it stands in the CSV, with the guarding apostrophe and any enclosing
    // quotes.
    QString written;
};

class CsvTextField : public testing::TestWithParam<TextFieldCase>
{
};

TEST_P(CsvTextField, GuardsFormulasAndLeavesNumbers)
{
    EXPECT_EQ(platform::csvTextField(GetParam().text, QLatin1Char(';')), GetParam().written);
}

// A leading minus alone does not decide: "-1+2" gets the apostrophe, "-1.234,56" stays bare. In
// "Formula" the apostrophe goes inside the enclosing quotes, and the text's own quotes are
// doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvTextField,
    testing::Values(
        TextFieldCase{"Plain", QStringLiteral("Spesa"), QStringLiteral("Spesa")},
        TextFieldCase{"Empty", QString(), QString()},
        TextFieldCase{"Formula", QStringLiteral("=HYPERLINK(\"x\")"),
                      QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\"")},
        TextFieldCase{"Plus", QStringLiteral("+39 02 1234"), QStringLiteral("'+39 02 1234")},
        TextFieldCase{"At", QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        TextFieldCase{"MinusText", QStringLiteral("-1+2"), QStringLiteral("'-1+2")},
        TextFieldCase{"Tab", QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        TextFieldCase{"Apostrophe", QStringLiteral("'ciao"), QStringLiteral("''ciao")},
        TextFieldCase{"NegativeAmount", QStringLiteral("-1234,56"), QStringLiteral("-1234,56")},
        TextFieldCase{"GroupedAmount", QStringLiteral("-1.234,56"), QStringLiteral("-1.234,56")},
        TextFieldCase{"Whole", QStringLiteral("-7"), QStringLiteral("-7")},
        TextFieldCase{"Separator", QStringLiteral("a;b"), QStringLiteral("\"a;b\"")}),
    [](const testing::TestParamInfo<TextFieldCase>& info) { return info.param.name; });

// A bank's description that is a formula reaches the deductible list's CSV as text; its amount
// stays a number.
TEST(CategoryCsv, ADescriptionFromTheBankIsNeverAFormula)
{
    categories::CategoryMovement m;
    m.date = QDate(2026, 3, 5);
    m.description = QStringLiteral("=HYPERLINK(\"http://x\")");
    m.amount = 12.5;
    m.category = QStringLiteral("Salute");
    m.account = QStringLiteral("Conto");
    const QByteArray csv = printing::categoryCsv(printing::categoryMovementsTable({m}));
    // The movement is expected on the second line, so the size is asserted before lines[1] is
    // read.
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_GE(lines.size(), 2);
    // This split knows nothing of quoting: it finds the right fields only while no text above
    // holds a semicolon or a line break.
    const QList<QByteArray> fields = lines[1].trimmed().split(';');
    ASSERT_GE(fields.size(), 4);
    EXPECT_TRUE(fields[1].startsWith("\"'=HYPERLINK(")) << fields[1].constData();
    // Neither quotes nor apostrophe: the decimal comma is not the separator, so 12.5 stands bare
    // as 12,50.
    EXPECT_EQ(fields[3], QByteArray("12,50"));
}

} // namespace
