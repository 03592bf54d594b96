// The movements due not yet in their ledger: a row near the date with the amount and a
// description holding the plan's text stands for it, one row for one date; skipped dates left
// out; and the balance foreseen at the month ends with them.

#include "recurring/duemovements.h"

#include <gtest/gtest.h>

namespace
{

using recurring::AccountRows;
using recurring::Frequency;
using recurring::LedgerRow;
using recurring::RecurringMovement;

QDate d(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"));
}

// The plan most tests start from: 650,00 out on the 1st of each month from January 2026, with no
// last date. Each call gives a fresh movement, so a test can change its copy without touching the
// others.
RecurringMovement rent()
{
    RecurringMovement m;
    m.accountFile = QStringLiteral("04827.mdb");
    m.ledger = ledger::Ledger::Withdrawals;
    m.description = QStringLiteral("AFFITTO");
    m.cents = 65000;
    m.frequency = Frequency::Monthly;
    m.day = 1;
    m.from = d("01/01/2026");
    return m;
}

// Keeps the order of the movements but drops the year, so a test using it does not tell 2026 from
// 2027.
QStringList datesOf(const std::vector<recurring::DueMovement>& due)
{
    QStringList dates;
    for (const auto& m : due)
        dates << m.date.toString(QStringLiteral("dd/MM"));
    return dates;
}

struct RegisteredCase {
    const char* name;
    // These rows go in as withdrawals, the ledger of the rent; the deposits stay empty.
    std::vector<LedgerRow> withdrawals;
    QStringList due; // of January to April 2026
};

class DueNotRegistered : public ::testing::TestWithParam<RegisteredCase>
{
};

// The plan names 04827.mdb and the call asks for 04827.MDB: the account must be found whatever the
// case of its name, or every expected list would come out empty.
TEST_P(DueNotRegistered, LeavesOutTheDatesTheLedgerHolds)
{
    AccountRows rows;
    rows.withdrawals = GetParam().withdrawals;
    const auto due = recurring::dueNotRegistered({rent()}, QStringLiteral("04827.MDB"), rows,
                                                 d("01/01/2026"), d("30/04/2026"), {});
    EXPECT_EQ(datesOf(due), GetParam().due);
}

// A row may be up to five days from the due date on either side: 27/01 is five days before 01/02
// and 06/03 five after 01/03, so both count, while 07/02 is six days after 01/02 and does not. The
// plan's text may stand anywhere in the description, with case and accents ignored, but the amount
// must agree to the cent. With rows on 01/03 and 02/03, one covers March and the other covers
// nothing, as February and April are both too far away.
const RegisteredCase kRegistered[] = {
    {"EmptyLedger", {}, {"01/01", "01/02", "01/03", "01/04"}},
    {"SameDayAndText",
     {{d("01/01/2026"), QStringLiteral("AFFITTO"), 65000}},
     {"01/02", "01/03", "01/04"}},
    {"WithinFiveDaysAndTextInsideFolded",
     {{d("27/01/2026"), QStringLiteral("Bonifico affitto febbraio"), 65000},
      {d("06/03/2026"), QStringLiteral("SEPA AFFITTÒ"), 65000}},
     {"01/01", "01/04"}},
    {"SixDaysAwayDoesNotCount",
     {{d("07/02/2026"), QStringLiteral("AFFITTO"), 65000}},
     {"01/01", "01/02", "01/03", "01/04"}},
    {"OtherAmountDoesNotCount",
     {{d("01/02/2026"), QStringLiteral("AFFITTO"), 65001}},
     {"01/01", "01/02", "01/03", "01/04"}},
    {"OtherTextDoesNotCount",
     {{d("01/02/2026"), QStringLiteral("MUTUO"), 65000}},
     {"01/01", "01/02", "01/03", "01/04"}},
    {"ARowStandsForTheDateItIsNear",
     {{d("31/01/2026"), QStringLiteral("AFFITTO"), 65000}},
     {"01/01", "01/03", "01/04"}},
    {"OneRowForOneDateOnly",
     {{d("01/03/2026"), QStringLiteral("AFFITTO"), 65000},
      {d("02/03/2026"), QStringLiteral("AFFITTO"), 65000}},
     {"01/01", "01/02", "01/04"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, DueNotRegistered, ::testing::ValuesIn(kRegistered),
                         [](const auto& info) { return std::string(info.param.name); });

// No ledger rows are given, so a date can be missing from the result only because it was skipped
// or belongs to the other account. Had the second plan been taken in, its dates would appear next
// to the rent's.
TEST(DueMovements, SkippedDatesAndOtherAccountsAreLeftOut)
{
    recurring::RecurringState state;
    // The key is made from the movement as well as the date, so it must come from a movement equal
    // to the one in the plan.
    state.skipped.insert(recurring::RecurringState::skipKey(rent(), d("01/02/2026")));
    RecurringMovement other = rent();
    other.accountFile = QStringLiteral("51736.mdb");
    const auto due = recurring::dueNotRegistered({rent(), other}, QStringLiteral("04827.mdb"), {},
                                                 d("01/01/2026"), d("31/03/2026"), state);
    EXPECT_EQ(datesOf(due), (QStringList{QStringLiteral("01/01"), QStringLiteral("01/03")}));
}

TEST(DueMovements, ARowPaidEarlyBeforeTheSpanStandsForItsFirstDate)
{
    AccountRows rows;
    // The first row is dated before the span but only three days from 01/01, so rows outside the
    // span have to be looked at too. The second is 30 days from 01/01 and cannot stand for it.
    rows.withdrawals = {{d("29/12/2025"), QStringLiteral("AFFITTO"), 65000},
                        {d("02/12/2025"), QStringLiteral("AFFITTO"), 65000}};
    RecurringMovement m = rent();
    // Begun in December, the plan also has a date on 01/12 for the second row to belong to.
    m.from = d("01/12/2025");
    const auto due = recurring::dueNotRegistered({m}, QStringLiteral("04827.mdb"), rows,
                                                 d("01/01/2026"), d("01/02/2026"), {});
    // 29 December is January's rent paid early; 2 December is December's, outside the span.
    EXPECT_EQ(datesOf(due), QStringList{QStringLiteral("01/02")});
}

// The ledger holds 1000,00 in and 650,00 out, so each sum starts from 35000 cents.
TEST(ForeseenBalance, AddsThePlannedMovementsUpToEachMonthsEnd)
{
    AccountRows rows;
    rows.deposits = {{d("02/01/2026"), QStringLiteral("SALDO"), 100000}};
    rows.withdrawals = {{d("01/01/2026"), QStringLiteral("AFFITTO"), 65000}};
    RecurringMovement salary = rent();
    salary.ledger = ledger::Ledger::Deposits;
    salary.description = QStringLiteral("STIPENDIO");
    salary.cents = 185000;
    salary.day = 27;
    salary.from = d("27/01/2026");
    salary.until = d("27/02/2026");
    const auto months = recurring::foreseeBalance(
        {rent(), salary}, {{QStringLiteral("04827.mdb"), rows}}, d("15/01/2026"), {});
    // The month of the day asked and the twelve after it: January 2026 to January 2027.
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months[0].monthEnd, d("31/01/2026"));
    // On 15 January only the salary of the 27th is still to come; the rent of the 1st is already
    // in the ledger.
    EXPECT_EQ(months[0].balanceCents, 35000 + 185000);
    EXPECT_EQ(months[1].monthEnd, d("28/02/2026"));
    // February adds its rent and the second salary, which falls on the plan's last date and still
    // counts.
    EXPECT_EQ(months[1].balanceCents, 35000 + 2 * 185000 - 65000);
    EXPECT_EQ(months[12].monthEnd, d("31/01/2027"));
    // No more salaries come after February, while the rent goes on: twelve of them, from 1
    // February 2026 to 1 January 2027.
    EXPECT_EQ(months[12].balanceCents, 35000 + 2 * 185000 - 12 * 65000);
}

TEST(ForeseenBalance, DatesUpToTheDaySeenAreNotForeseenAgain)
{
    // February's rent was left out of the ledger after it was seen (the user took it out): only
    // the dates after the day seen are foreseen.
    AccountRows rows;
    rows.withdrawals = {{d("01/01/2026"), QStringLiteral("AFFITTO"), 65000}};
    recurring::RecurringState state;
    state.seenUntil = d("15/03/2026");
    const auto months = recurring::foreseeBalance({rent()}, {{QStringLiteral("04827.mdb"), rows}},
                                                  d("20/03/2026"), state);
    ASSERT_EQ(months.size(), 13u);
    // Month 0 is March, whose rent fell on the 1st, before both the day seen and today. April's is
    // the first one foreseen, negative because it is a withdrawal.
    EXPECT_EQ(months[0].plannedCents, 0);
    EXPECT_EQ(months[1].plannedCents, -65000);
    // A clock set back before the day seen foresees nothing seen already either.
    state.seenUntil = d("15/05/2026");
    // Today is still 20 March but dates are seen up to 15 May, so the later of the two days
    // decides: the rents of 1 April and 1 May stay out, and June's is the first foreseen.
    const auto back = recurring::foreseeBalance({rent()}, {{QStringLiteral("04827.mdb"), rows}},
                                                d("20/03/2026"), state);
    EXPECT_EQ(back[1].plannedCents, 0);
    EXPECT_EQ(back[2].plannedCents, 0);
    EXPECT_EQ(back[3].plannedCents, -65000);
}

} // namespace
