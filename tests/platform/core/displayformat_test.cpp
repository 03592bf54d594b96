/*
 * Checks how numbers and dates become text under a display pattern, and how typed text is read
 * back, by Italian conventions: a dot groups thousands and a comma marks decimals. The number
 * patterns run as a parameterised suite with one named test per row, while the two parsers loop
 * over local tables and trace the typed text, so that a failure names its row. Both parsers answer
 * with an optional that stays empty for refused input, so the tests look at has_value() before the
 * value itself.
 */
#include "platform/core/displayformat.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

struct NumberCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    double value;
    // Written the same in any locale: its comma stands for grouping and its dot for the decimals,
    // while the output swaps the two.
    const char* pattern;
    const char* shown;
};

class NumberFormat : public testing::TestWithParam<NumberCase>
{
};

// Rounding follows the decimal figure a person would read, not the stored binary one: 2.675 is
// held as 2.67499999... and must still show 2,68.
TEST_P(NumberFormat, ShowsTheDecimalValueRoundedHalfAwayFromZero)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(platform::formatNumber(c.value, QString::fromLatin1(c.pattern)),
              QString::fromUtf8(c.shown));
}

// A negative lira amount, worked through: -1234.56 x 1936.27 is -2390441.4912, shown as
// -2.390.441. A value that rounds to zero loses its minus sign, so -0.004 shows 0,00.
INSTANTIATE_TEST_SUITE_P(
    ItalianLocale, NumberFormat,
    testing::Values(NumberCase{"Zero", 0.0, "#,##0.00", "0,00"},
                    NumberCase{"Thousands", 1234.56, "#,##0.00", "1.234,56"},
                    NumberCase{"NegativeThousands", -1234.56, "#,##0.00", "-1.234,56"},
                    NumberCase{"LireOfAThousandEuro", 1000.0 * 1936.27, "#,##0", "1.936.270"},
                    // 150 x 1936.27 is 290440.49999... in binary, 290440.5 in decimal.
                    NumberCase{"LireHalfInDecimalRoundsUp", 150.0 * 1936.27, "#,##0", "290.441"},
                    NumberCase{"NegativeLire", -1234.56 * 1936.27, "#,##0", "-2.390.441"},
                    NumberCase{"HalfCentRoundsUp", 0.005, "#,##0.00", "0,01"},
                    NumberCase{"NegativeBelowHalfCentShowsZero", -0.004, "#,##0.00", "0,00"},
                    NumberCase{"BinaryBelowHalfRoundsUp", 2.675, "#,##0.00", "2,68"},
                    NumberCase{"RoundingCarriesIntoMillions", 999999.995, "#,##0.00",
                               "1.000.000,00"},
                    NumberCase{"QuickWithdrawal", 15.49, "#,##0.00", "15,49"},
                    NumberCase{"Billions", 1234567890.0, "#,##0", "1.234.567.890"},
                    NumberCase{"HalfRoundsAwayInIntegerPattern", 99.5, "0", "100"}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// No value is not zero: 0.0 gives 0,00 but an empty optional gives empty text.
TEST(NumberFormat, FigureWithoutValueShowsEmpty)
{
    EXPECT_EQ(platform::formatNumber(std::optional<double>(), QStringLiteral("#,##0.00")),
              QString());
}

TEST(NumberText, WritesAsTheLocaleDoes)
{
    EXPECT_EQ(platform::numberText(15.49), QStringLiteral("15,49"));
    // No pattern is involved here, so there is neither grouping nor padding with decimals, where
    // "#,##0" would give 1.500.
    EXPECT_EQ(platform::numberText(1500), QStringLiteral("1500"));
}

TEST(DateFormat, PatternsAndShortForm)
{
    const QDate d(2003, 1, 5);
    // In Qt's own format strings mm means minutes and MMMM the month, so these patterns cannot go
    // to QDate::toString unchanged.
    EXPECT_EQ(platform::formatDate(d, QStringLiteral("dd mmmm yyyy")),
              QStringLiteral("05 gennaio 2003"));
    EXPECT_EQ(platform::formatDate(d, QStringLiteral("dddd")), QStringLiteral("domenica"));
    // The short form has a four-digit year, unlike Qt's own Italian short format.
    EXPECT_EQ(platform::shortDate(d), QStringLiteral("05/01/2003"));
    EXPECT_EQ(platform::shortDate(d.addDays(-10)), QStringLiteral("26/12/2002"));
}

struct DateCase {
    const char* typed;
    // An invalid QDate() marks text that must be refused.
    QDate date;
};

TEST(ParseDate, ReadsDayFirstAndRefusesWhatIsNoDate)
{
    // A two-digit year 02 is read as 2002, but a three-digit one is refused. 13/13/2002 is not
    // rescued by swapping day and month, and 29 February passes in 2004 but not in 2003.
    const DateCase cases[] = {
        {"13/3/2002", QDate(2002, 3, 13)},
        {"13/03/2002", QDate(2002, 3, 13)},
        {" 7-3-02 ", QDate(2002, 3, 7)},
        {"29.02.2004", QDate(2004, 2, 29)},
        {"2002-03-13", QDate(2002, 3, 13)},
        {"31/12/1999", QDate(1999, 12, 31)},
        {"29/02/2003", QDate()},
        {"32/1/2002", QDate()},
        {"13/13/2002", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {"13/3", QDate()},
        {"13/3/2002x", QDate()},
        {"1/1/123", QDate()},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto parsed = platform::parseDate(QString::fromLatin1(c.typed));
        if (c.date.isValid()) {
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(*parsed, c.date);
        } else {
            EXPECT_FALSE(parsed.has_value());
        }
    }
}

TEST(ParseNumber, ReadsItalianAmountsAndAPlainDecimalPoint)
{
    // A single dot is read by the digits after it: "1.234" is 1234, with three digits as a group,
    // while "15.49" keeps its decimals. Exponents are refused even where the value would fit, as
    // in "12e4".
    const struct {
        const char* typed;
        std::optional<double> value;
    } cases[] = {
        {"15,49", 15.49},         {"1.234,56", 1234.56},
        {"15.49", 15.49},         {"-7", -7.0},
        {" 100 ", 100.0},         {"1.234", 1234.0},
        {"abc", std::nullopt},    {"", std::nullopt},
        {"12,3,4", std::nullopt}, {"1.500", 1500.0},
        {"12e4", std::nullopt},   {"1e400", std::nullopt},
        {"15,49€", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto parsed = platform::parseNumber(QString::fromUtf8(c.typed));
        // Stops the test on a mismatch, so that the dereference below never meets an empty
        // optional.
        ASSERT_EQ(parsed.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_DOUBLE_EQ(*parsed, *c.value);
        }
    }
}

} // namespace
