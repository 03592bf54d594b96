// The dates a movement of the plan falls due: month ends, leap years, a plan begun on the 31st,
// quarterly, half-yearly and yearly steps, a last date, a span asked for long after the start.

#include "recurring/duedates.h"

#include <gtest/gtest.h>

namespace
{

using recurring::Frequency;
using recurring::RecurringMovement;

// Takes day, month and year in the plan's own order. A text that is no real date gives an invalid
// QDate and no error, so a slip in the table shows only as a failed comparison.
QDate d(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"));
}

// One plan and the span asked of it. The dates stay as text, so the table reads like a plan, and
// the test body turns them into QDate.
struct DueCase {
    const char* name;
    Frequency frequency;
    int day;
    const char* from;
    const char* until; // "" for none
    // The span takes in both its ends: MonthlyOnThe1st starts on a due date and QuarterlyFromMarch
    // ends on one, and both dates are expected.
    const char* first;
    const char* last;
    // Compared as a whole vector, so order and repeats count too; an empty list means nothing
    // falls due.
    std::vector<const char*> dates;
};

class DatesDue : public ::testing::TestWithParam<DueCase>
{
};

TEST_P(DatesDue, FallOnTheDayOrTheMonthsLastDay)
{
    const DueCase& c = GetParam();
    RecurringMovement m;
    m.accountFile = QStringLiteral("04827.mdb");
    m.description = QStringLiteral("AFFITTO");
    m.cents = 65000;
    m.frequency = c.frequency;
    m.day = c.day;
    m.from = d(c.from);
    // An empty text leaves the field as the movement is built, which stands for a plan without an
    // end.
    if (*c.until)
        m.until = d(c.until);
    std::vector<QDate> expected;
    for (const char* date : c.dates)
        expected.push_back(d(date));
    EXPECT_EQ(recurring::datesDue(m, d(c.first), d(c.last)), expected);
}

// The day wanted is kept from step to step and cut only for a month too short for it: 31 gives
// 28/02 and then 31/03 again, and 29 February yearly gives 28/02 in 2025 to 2027 but 29/02 in
// 2028. A start on the 15th with day 1 skips 01/01, which is before the start, and begins on
// 01/02. A span whose first day is after its last gives no dates.
const DueCase kDueCases[] = {
    {"MonthlyOnThe1st",
     Frequency::Monthly,
     1,
     "01/01/2026",
     "",
     "01/01/2026",
     "15/03/2026",
     {"01/01/2026", "01/02/2026", "01/03/2026"}},
    {"ThirtyFirstGivesEachMonthsLastDay",
     Frequency::Monthly,
     31,
     "31/01/2026",
     "",
     "01/01/2026",
     "31/05/2026",
     {"31/01/2026", "28/02/2026", "31/03/2026", "30/04/2026", "31/05/2026"}},
    {"LeapFebruary",
     Frequency::Monthly,
     30,
     "30/01/2028",
     "",
     "01/02/2028",
     "31/03/2028",
     {"29/02/2028", "30/03/2028"}},
    {"StartAfterTheDayOfItsMonth",
     Frequency::Monthly,
     1,
     "15/01/2026",
     "",
     "01/01/2026",
     "01/03/2026",
     {"01/02/2026", "01/03/2026"}},
    {"QuarterlyFromMarch",
     Frequency::Quarterly,
     31,
     "31/03/2026",
     "",
     "01/01/2026",
     "31/12/2026",
     {"31/03/2026", "30/06/2026", "30/09/2026", "31/12/2026"}},
    {"HalfYearly",
     Frequency::HalfYearly,
     15,
     "15/02/2026",
     "",
     "01/01/2026",
     "31/12/2027",
     {"15/02/2026", "15/08/2026", "15/02/2027", "15/08/2027"}},
    {"YearlyOnLeapDay",
     Frequency::Yearly,
     29,
     "29/02/2024",
     "",
     "01/01/2024",
     "31/12/2028",
     {"29/02/2024", "28/02/2025", "28/02/2026", "28/02/2027", "29/02/2028"}},
    {"EndDateIncluded",
     Frequency::Monthly,
     27,
     "27/01/2026",
     "27/03/2026",
     "01/01/2026",
     "31/12/2026",
     {"27/01/2026", "27/02/2026", "27/03/2026"}},
    {"SpanLongAfterTheStart",
     Frequency::Quarterly,
     10,
     "10/01/2001",
     "",
     "01/01/2026",
     "31/07/2026",
     {"10/01/2026", "10/04/2026", "10/07/2026"}},
    {"NothingBeforeTheStart",
     Frequency::Monthly,
     5,
     "05/06/2026",
     "",
     "01/01/2026",
     "31/05/2026",
     {}},
    {"EmptySpan", Frequency::Monthly, 5, "05/01/2026", "", "01/03/2026", "28/02/2026", {}},
    {"YearChange",
     Frequency::Monthly,
     31,
     "31/10/2026",
     "",
     "01/11/2026",
     "31/01/2027",
     {"30/11/2026", "31/12/2026", "31/01/2027"}},
};

INSTANTIATE_TEST_SUITE_P(Plans, DatesDue, ::testing::ValuesIn(kDueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A due date counts as its own next date: asked on 31/03 the answer is 31/03, and one day later it
// is 30/06, as June has no 31st.
TEST(NextDateDue, IsTheFirstOnOrAfterTheDayAndNoneOnceEnded)
{
    RecurringMovement m;
    m.frequency = Frequency::Quarterly;
    m.day = 31;
    m.from = d("31/03/2026");
    EXPECT_EQ(recurring::nextDateDue(m, d("01/01/2026")), d("31/03/2026"));
    EXPECT_EQ(recurring::nextDateDue(m, d("31/03/2026")), d("31/03/2026"));
    EXPECT_EQ(recurring::nextDateDue(m, d("01/04/2026")), d("30/06/2026"));
    // The last date is itself still due, but after it the next step would be 30/09, past the end,
    // so there is no date to give.
    m.until = d("30/06/2026");
    EXPECT_EQ(recurring::nextDateDue(m, d("01/07/2026")), std::nullopt);
}

} // namespace
