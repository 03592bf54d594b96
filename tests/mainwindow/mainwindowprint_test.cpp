// The print buttons and the exit image of the main window, end to end: the window's state, the
// report engine's members, the preview window, and the program's end after the flight.
#include "mainwindow/exitanimation.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/imagecontrol.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/textbox.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "support/mainwindowfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// Each test gets its own fixture with the templates installed and three rows stored, so a test
// only has to open the window, drive its controls and read back the engine, the preview or the
// messages. Opening is left to the tests because the rows must be in the files before the window
// reads them.
class MainWindowPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        // The drive of f already exists here, since members are built before SetUp runs. A failed
        // assertion in SetUp keeps the test body from running without templates.
        ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
        // The two deposits lie on either side of 5 March 2002, the day the tests pick, so a report
        // from that day keeps SECONDA and drops PRIMA. The withdrawal has its own description, so
        // printing the wrong ledger would show.
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "PRIMA", "10");
        f.addRow("04827.mdb", "versamenti", "2002-03-10", "SECONDA", "20");
        f.addRow("04827.mdb", "prelievi", "2002-03-05", "PRELIEVO", "7");
    }

    // The descriptions in the report on screen.
    QStringList printedDescriptions(mainwindow::MainWindow& w)
    {
        QStringList shown;
        // With no preview or no document the list stays empty, so a comparison with expected rows
        // fails instead of dereferencing null.
        const platform::ReportPreview* preview = w.controls().reportEngine->previewWindow();
        if (!preview || !preview->document())
            return shown;
        for (int r = 0; r < preview->document()->rowCount; ++r)
            shown << preview->document()->cell(r, 1);
        return shown;
    }

    MainWindowFixture f;
};

TEST_F(MainWindowPrint, NothingIsPrintedBeforeALedgerIsSelected)
{
    // No grid cell is clicked after opening, which leaves the window without a selected ledger.
    auto& w = f.open();
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    // One message for each button, in click order; the double space is part of the expected text.
    EXPECT_EQ(f.messages.texts, QStringList({"Seleziona  Versamenti o Prelievi",
                                             "Seleziona  Versamenti o Prelievi"}));
    EXPECT_EQ(f.messages.titles.value(0), QStringLiteral("Gestione Conto Corrente"));
    EXPECT_EQ(w.controls().reportEngine->previewWindow(), nullptr);
    // The refusal has to come before the date box is shown or the calendar is redirected to it.
    EXPECT_FALSE(w.controls().printFromBox->isVisible());
    EXPECT_EQ(w.state.destinoData, mainwindow::DateTarget::None);
}

TEST_F(MainWindowPrint, PrintsTheSelectedLedgerWholeThenFromTheDateInTheBox)
{
    auto& w = f.open();
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    // The template name begins with 4827, without the leading zero of the account file 04827.mdb.
    EXPECT_EQ(w.controls().reportEngine->reportFileName(),
              QStringLiteral("c:\\Quilvarasto\\4827versamenti.rpt"));
    EXPECT_EQ(w.controls().reportEngine->selectionFormula(), QString());
    ASSERT_NE(w.controls().reportEngine->previewWindow(), nullptr);
    EXPECT_EQ(w.controls().reportEngine->previewWindow()->geometry().size(), QSize(600, 400));
    EXPECT_EQ(printedDescriptions(w), QStringList({"PRIMA", "SECONDA"}));
    // The rows the grid shows, not a second read of the file.
    EXPECT_TRUE(w.controls().reportEngine->previewWindow()->document()->fromHeldRows);

    // "Stampa dal...." on the withdrawals, a day from the calendar, then the deposits grid is
    // clicked and "OK!" prints the ledger selected now.
    testsupport::clickCell(w.controls().withdrawals.grid, 0, 1);
    // This button prints nothing yet: it reveals the box and its OK button and makes the box the
    // target of the next calendar date.
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    EXPECT_TRUE(w.controls().printFromBox->isVisible());
    EXPECT_TRUE(w.controls().printFromOkButton->isVisible());
    EXPECT_EQ(w.state.destinoData, mainwindow::DateTarget::PrintFromBox);
    w.controls().calendar->setValue(QDate(2002, 3, 5));
    // The signal is emitted directly, so the test does not depend on where the calendar draws a
    // day.
    emit w.controls().calendar->dateClick(QDate(2002, 3, 5));
    EXPECT_EQ(w.controls().printFromBox->text(), QStringLiteral("05/03/2002"));
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    QTest::mouseClick(w.controls().printFromOkButton, Qt::LeftButton);
    // The box shows the day first, the formula takes the year first. Swapping day and month would
    // give 3 May and leave the report empty, as both deposits are earlier.
    EXPECT_EQ(w.state.formulaData, QStringLiteral("Date(2002,03,05)"));
    EXPECT_EQ(w.controls().reportEngine->selectionFormula(),
              QStringLiteral("{versamenti.datavers} >=Date(2002,03,05)"));
    EXPECT_EQ(printedDescriptions(w), QStringList({"SECONDA"}));
    EXPECT_FALSE(w.controls().printFromBox->isVisible());
    EXPECT_FALSE(w.controls().printFromOkButton->isVisible());
    // The target returns to the grid of the selected ledger, so a later date no longer goes to the
    // hidden box.
    EXPECT_EQ(w.state.destinoData, mainwindow::DateTarget::DepositsGrid);

    // The whole ledger again: the date condition is cleared.
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    // The same engine serves both reports, so a condition left over from the previous one would
    // print SECONDA alone.
    EXPECT_EQ(w.controls().reportEngine->selectionFormula(), QString());
    EXPECT_EQ(printedDescriptions(w), QStringList({"PRIMA", "SECONDA"}));
    EXPECT_EQ(f.messages.count(), 0);
}

// The preview's "Salva CSV..." is the window's: the rows of the report in view, from its ledger.
TEST_F(MainWindowPrint, SavedCsvHoldsTheRowsOfTheReportInView)
{
    auto& w = f.open();
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    QTest::mouseClick(w.controls().printFromButton, Qt::LeftButton);
    w.controls().calendar->setValue(QDate(2002, 3, 5));
    emit w.controls().calendar->dateClick(QDate(2002, 3, 5));
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    QTest::mouseClick(w.controls().printFromOkButton, Qt::LeftButton);
    platform::ReportPreview* preview = w.controls().reportEngine->previewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->saveCsvAction()->isEnabled());

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("versamenti.csv"));
    // The path is passed straight to saveCsv; the action itself is only checked for being enabled.
    ASSERT_TRUE(preview->saveCsv(csv).ok());
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The stored 2002-03-10 and 20 come out as 10/03/2002 and 20,00, separated by semicolons.
    EXPECT_TRUE(text.contains("10/03/2002;SECONDA;20,00")) << text.constData();
    EXPECT_FALSE(text.contains("PRIMA")) << text.constData();
}

TEST_F(MainWindowPrint, AMissingTemplateIsReportedAndTheWindowGoesOn)
{
    auto& w = f.open();
    // Removing the file must succeed, which also confirms that SetUp put the template on this
    // drive.
    ASSERT_TRUE(QFile::remove(f.drive.file(QStringLiteral("Quilvarasto/4827prelievi.rpt"))));
    testsupport::clickCell(w.controls().withdrawals.grid, 0, 1);
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    ASSERT_EQ(f.messages.count(), 1);
    // Only the file name is required in the message, so its wording may change freely.
    EXPECT_TRUE(f.messages.texts.value(0).contains(QStringLiteral("4827prelievi.rpt")))
        << f.messages.texts.value(0).toStdString();
    EXPECT_TRUE(w.isVisible());
}

TEST(ExitImage, FliesThenWritesARowThatFitsAndEnds)
{
    MainWindowFixture f;
    auto& w = f.open();
    w.controls().deposits.grid->setCurrentCell(0, 1);
    // The text is set without leaving the row, so the edit is still pending when the exit image is
    // clicked.
    w.controls().deposits.grid->columns(1).setText(QVariant(QStringLiteral("ULTIMA")));
    QTest::mouseClick(w.controls().exitImage, Qt::LeftButton);
    // Nothing waits between the click and these checks: the flight, the write and the closing must
    // all be over when mouseClick returns.
    EXPECT_EQ(w.controls().exitImage->leftTwips(), 11870);
    EXPECT_EQ(w.controls().exitImage->topTwips(), 7685);
    // The columns never filled in are stored as NULL, and a description alone is enough for the
    // row to be accepted.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"NULL|ULTIMA|NULL"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.messages.count(), 0);
}

TEST(ExitImage, DropsARowThatDoesNotFitWithoutAWord)
{
    MainWindowFixture f;
    auto& w = f.open();
    w.controls().deposits.grid->setCurrentCell(0, 0);
    // The first column holds the date and "domani" is not one, so the pending row cannot be
    // stored.
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("domani")));
    QTest::mouseClick(w.controls().exitImage, Qt::LeftButton);
    EXPECT_TRUE(f.rowsInFile("04827.mdb", "versamenti").isEmpty());
    // The rejected row must not hold up the exit: the window closes just as it does after a
    // successful write.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(f.messages.count(), 0);
}

} // namespace
