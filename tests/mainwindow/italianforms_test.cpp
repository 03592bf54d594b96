// The program's forms are Italian whatever the desktop's locale: every path that writes a date or
// an amount writes the Italian form and reads it back, under a table of system locales.
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"
#include "printing/templatefiles.h"
#include "support/mainwindowfixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// Puts one default locale after another in place and checks that dates and amounts come out in the
// Italian form under each. One test calls the format and parse functions and the calendar
// directly. The other opens the main window and sends values through the grids, the calendar, the
// quick withdrawal button and the print-from box, then reads them back from the file, the captions
// and the report's selection formula. A grid row reaches the file when the current cell moves to
// another row, so each check of the file follows such a move.
struct SystemLocale {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores. The locale itself is not looked up from it.
    const char* name;
    QLocale locale;
};

// A desktop set to another language: Qt's default locale, which widgets and QLocale() take.
class UnderSystemLocale : public testing::TestWithParam<SystemLocale>
{
protected:
    // Runs before the test body, so the fixture, the window and the calendar built there come up
    // with the foreign default already in force.
    void SetUp() override { QLocale::setDefault(GetParam().locale); }
    // The default locale is shared by the whole process. Italian is set here rather than the
    // earlier value, so tests that run later start from Italian.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
};

TEST_P(UnderSystemLocale, FormatsAreItalian)
{
    // Day and month are both below 13, so a swapped 03/07/2002 would still look like a date; the
    // literal text is what tells them apart.
    const QDate day(2002, 3, 7);
    EXPECT_EQ(platform::shortDate(day), QStringLiteral("07/03/2002"));
    EXPECT_EQ(platform::formatDate(day, QStringLiteral("dd mmmm yyyy")),
              QStringLiteral("07 marzo 2002"));
    EXPECT_EQ(platform::formatDate(day, QStringLiteral("dddd")), QStringLiteral("giovedì"));
    EXPECT_EQ(platform::formatNumber(1234.56, QStringLiteral("#,##0.00")),
              QStringLiteral("1.234,56"));
    // The pattern has no decimals, so the .4 is dropped, while the sign and the dots between
    // thousands stay.
    EXPECT_EQ(platform::formatNumber(-2390000.4, QStringLiteral("#,##0")),
              QStringLiteral("-2.390.000"));
    // 13 cannot be a month, so reading the month first could not give this date.
    EXPECT_EQ(platform::parseDate(QStringLiteral("13/12/2026")), QDate(2026, 12, 13));
    EXPECT_EQ(platform::parseNumber(QStringLiteral("1.234,56")), 1234.56);

    // The calendar's month and weekday names.
    platform::MonthCalendar calendar;
    // Asks the calendar for its own locale; a plain QLocale() here would only return the default
    // set for the test.
    EXPECT_EQ(calendar.locale().monthName(3), QStringLiteral("marzo"));
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::NarrowFormat), QStringLiteral("L"));
    // An en_US default would start the week on Sunday.
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
}

TEST_P(UnderSystemLocale, EveryWrittenDateAndAmountRoundTripsInItalian)
{
    MainWindowFixture f;
    ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
    // One row in each ledger puts the new-row line at row 1 of both grids; 10 and 5 are the
    // amounts the later totals start from.
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    f.addRow("04827.mdb", "prelievi", "2002-03-02", "B", "5");
    auto& w = f.open();
    const QDate day(2002, 3, 7);

    // Typing into the deposits grid's new-row line.
    testsupport::clickCell(w.controls().deposits.grid, 1, 0);
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("07/03/2002")));
    w.controls().deposits.grid->columns(1).setText(QVariant(QStringLiteral("SCRITTO")));
    w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("1.234,56")));
    // Leaving row 1 is what writes the new row.
    w.controls().deposits.grid->setCurrentCell(0, 1);
    // The calendar into the grid's date cell of the first row.
    w.controls().deposits.grid->setCurrentCell(0, 0);
    w.controls().calendar->setValue(day.addDays(1));
    // The signal is emitted by hand after the value is set, as a click on that day would do; the
    // cell is expected to hold the date straight afterwards.
    emit w.controls().calendar->dateClick(day.addDays(1));
    EXPECT_EQ(w.controls().deposits.grid->columns(0).text(), QStringLiteral("08/03/2002"));
    // Leaves row 0 so that the date from the calendar is written before the file is read.
    w.controls().deposits.grid->setCurrentCell(1, 1);
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"),
              (QStringList{"2002-03-08|A|10.0", "2002-03-07|SCRITTO|1234.56"}));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("1.244,56"));
    // 10 + 1,234.56 = 1,244.56 euro; at the fixed rate of 1,936.27 lire that is 2,409,804.19,
    // shown without decimals.
    EXPECT_EQ(w.controls().deposits.lire->caption(), QStringLiteral("2.409.804"));

    // "Azione Aiuto" on the withdrawals grid's new-row line.
    const QDate today = QDate::currentDate();
    // The button fills the row the cursor is on, so the cursor goes to the new-row line first.
    w.controls().withdrawals.grid->setCurrentCell(1, 1);
    QTest::mouseClick(w.controls().quickWithdrawalButton, Qt::LeftButton);
    w.controls().withdrawals.grid->setCurrentCell(0, 1);
    // The file keeps ISO dates and a decimal point; the Italian form appears only in the grid,
    // checked next.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"),
              (QStringList{"2002-03-02|B|5.0",
                           QDate(today.year(), today.month(), 13).toString(Qt::ISODate) +
                               "|AZIONE AIUTO|15.49"}));
    // columns(n).text() reads the current row, so the cursor has to return to the row just
    // written.
    w.controls().withdrawals.grid->setCurrentCell(1, 0);
    EXPECT_EQ(w.controls().withdrawals.grid->columns(0).text(),
              QDate(today.year(), today.month(), 13).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(w.controls().withdrawals.grid->columns(2).text(), QStringLiteral("15,49"));
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("20,49"));
    EXPECT_EQ(f.messages.count(), 0);

    // The calendar into the print-from box, then "OK!".
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    EXPECT_EQ(w.controls().printFromBox->text(),
              today.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
    // Earlier the same calendar signal filled a grid cell. After this button it fills the box,
    // although a deposits cell was clicked just before.
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    w.controls().calendar->setValue(day);
    emit w.controls().calendar->dateClick(day);
    EXPECT_EQ(w.controls().printFromBox->text(), QStringLiteral("07/03/2002"));
    QTest::mouseClick(w.controls().printFromOkButton, Qt::LeftButton);
    // The formula takes year, month and day as separate zero-padded numbers, so 07/03/2002 in the
    // box must be read day first to give 2002,03,07.
    EXPECT_EQ(w.controls().reportEngine->selectionFormula(),
              QStringLiteral("{versamenti.datavers} >=Date(2002,03,07)"));
    EXPECT_EQ(f.messages.count(), 0);
}

// it_IT is the plain case. The others differ from it in one or more of separators, date order,
// names and first weekday: en_US puts the month first, sv_SE and ja_JP the year.
INSTANTIATE_TEST_SUITE_P(
    Desktops, UnderSystemLocale,
    testing::Values(SystemLocale{"C", QLocale::c()},
                    SystemLocale{"POSIX", QLocale(QStringLiteral("POSIX"))},
                    SystemLocale{"it_IT", QLocale(QLocale::Italian, QLocale::Italy)},
                    SystemLocale{"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
                    SystemLocale{"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom)},
                    SystemLocale{"de_DE", QLocale(QLocale::German, QLocale::Germany)},
                    SystemLocale{"sv_SE", QLocale(QLocale::Swedish, QLocale::Sweden)},
                    SystemLocale{"hu_HU", QLocale(QLocale::Hungarian, QLocale::Hungary)},
                    SystemLocale{"ko_KR", QLocale(QLocale::Korean, QLocale::SouthKorea)},
                    SystemLocale{"ja_JP", QLocale(QLocale::Japanese, QLocale::Japan)}),
    [](const testing::TestParamInfo<SystemLocale>& info) { return std::string(info.param.name); });

} // namespace
