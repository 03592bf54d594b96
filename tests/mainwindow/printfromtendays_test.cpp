// "OK!" without a day clicked in the calendar prints from the date ten days before the last
// account selection: the date the selection put into the print-from box, also after a clicked
// day has been replaced by a later selection.
#include "mainwindow/mainwindow.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/textbox.h"
#include "platform/core/displayformat.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "support/mainwindowfixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// The ISO form, such as 2026-03-07, is the one the rows of the ledger files are written in, so the
// result goes into addRow as it is.
QString daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate);
}

// Month and day are padded to two digits and the year is not: 7 March 2002 gives
// "{versamenti.datavers} >=Date(2002,03,07)". The tests compare the whole string, so the spacing
// counts too.
QString formulaFrom(const QDate& day)
{
    return QStringLiteral("{versamenti.datavers} >=Date(%1,%2,%3)")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Column 1 of the report is the description. Without a preview or a document the list is empty, so
// a print that never opened fails the comparison instead of crashing the test.
QStringList printedDescriptions(const mainwindow::MainWindow& w)
{
    QStringList shown;
    const platform::ReportPreview* preview = w.controls().reportEngine->previewWindow();
    if (!preview || !preview->document())
        return shown;
    for (int r = 0; r < preview->document()->rowCount; ++r)
        shown << preview->document()->cell(r, 1);
    return shown;
}

TEST(PrintFromDate, OkWithoutACalendarClickPrintsFromTenDaysBeforeTheLastSelection)
{
    MainWindowFixture f;
    ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
    // One row on each side of the limit and one on it: with >= the row of ten days ago is printed
    // and the one of eleven days ago is not.
    for (const auto& [days, text] : {std::pair{11, "UNDICI"}, {10, "DIECI"}, {1, "IERI"}})
        f.addRow("04827.mdb", "versamenti", qPrintable(daysAgo(days)), text, "5");
    auto& w = f.open();
    const QDate tenDaysAgo = QDate::currentDate().addDays(-10);
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    EXPECT_EQ(w.controls().printFromBox->text(), platform::shortDate(tenDaysAgo));
    QTest::mouseClick(w.controls().printFromOkButton, Qt::LeftButton);
    EXPECT_EQ(w.controls().reportEngine->selectionFormula(), formulaFrom(tenDaysAgo));
    EXPECT_EQ(printedDescriptions(w), QStringList({"DIECI", "IERI"}));

    // A day clicked into the box, then another account and back: the selection's date again.
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    const QDate longAgo(2002, 3, 7);
    // The calendar's click is played in two steps, the value and then the signal. With 07/03/2002
    // left in the box all three rows would be printed, so UNDICI would show that the date had not
    // been replaced.
    w.controls().calendar->setValue(longAgo);
    emit w.controls().calendar->dateClick(longAgo);
    ASSERT_EQ(w.controls().printFromBox->text(), QStringLiteral("07/03/2002"));
    // The rows are in the first account's file, hence the way back to it before printing.
    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);
    QTest::mouseClick(w.controls().account1Button, Qt::LeftButton);
    // The box is still open after both selections, so OK can be pressed without the print-from
    // button.
    EXPECT_TRUE(w.controls().printFromBox->isVisible());
    EXPECT_EQ(w.controls().printFromBox->text(), platform::shortDate(tenDaysAgo));
    QTest::mouseClick(w.controls().printFromOkButton, Qt::LeftButton);
    EXPECT_EQ(w.controls().reportEngine->selectionFormula(), formulaFrom(tenDaysAgo));
    EXPECT_EQ(printedDescriptions(w), QStringList({"DIECI", "IERI"}));
    EXPECT_EQ(f.messages.texts, QStringList());
}

} // namespace
