// Ctrl+F, Enter, F3, Shift+F3 and Esc in the real main window: the "Cerca" window moves the
// current row of the grid it was opened from, tells when it wraps or finds nothing, and a row in
// edit is written (or refused with its message) before the current row moves.
#include "mainwindow/finddialog.h"
#include "mainwindow/ledgerfind.h"
#include "mainwindow/mainwindow.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using mainwindow::FindDialog;
using platform::DataGrid;

// Sends real key events to the main window and to its "Cerca" window, then checks the grid's
// current cell, the note in the window and, for edits, the file. Each helper activates the window
// it types into before sending keys, because focus follows the active window. Within a test the
// steps build on each other: a search starts from the row where the previous one stopped, and F3
// repeats the text last searched.
class LedgerFindKeys : public testing::Test
{
protected:
    // The rows go in before the window opens, so the grids load them. Unsorted, deposits rows 0 to
    // 3 are "Caffè al bar", "STIPENDIO", "Assicurazione" and "caffe e cornetto", and the row
    // numbers in the tests rely on that order.
    void SetUp() override
    {
        // Through SQL of its own: the texts hold accents.
        f.drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                     QStringLiteral("INSERT INTO versamenti VALUES"
                                    " ('2002-03-01', 'Caffè al bar', 2.5),"
                                    " ('2002-03-15', 'STIPENDIO', 1500),"
                                    " ('2002-04-02', 'Assicurazione', 15.49),"
                                    " ('2002-05-01', 'caffe e cornetto', 3.2);"
                                    "INSERT INTO prelievi VALUES"
                                    " ('2002-03-02', 'AFFITTO', 400.5),"
                                    " ('2002-03-05', 'Bolletta luce', 80)"));
        auto& w = f.open();
        w.activateWindow();
        // Activation is asynchronous, so the test waits for it rather than send keys to a window
        // that is not active yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    mainwindow::MainWindow& w() { return f.window(); }
    // search() and press() use this pointer without a null check, so a test opens the window with
    // Ctrl+F or F3 before calling them.
    FindDialog* dialog() { return w().controls().ledgerFind->dialog(); }

    // Returns the first visible line edit in the viewport, or null when no cell is being edited.
    // Hidden ones are skipped because a closed editor can live on until its deferred deletion.
    static QLineEdit* openEditor(DataGrid* grid)
    {
        for (QLineEdit* e : grid->view()->viewport()->findChildren<QLineEdit*>()) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }
    // Types into the current cell: the first key opens the editor, which takes the rest.
    static void typeIntoCell(DataGrid* grid, const QString& text)
    {
        // For "32/13/2002" the view gets "3" and the editor "2/13/2002". An empty text would open
        // no editor and fail the assertion below.
        QTest::keyClicks(grid->view(), text.left(1));
        QLineEdit* editor = openEditor(grid);
        // ASSERT leaves only this helper, not the test that called it, so the test goes on after
        // the failure is recorded.
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
    }
    // Where the keys go in a grid: its open editor, else its table view.
    static QWidget* keysOf(DataGrid* grid)
    {
        QLineEdit* editor = openEditor(grid);
        // The cast gives both arms of the conditional a common type; a line edit and a table view
        // do not convert to each other.
        return editor ? static_cast<QWidget*>(editor) : grid->view();
    }
    // Keys go to the active window, as a user's do: the main window for a grid's keys, the
    // "Cerca" window for its own.
    static void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void keyInGrid(DataGrid* grid, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        activate(&w());
        // Looked up after the activation, so the key goes to the editor if one is open at that
        // moment. This is how Ctrl+F gets pressed in the middle of an edit.
        QWidget* keys = keysOf(grid);
        keys->setFocus();
        QTest::keyClick(keys, key, modifiers);
    }
    void ctrlF(DataGrid* grid) { keyInGrid(grid, Qt::Key_F, Qt::ControlModifier); }
    void search(const QString& text, Qt::Key key = Qt::Key_Return,
                Qt::KeyboardModifiers modifiers = {})
    {
        // The old text is cleared first, so each search stands alone; the default key, Return,
        // starts it.
        activate(dialog());
        dialog()->textBox->clear();
        QTest::keyClicks(dialog()->textBox, text);
        QTest::keyClick(dialog()->textBox, key, modifiers);
    }
    // Leaves the text box as it is, so F3 and Shift+F3 repeat the search already typed there.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        activate(dialog());
        QTest::keyClick(dialog()->textBox, key, modifiers);
    }

    testsupport::MainWindowFixture f;
};

TEST_F(LedgerFindKeys, EnterF3ShiftF3AndEscInTheDepositsGrid)
{
    testsupport::clickCell(w().controls().deposits.grid, 0, 0);
    ctrlF(w().controls().deposits.grid);
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Cerca"));
    // The window must not be modal, since the grid has to go on taking keys while it is open.
    EXPECT_FALSE(dialog()->isModal());
    activate(dialog());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dialog()->textBox; }))
        << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(w().controls().ledgerFind->grid(), w().controls().deposits.grid);

    // Row 0 matches too, as case and accents are ignored, but the search begins after the current
    // row and so stops at row 3.
    search(QStringLiteral("caffe"));
    EXPECT_EQ(w().controls().deposits.grid->row(), 3);
    EXPECT_EQ(w().controls().deposits.grid->col(), 1);
    EXPECT_EQ(dialog()->note(), QString());

    // Nothing matches after row 3, so the search goes on from the top to row 0 and the note says
    // so.
    press(Qt::Key_F3);
    EXPECT_EQ(w().controls().deposits.grid->row(), 0);
    EXPECT_EQ(dialog()->note(), QStringLiteral("Ricerca ripresa dall'inizio"));

    // Backwards from row 0 it wraps the other way, to row 3.
    press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w().controls().deposits.grid->row(), 3);
    EXPECT_EQ(dialog()->note(), QStringLiteral("Ricerca ripresa dalla fine"));

    // From row 3 back to row 0 no end is crossed, so the earlier note must be gone.
    press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w().controls().deposits.grid->row(), 0);
    EXPECT_EQ(dialog()->note(), QString());

    QTest::mouseClick(dialog()->amountOption, Qt::LeftButton);
    // The dot separates thousands: 1.500 finds the 1500 of row 1, and the cursor lands in the
    // amount column.
    search(QStringLiteral("1.500"));
    EXPECT_EQ(w().controls().deposits.grid->row(), 1);
    EXPECT_EQ(w().controls().deposits.grid->col(), 2);

    // A withdrawal is not in the deposits ledger.
    QTest::mouseClick(dialog()->allOption, Qt::LeftButton);
    search(QStringLiteral("bolletta"));
    EXPECT_EQ(dialog()->note(), QStringLiteral("Nessun risultato"));
    // A search without a result leaves the current row where the last match put it.
    EXPECT_EQ(w().controls().deposits.grid->row(), 1);

    QTest::mouseClick(dialog()->dateOption, Qt::LeftButton);
    search(QStringLiteral("aprile"));
    // A text that is neither a date nor a month gets a hint instead of "Nessun risultato".
    EXPECT_EQ(dialog()->note(), QStringLiteral("Scrivere una data gg/mm/aaaa o un mese mm/aaaa"));
    search(QStringLiteral("04/2002"));
    // A month matches any day in it: 04/2002 finds 2002-04-02.
    EXPECT_EQ(w().controls().deposits.grid->row(), 2);
    EXPECT_EQ(w().controls().deposits.grid->col(), 0);

    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(w().isVisible());
    // Focus returns after the window closes, with some delay, and may land on a child of the grid,
    // hence the wait and the ancestor check.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w().controls().deposits.grid->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_EQ(w().controls().deposits.grid->row(), 2);
    EXPECT_EQ(f.messages.count(), 0);
}

TEST_F(LedgerFindKeys, TheWithdrawalsGridSearchesItsOwnLedgerAndF3WorksInTheGrid)
{
    // Gives the deposits grid a known current row, so the check below can show that the search in
    // the other grid did not move it.
    testsupport::clickCell(w().controls().deposits.grid, 0, 1);
    testsupport::clickCell(w().controls().withdrawals.grid, 0, 1);
    ctrlF(w().controls().withdrawals.grid);
    EXPECT_EQ(dialog()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly) != nullptr, true);
    search(QStringLiteral("BOLLETTA"));
    EXPECT_EQ(w().controls().withdrawals.grid->row(), 1);
    EXPECT_EQ(w().controls().deposits.grid->row(), 0);

    press(Qt::Key_Escape);
    ASSERT_FALSE(dialog()->isVisible());
    // The only match is the current row: F3 in the grid wraps round to it, and the closed window
    // comes back to say so.
    keyInGrid(w().controls().withdrawals.grid, Qt::Key_F3);
    EXPECT_EQ(w().controls().withdrawals.grid->row(), 1);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->note(), QStringLiteral("Ricerca ripresa dall'inizio"));

    // Ctrl+F in the other grid turns the window to that ledger.
    ctrlF(w().controls().deposits.grid);
    EXPECT_EQ(w().controls().ledgerFind->grid(), w().controls().deposits.grid);
    search(QStringLiteral("assicurazione"));
    EXPECT_EQ(w().controls().deposits.grid->row(), 2);
    EXPECT_EQ(w().controls().withdrawals.grid->row(), 1);
}

// With no earlier text to repeat, F3 asks for one and leaves the current row alone.
TEST_F(LedgerFindKeys, F3InAGridBeforeAnySearchOpensTheWindow)
{
    testsupport::clickCell(w().controls().deposits.grid, 1, 1);
    keyInGrid(w().controls().deposits.grid, Qt::Key_F3);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(w().controls().deposits.grid->row(), 1);
}

// Sorted, the rows are 1500, 15.49, 3.2 and 2.5, so both matches lie below "STIPENDIO". In file
// order the second match would be reached only by wrapping, so the empty note at the end is what
// proves that the shown order is followed.
TEST_F(LedgerFindKeys, NextMatchFollowsTheSortedOrderShown)
{
    testsupport::clickHeader(w().controls().deposits.grid, 2); // by amount, largest first
    testsupport::clickCell(w().controls().deposits.grid, 0, 1);
    ASSERT_EQ(w().controls().deposits.grid->columns(1).text(), QStringLiteral("STIPENDIO"));
    ctrlF(w().controls().deposits.grid);
    search(QStringLiteral("caffe"));
    EXPECT_EQ(w().controls().deposits.grid->columns(1).text(), QStringLiteral("caffe e cornetto"));
    press(Qt::Key_F3);
    EXPECT_EQ(w().controls().deposits.grid->columns(1).text(), QStringLiteral("Caffè al bar"));
    EXPECT_EQ(dialog()->note(), QString());
}

TEST_F(LedgerFindKeys, ARowInEditIsWrittenBeforeTheCurrentRowMoves)
{
    testsupport::clickCell(w().controls().deposits.grid, 1, 1);
    typeIntoCell(w().controls().deposits.grid, QStringLiteral("STIPENDIO aprile"));
    // The key goes to the open editor, with the row still unwritten; moving to the match at row 3
    // is what requires the write.
    ctrlF(w().controls().deposits.grid);
    search(QStringLiteral("caffe"));
    EXPECT_EQ(w().controls().deposits.grid->row(), 3);
    EXPECT_FALSE(w().controls().deposits.grid->hasPendingEdit());
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti").at(1),
              QStringLiteral("2002-03-15|STIPENDIO aprile|1500.0"));
    EXPECT_EQ(f.messages.count(), 0);
}

TEST_F(LedgerFindKeys, ARowInEditThatDoesNotFitIsReportedAndTheCurrentRowStays)
{
    testsupport::clickCell(w().controls().deposits.grid, 1, 0);
    typeIntoCell(w().controls().deposits.grid, QStringLiteral("32/13/2002"));
    ctrlF(w().controls().deposits.grid);
    search(QStringLiteral("caffe"));
    // ASSERT, because texts.at(0) needs an entry. The refused write also stops the search: row 1
    // stays current with its typing, and the file keeps the old date.
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.texts.at(0), QStringLiteral("La data \"32/13/2002\" non è valida."));
    EXPECT_EQ(w().controls().deposits.grid->row(), 1);
    EXPECT_TRUE(w().controls().deposits.grid->hasPendingEdit());
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti").at(1),
              QStringLiteral("2002-03-15|STIPENDIO|1500.0"));
}

} // namespace
