// The plan file: read and written back alike, its mistakes named by line; the file of what was
// seen and skipped beside it.

#include "platform/core/programpath.h"
#include "recurring/recurringplan.h"
#include "recurring/recurringstate.h"
#include "support/driveroot.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{

using recurring::Frequency;
using recurring::RecurringMovement;

TEST(PlanText, ReadsEachLineAndWritesItBackAlike)
{
    // Mixes what a hand-written file may hold: a comment line, a line ended by CR LF, a ledger
    // name in capitals, doubled spaces, a point for thousands, and a single decimal. So 1.850 is
    // 185000 cents and 8,5 is 850.
    const QByteArray text =
        "# commento\n"
        "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n"
        "04827.mdb | versamenti | STIPENDIO | 1.850 | mensile 27 | dal 27/01/2026 | al "
        "27/12/2027\r\n"
        "51736.mdb | PRELIEVI |  IMPOSTA  DI BOLLO | 8,5 | trimestrale 31 | dal 31/03/2026\n";
    const auto plan = recurring::parsePlan(text);
    ASSERT_TRUE(plan.ok()) << plan.error().userMessage.toStdString();
    // The comment line gives no movement, so the salary is at index 1.
    ASSERT_EQ(plan.value().size(), 3);
    const RecurringMovement& salary = plan.value()[1];
    EXPECT_EQ(salary.ledger, ledger::Ledger::Deposits);
    EXPECT_EQ(salary.cents, 185000);
    EXPECT_EQ(salary.day, 27);
    EXPECT_EQ(salary.until, QDate(2027, 12, 27));
    // Spaces around a part are dropped and a run of them inside the description becomes one.
    EXPECT_EQ(plan.value()[2].description, QStringLiteral("IMPOSTA DI BOLLO"));
    EXPECT_EQ(plan.value()[2].cents, 850);
    EXPECT_EQ(plan.value()[2].frequency, Frequency::Quarterly);
    // What must survive the round trip is the movements, not the text: the second parse is
    // compared with the first, field by field through their equality.
    const auto again = recurring::parsePlan(recurring::planText(plan.value()));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), plan.value());
}

// One faulty plan line, given without its line end, and a piece of the message it must bring,
// often the very text the user wrote.
struct MistakeCase {
    const char* name;
    QByteArray line;
    const char* says;
};

class PlanMistake : public ::testing::TestWithParam<MistakeCase>
{
};

TEST_P(PlanMistake, IsNamedByItsLine)
{
    const auto plan = recurring::parsePlan("# prima\n" + GetParam().line + "\n");
    ASSERT_FALSE(plan.ok());
    const QString message = plan.error().userMessage;
    EXPECT_TRUE(message.contains(QStringLiteral("riga 2:"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().says))) << message.toStdString();
}

// A point is taken only as a thousands mark, so 650.5 is refused while 1.850 is read above. An
// amount needs at most two decimals and must not be zero. The day goes from 1 to 31, and a date
// must exist in the calendar: 31/02 is refused, not moved to the month's end.
const MistakeCase kMistakes[] = {
    {"FiveParts", "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1", "sei o sette parti"},
    {"UnknownLedger", "04827.mdb | uscite | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026",
     "«uscite»"},
    {"NotAnAccountFile", "conto.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026",
     "numero del conto"},
    {"AmountWithPoint", "04827.mdb | prelievi | AFFITTO | 650.5 | mensile 1 | dal 01/01/2026",
     "«650.5»"},
    {"ZeroAmount", "04827.mdb | prelievi | AFFITTO | 0,00 | mensile 1 | dal 01/01/2026", "«0,00»"},
    {"ThreeDecimals", "04827.mdb | prelievi | AFFITTO | 1,005 | mensile 1 | dal 01/01/2026",
     "«1,005»"},
    {"UnknownFrequency",
     "04827.mdb | prelievi | AFFITTO | 650,00 | settimanale 1 | dal "
     "01/01/2026",
     "«settimanale 1»"},
    {"DayZero", "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 0 | dal 01/01/2026", "giorno 0"},
    {"Day32", "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 32 | dal 01/01/2026", "giorno 32"},
    {"NoSuchDate", "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 31/02/2026",
     "dal 31/02/2026"},
    {"EndBeforeStart",
     "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026 | al 01/12/2025",
     "prima della prima"},
    {"NoDescription", "04827.mdb | prelievi |  | 650,00 | mensile 1 | dal 01/01/2026",
     "descrizione"},
};

INSTANTIATE_TEST_SUITE_P(Lines, PlanMistake, ::testing::ValuesIn(kMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanFile, IsWrittenWholeForTheUserAloneAndTheStateApart)
{
    testsupport::DriveRoot drive;
    drive.createAccounts();
    // Before a plan has been written, reading gives an empty plan and not an error.
    auto none = recurring::readPlan();
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().isEmpty());
    const auto plan = recurring::parsePlan(
        "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n");
    ASSERT_TRUE(plan.ok());
    ASSERT_TRUE(recurring::writePlan(plan.value()).ok());
    // The plan's place is a program path; Qt's file classes need the host's.
    const QString host = platform::hostPath(recurring::planFile());
    // Qt's permission flags use one hex digit for each class of user, so 0x0077 covers the group
    // and all others: none of their bits may be set.
    EXPECT_EQ(QFileInfo(host).permissions() & 0x0077, 0);
    const auto read = recurring::readPlan();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), plan.value());

    recurring::RecurringState state;
    state.seenUntil = QDate(2027, 1, 4);
    // The skip is stored for one movement on one date, so below 1 February is skipped and 1 March
    // of the same movement is not.
    state.skipped.insert(recurring::RecurringState::skipKey(plan.value()[0], QDate(2026, 2, 1)));
    ASSERT_TRUE(recurring::writeState(state).ok());
    const auto back = recurring::readState();
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), state);
    EXPECT_TRUE(back.value().isSkipped(plan.value()[0], QDate(2026, 2, 1)));
    EXPECT_FALSE(back.value().isSkipped(plan.value()[0], QDate(2026, 3, 1)));
    // Read only after the state has been written; any earlier, the check would pass even if
    // writing the state added to the plan.
    QFile planAgain(host);
    ASSERT_TRUE(planAgain.open(QIODevice::ReadOnly));
    EXPECT_FALSE(planAgain.readAll().contains("saltato")) << "the plan is the user's alone";
}

} // namespace
