// The calendar moved without a click on a day: keys and paging to another month raise no
// DateClick and write no date, whether a grid's date cell or the print-from box is the target;
// an account selection afterwards brings the calendar back to today.
#include "mainwindow/mainwindow.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// The calendar's inner table view, found among its children at whatever depth, takes the focus and
// the keys in place of the calendar widget itself.
QWidget* daysOf(platform::MonthCalendar* calendar)
{
    return calendar->findChild<QTableView*>();
}

void keys(platform::MonthCalendar* calendar, std::initializer_list<int> pressed,
          Qt::KeyboardModifiers modifiers = {})
{
    for (const int key : pressed)
        QTest::keyClick(daysOf(calendar), Qt::Key(key), modifiers);
}

// The arrows are found by the object names Qt gives the buttons of its calendar widget. A failed
// ASSERT leaves this function alone, not the test: the move then changes nothing and the caller's
// check on moveCalendar() fails as well.
void clickArrow(platform::MonthCalendar* calendar, const char* name)
{
    auto* arrow = calendar->findChild<QToolButton*>(QLatin1String(name));
    ASSERT_NE(arrow, nullptr) << name;
    QTest::mouseClick(arrow, Qt::LeftButton);
}

struct MoveCase {
    const char* name;
    std::function<void(platform::MonthCalendar*)> move;
};

// Each case has to end somewhere other than where it began, since both tests expect moveCalendar()
// to return true. With a day for Right and Left and a week for Down, ArrowKeys goes from the 14th
// to the 15th, the 22nd and the 21st, not back to the 14th.
const MoveCase kMoves[] = {
    {"ArrowKeys",
     [](auto* c) {
         keys(c, {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left});
     }},
    {"HomeAndEnd",
     [](auto* c) {
         keys(c, {Qt::Key_End, Qt::Key_Home});
     }},
    {"PageKeys",
     [](auto* c) {
         keys(c, {Qt::Key_PageDown, Qt::Key_PageDown});
     }},
    {"YearKeys", [](auto* c) { keys(c, {Qt::Key_PageUp}, Qt::ControlModifier); }},
    {"EnterOnADay",
     [](auto* c) {
         keys(c, {Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter});
     }},
    {"NextMonthArrow", [](auto* c) { clickArrow(c, "qt_calendar_nextmonth"); }},
    {"PreviousMonthArrow", [](auto* c) { clickArrow(c, "qt_calendar_prevmonth"); }},
};

class CalendarMove : public testing::TestWithParam<MoveCase>
{
protected:
    // The row goes into the file before the window opens, so that the window reads it. The fixed
    // date in 2002 gives each case the same start and cannot be today.
    void SetUp() override
    {
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
        w = &f.open();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        calendar = w->controls().calendar;
        calendar->setValue(QDate(2002, 3, 14));
    }

    // Moves the calendar as the case does; true when it changed the date or the month shown.
    bool moveCalendar()
    {
        const QDate before = calendar->value();
        const int month = calendar->monthShown();
        // The spy starts here, so signals from the clicks and setValue() calls before the move are
        // not counted.
        QSignalSpy clicks(calendar, &platform::MonthCalendar::dateClick);
        daysOf(calendar)->setFocus();
        GetParam().move(calendar);
        EXPECT_EQ(clicks.count(), 0);
        // Both are compared because one may stay put: a move of exactly a year keeps the month
        // number at 3, while paging may change the month shown and leave the date.
        return calendar->value() != before || calendar->monthShown() != month;
    }

    MainWindowFixture f;
    mainwindow::MainWindow* w = nullptr;
    platform::MonthCalendar* calendar = nullptr;
};

TEST_P(CalendarMove, RaisesNoDateClickAndWritesNoDate)
{
    // The deposits grid's date cell as the target.
    testsupport::clickCell(w->controls().deposits.grid, 0, 0);
    ASSERT_EQ(w->state.destinoData, mainwindow::DateTarget::DepositsGrid);
    EXPECT_TRUE(moveCalendar());
    EXPECT_FALSE(w->controls().deposits.grid->hasPendingEdit());
    EXPECT_EQ(w->controls().deposits.grid->columns(0).text(), QStringLiteral("01/03/2002"));

    // The print-from box as the target.
    QTest::mouseClick(w->controls().printFromButton, Qt::LeftButton);
    ASSERT_EQ(w->state.destinoData, mainwindow::DateTarget::PrintFromBox);
    const QString box = w->controls().printFromBox->text();
    // Back to the 14th for a second move. The box text was taken before this, so a write caused by
    // setValue() would show too.
    calendar->setValue(QDate(2002, 3, 14));
    EXPECT_TRUE(moveCalendar());
    EXPECT_EQ(w->controls().printFromBox->text(), box);
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"2002-03-01|A|10.0"});
    EXPECT_EQ(f.messages.texts, QStringList());
}

TEST_P(CalendarMove, ThenAnAccountSelectionShowsToday)
{
    EXPECT_TRUE(moveCalendar());
    QTest::mouseClick(w->controls().account2Button, Qt::LeftButton);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar->value(), today);
    // The page shown is checked apart from the date, as the two can differ after paging.
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
}

INSTANTIATE_TEST_SUITE_P(Moves, CalendarMove, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
