// Finding a row of a ledger in memory: text without regard to case or accents, amounts typed the
// Italian way, dates and months, the next and previous match from the current row with wrapping,
// and the order of a sorted record source.
#include "platform/data/datasource.h"
#include "platform/data/recordfinder.h"
#include "support/driveroot.h"

#include <gtest/gtest.h>

namespace
{

using platform::FindDirection;
using platform::FindTarget;

const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// Table order. The file holds the combining accent of "Cafe\u0301 letterario" as its own
// character, and a text where an amount belongs in "Spese varie".
const char* const kRows = "INSERT INTO versamenti VALUES"
                          " ('2002-03-01', 'Caffè al bar', 2.5),"
                          " ('2002-03-15', 'STIPENDIO marzo', 1500),"
                          " ('2002-04-02', 'Assicurazione auto', 15.49),"
                          " ('2002-03-31', 'Rimborso 15,49', 120),"
                          " ('2003-01-10', 'CAFFÈ e cornetto', 3.2),"
                          " ('2002-04-30', 'Spese varie', 'n.d.'),"
                          " ('2002-05-02', 'Cafe\u0301 letterario', NULL),"
                          " (NULL, NULL, NULL)";

// One search and its outcome. Rows are named by description rather than number, so a case reads
// the same whether the source is the table or a sorted query; the test turns the names into rows
// of the order shown.
struct FindCase {
    const char* name;
    const char* typed;
    FindTarget target;
    // The row the search starts from, by its description; nullptr for the new-row line.
    const char* from;
    FindDirection direction;
    // The row expected, by its description; nullptr for none.
    const char* found;
    // Needed whenever a row is expected, since the field of the hit is compared with it. Cases
    // without a match leave it out, as the test returns before reading it.
    const char* field = nullptr;
    // True when the search had to go past the last or the first row to reach the hit, even if the
    // hit is the row it started from.
    bool wrapped = false;
    // A sorting record source; nullptr for the table.
    const char* recordSource = nullptr;
};

// GoogleTest finds this through the argument's type and prints the name in its messages instead of
// the bytes of the struct.
void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr auto Fwd = FindDirection::Forward;
constexpr auto Back = FindDirection::Backward;

// In table order the rows are 0 to 7, and "caffe" matches 0 and 4 but not 6, which has a single f.
// Forward from 4 therefore wraps to 0, and backward from 0 wraps to 4. March 2002 is rows 0, 1 and
// 3: going on from 1 skips the April row 2. By amount descending, 3.2 stands before 2.5, so "CAFFÈ
// e cornetto" comes first. "15,49" as an amount is row 2 alone; with all three targets, the text
// of row 3 matches as well.
const FindCase kCases[] = {
    {"TextIgnoresCase", "stipendio", FindTarget::Text, nullptr, Fwd, "STIPENDIO marzo",
     "causalevers"},
    {"PlainTextFindsAccentedText", "caffe", FindTarget::Text, nullptr, Fwd, "Caffè al bar",
     "causalevers"},
    {"AccentedTextFindsOtherCaseAndAccent", "CAFFÉ", FindTarget::Text, "Caffè al bar", Fwd,
     "CAFFÈ e cornetto", "causalevers"},
    {"CombiningAccentInTheFileIsIgnored", "cafe LETT", FindTarget::Text, nullptr, Fwd,
     "Cafe\u0301 letterario", "causalevers"},
    {"SurroundingBlanksAreIgnored", "  auto ", FindTarget::Text, nullptr, Fwd, "Assicurazione auto",
     "causalevers"},
    {"TextShownInAnAmountCell", "N.D.", FindTarget::Text, nullptr, Fwd, "Spese varie",
     "importovers"},
    {"NextMatchIsAfterTheCurrentRow", "caffe", FindTarget::Text, "Caffè al bar", Fwd,
     "CAFFÈ e cornetto", "causalevers"},
    {"NextWrapsPastTheLastRow", "caffe", FindTarget::Text, "CAFFÈ e cornetto", Fwd, "Caffè al bar",
     "causalevers", true},
    {"PreviousWrapsPastTheFirstRow", "caffe", FindTarget::Text, "Caffè al bar", Back,
     "CAFFÈ e cornetto", "causalevers", true},
    {"PreviousFromTheNewRowLineStartsAtTheLastRow", "caff", FindTarget::Text, nullptr, Back,
     "CAFFÈ e cornetto", "causalevers"},
    {"TheOnlyMatchIsFoundAgainAfterAWrap", "stipendio", FindTarget::Text, "STIPENDIO marzo", Fwd,
     "STIPENDIO marzo", "causalevers", true},
    {"AmountWithADecimalComma", "15,49", FindTarget::Amount, nullptr, Fwd, "Assicurazione auto",
     "importovers"},
    {"AmountWithAThousandsPoint", "1.500", FindTarget::Amount, nullptr, Fwd, "STIPENDIO marzo",
     "importovers"},
    {"AmountWithGroupingAndCents", "1.500,00", FindTarget::Amount, nullptr, Fwd, "STIPENDIO marzo",
     "importovers"},
    {"AmountWithoutCents", "120", FindTarget::Amount, nullptr, Fwd, "Rimborso 15,49",
     "importovers"},
    {"AmountIsEqualToTheCentNotAPrefix", "15,4", FindTarget::Amount, nullptr, Fwd, nullptr},
    {"AmountSearchIgnoresDescriptions", "15,49", FindTarget::Amount, "Assicurazione auto", Fwd,
     "Assicurazione auto", "importovers", true},
    {"AllThreeFindTheAmountTypedInADescriptionToo", "15,49", FindTarget::All, "Assicurazione auto",
     Fwd, "Rimborso 15,49", "causalevers"},
    {"TextThatIsNoAmountFindsNoAmount", "quindici", FindTarget::Amount, nullptr, Fwd, nullptr},
    {"DateTyped", "02/04/2002", FindTarget::Date, nullptr, Fwd, "Assicurazione auto", "datavers"},
    {"DateTypedShort", "2/4/02", FindTarget::Date, nullptr, Fwd, "Assicurazione auto", "datavers"},
    {"MonthFindsItsFirstDay", "03/2002", FindTarget::Date, nullptr, Fwd, "Caffè al bar",
     "datavers"},
    {"MonthNextIsLaterInTheSameMonth", "3/2002", FindTarget::Date, "STIPENDIO marzo", Fwd,
     "Rimborso 15,49", "datavers"},
    {"MonthPreviousStaysInTheMonth", "03/2002", FindTarget::Date, "Rimborso 15,49", Back,
     "STIPENDIO marzo", "datavers"},
    {"MonthEndsOnItsLastDay", "04/2002", FindTarget::Date, "Assicurazione auto", Fwd, "Spese varie",
     "datavers"},
    {"AllThreeFindADate", "10/01/2003", FindTarget::All, nullptr, Fwd, "CAFFÈ e cornetto",
     "datavers"},
    {"DateSearchIgnoresDescriptions", "2002", FindTarget::Date, nullptr, Fwd, nullptr},
    {"NoMatch", "bolletta", FindTarget::All, "Caffè al bar", Fwd, nullptr},
    {"SortedDescendingByAmountNextFollowsTheShownOrder", "caffe", FindTarget::Text, nullptr, Fwd,
     "CAFFÈ e cornetto", "causalevers", false,
     "Select * from versamenti Order By importovers DESC"},
    {"SortedDescendingByAmountWrapsInTheShownOrder", "caffe", FindTarget::Text, "Caffè al bar", Fwd,
     "CAFFÈ e cornetto", "causalevers", true, "Select * from versamenti Order By importovers DESC"},
    {"SortedByDateMonthPrevious", "03/2002", FindTarget::Date, "Caffè al bar", Back,
     "Rimborso 15,49", "datavers", true, "Select * from versamenti Order By datavers"},
};

class RecordFind : public testing::TestWithParam<FindCase>
{
protected:
    void SetUp() override
    {
        drive.createAccounts();
        // The texts hold accented letters in UTF-8. The order of insertion is the table order that
        // the unsorted cases count on.
        drive.exec(kFile, QString::fromUtf8(kRows));
    }

    // Declared before the source, so it is destroyed after it: the drive outlasts the source that
    // reads its file.
    testsupport::DriveRoot drive;
    platform::DataSource source;
};

TEST_P(RecordFind, FindsTheExpectedRow)
{
    // Each case loads the ledger, turns its starting description into a row, searches once, then
    // compares row, field and wrapping separately, so that a failure tells which of them is wrong.
    const FindCase& c = GetParam();
    source.setDatabaseName(kFile);
    source.setRecordSource(c.recordSource ? QString::fromUtf8(c.recordSource)
                                          : QStringLiteral("versamenti"));
    // The record set is dereferenced on the next line, so a failed load has to end the test here.
    ASSERT_TRUE(source.refresh().ok());
    const platform::RecordSet& records = *source.recordset();
    const int description = records.fieldIndex(QStringLiteral("causalevers"));
    // Looks through the rows as shown, after any sorting, and takes the first equal description;
    // those used by the cases must therefore be unique in kRows. A misspelt one is reported with
    // ADD_FAILURE, because a fatal assertion cannot be used in a function that returns a value.
    const auto rowOf = [&](const char* text) {
        for (int row = 0; row < records.recordCount(); ++row) {
            if (records.value(row, description).toString() == QString::fromUtf8(text))
                return row;
        }
        ADD_FAILURE() << "no row " << text;
        return -1;
    };

    // The new-row line is one past the last row: 8 with the eight rows above. Forward from there
    // begins at row 0 and backward at row 7, and neither counts as a wrap.
    const int from = c.from ? rowOf(c.from) : records.recordCount();
    const platform::RecordFinder finder(QString::fromUtf8(c.typed), c.target);
    const auto hit = finder.find(records, from, c.direction);
    if (!c.found) {
        // The message is built only when the check fails, that is when there is a hit, so an empty
        // one is not dereferenced.
        EXPECT_FALSE(hit.has_value())
            << "found " << records.value(hit->row, description).toString().toStdString();
        return;
    }
    // Fatal, since the lines below read the hit.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(records.value(hit->row, description).toString(), QString::fromUtf8(c.found));
    // Tells apart cells of the same row: a hit in the right row but in another column is still
    // wrong.
    EXPECT_EQ(records.fields()[hit->field].name, QLatin1String(c.field));
    EXPECT_EQ(hit->wrapped, c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(Searches, RecordFind, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FindCase>& info) {
                             return std::string(info.param.name);
                         });

// What the finder makes of the typed text alone, with no record set: which kinds of cell it will
// look at, and whether it can match anything.
TEST(RecordFinderReading, WhatATypedTextLooksAt)
{
    // With all targets allowed, the text itself decides: "1.500" can be a text or an amount of
    // 1500, but not a date.
    const platform::RecordFinder amount(QStringLiteral("1.500"), FindTarget::All);
    EXPECT_TRUE(amount.looksAtText());
    EXPECT_TRUE(amount.looksAtAmounts());
    EXPECT_FALSE(amount.looksAtDates());
    // There is no month 13, and with dates as the only target nothing else is left to look for.
    const platform::RecordFinder month(QStringLiteral("13/2002"), FindTarget::Date);
    EXPECT_FALSE(month.canMatch());
    // Blanks around the text are ignored, so here nothing remains; an empty text must not match
    // every row.
    const platform::RecordFinder blank(QStringLiteral("   "), FindTarget::All);
    EXPECT_FALSE(blank.canMatch());
}

// With no rows, the start at 0 is already the new-row line, and wrapping has nowhere to go: the
// search must end without reading a row.
TEST(RecordFinderEmpty, AnEmptyLedgerHasNoMatch)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    platform::DataSource source;
    source.setDatabaseName(kFile);
    source.setRecordSource(QStringLiteral("versamenti"));
    ASSERT_TRUE(source.refresh().ok());
    const platform::RecordFinder finder(QStringLiteral("caffe"), FindTarget::All);
    EXPECT_FALSE(finder.find(*source.recordset(), 0, FindDirection::Forward).has_value());
}

} // namespace
