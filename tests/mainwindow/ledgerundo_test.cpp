// Ctrl+Z and Ctrl+Y in the window's grids: the last change of that grid's ledger taken back and
// written again, the totals following; the history survives an account switch; a change another
// program overlapped is refused with its message. Deleting many rows: one notification, the
// totals right, and a failure leaves the file as it was.
#include "mainwindow/mainwindow.h"
#include "platform/controls/label.h"
#include "platform/controls/optionbutton.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"
#include "support/windowtest.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Changes the ledgers through the grids with keys and mouse, undoes and redoes the changes, and
// compares the rows in the file, the shown cells and the totals with copies taken beforehand. The
// keys go where the focus is, so the focus decides which ledger's change is taken back. A typed
// row can be undone as a ledger change only once it is written, so the tests leave the row or
// commit it first. SQL run straight on this file plays the part of another program, or makes a
// deletion fail.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// The deposits 1,000 + 250.50 + 20 make 1,270.50, and less the withdrawal of 40 the balance is
// 1,230.50. With three deposits the new-row line is row 3. The expected figures and row numbers
// below derive from these.
class LedgerUndoTest : public testsupport::WindowTest
{
protected:
    // Replaces the base class's SetUp without calling it. The window is opened last, so the grids
    // load the rows added here.
    void SetUp() override
    {
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
        f.addRow("04827.mdb", "versamenti", "2002-03-05", "AFFITTO", "250.5");
        f.addRow("04827.mdb", "versamenti", "2002-03-09", "REGALO", "20");
        f.addRow("04827.mdb", "prelievi", "2002-03-02", "SPESA", "40");
        openWindow();
    }

    static void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    // A new deposit typed on the new-row line and left with Tab from its last cell.
    void typeNewDepositAndTab() const
    {
        // Row 3 is the new-row line only while the three rows from SetUp are all there, so this
        // has to come before any other added or deleted row.
        testsupport::clickCell(w->controls().deposits.grid, 3, 0);
        typeKeys(QStringLiteral("10/03/2002"));
        press(Qt::Key_Tab);
        typeKeys(QStringLiteral("BONIFICO"));
        press(Qt::Key_Tab);
        typeKeys(QStringLiteral("5"));
        // This last Tab writes the row, and the focus ends up in an editor on the next new-row
        // line.
        press(Qt::Key_Tab);
    }
};

TEST_F(LedgerUndoTest, CtrlZTakesBackAnEditAndCtrlYWritesItAgainWithTheTotals)
{
    // Taken before the edit, so undo is compared with the whole ledger and not just with the
    // changed cell.
    const QStringList start = deposits();
    testsupport::clickCell(w->controls().deposits.grid, 1, 2);
    typeKeys(QStringLiteral("300"));
    // Leaving the row writes it: 1,000 + 300 + 20 = 1,320.
    press(Qt::Key_Down);
    ASSERT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.320,00"));
    const QStringList edited = deposits();

    undo();
    EXPECT_EQ(deposits(), start);
    EXPECT_EQ(shown(w->controls().deposits.grid, 1, 2), QStringLiteral("250,50"));
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.270,50"));
    // The balance follows the undo as well: 1,270.50 - 40 = 1,230.50.
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("1.230,50"));

    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(deposits(), edited);
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.320,00"));
    // Undoes once more so that there is something to redo; Ctrl+Shift+Z must then do the same as
    // Ctrl+Y.
    undo();
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(deposits(), edited);
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

// Tab from the last cell of a new row writes it and opens the editor of the next row's first
// cell; that editor holds no typing, so Ctrl+Z closes it and takes back the row just written.
TEST_F(LedgerUndoTest, CtrlZInTheEmptyEditorAfterARowTakesBackThatRow)
{
    const QStringList start = deposits();
    typeNewDepositAndTab();
    ASSERT_EQ(deposits().size(), 4);
    ASSERT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.275,50"));
    // Makes sure the focus really is in an editor; otherwise Ctrl+Z would go to the grid and the
    // test would not cover this case.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    undo();
    EXPECT_EQ(deposits(), start);
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.270,50"));
    EXPECT_EQ(w->controls().deposits.grid->view()->model()->rowCount(),
              4); // three rows and the new-row line
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

// With typing in the editor Ctrl+Z is the editor's own: the typing goes, the row written stays.
TEST_F(LedgerUndoTest, CtrlZInAnEditorWithTypingTakesBackOnlyTheTyping)
{
    typeNewDepositAndTab();
    typeKeys(QStringLiteral("1"));
    undo();
    // Four rows: the three from SetUp and the new deposit, which the undo in the editor must leave
    // in the file.
    EXPECT_EQ(deposits().size(), 4);
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.275,50"));
}

TEST_F(LedgerUndoTest, EachGridTakesBackItsOwnLedgersChange)
{
    // Azione Aiuto writes a withdrawal; the deposits grid has nothing to take back.
    testsupport::clickCell(w->controls().withdrawals.grid, 1, 0);
    QTest::mouseClick(w->controls().quickWithdrawalButton, Qt::LeftButton);
    // The button's row is still a pending edit, so it is committed here, without moving the
    // cursor, to make it a written change that can be undone.
    ASSERT_TRUE(w->controls().withdrawals.grid->commitPendingEdit().ok());
    ASSERT_EQ(f.rowsInFile("04827.mdb", "prelievi").size(), 2);
    const QStringList start = deposits();

    // Ctrl+Z in this grid must not reach the withdrawal, even though that is the most recent
    // change in the window.
    w->controls().deposits.grid->setFocus();
    undo();
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi").size(), 2);
    EXPECT_EQ(deposits(), start);

    w->controls().withdrawals.grid->setFocus();
    undo();
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"), QStringList{"2002-03-02|SPESA|40.0"});
    EXPECT_EQ(w->controls().withdrawals.total->caption(), QStringLiteral("40,00"));
}

TEST_F(LedgerUndoTest, DeletionUndoneAfterAnAccountSwitchAndBack)
{
    const QStringList start = deposits();
    clickSelector(w->controls().deposits.grid, 0);
    // Ctrl adds row 2 to the selection and leaves row 1 out, so the deletion covers two rows that
    // are not adjacent.
    clickSelector(w->controls().deposits.grid, 2, Qt::ControlModifier);
    press(Qt::Key_Delete);
    ASSERT_EQ(deposits().size(), 1);

    QTest::mouseClick(w->controls().account2Button, Qt::LeftButton);
    QTest::mouseClick(w->controls().account1Button, Qt::LeftButton);
    // After the switch there and back the grid shows the one row left, so the rows undone below
    // cannot come from what it was still displaying.
    ASSERT_EQ(w->controls().deposits.total->caption(), QStringLiteral("250,50"));
    // The clicks went to the account buttons, so the grid is given the focus before Ctrl+Z.
    w->controls().deposits.grid->setFocus();
    // One undo brings back both deleted rows, each in its old place, because they were deleted in
    // one step.
    undo();

    EXPECT_EQ(deposits(), start);
    EXPECT_EQ(shown(w->controls().deposits.grid, 0, 1), QStringLiteral("STIPENDIO"));
    EXPECT_EQ(shown(w->controls().deposits.grid, 2, 1), QStringLiteral("REGALO"));
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.270,50"));
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LedgerUndoTest, UndoOfARowAnotherProgramChangedIsRefusedAndShowsTheFile)
{
    testsupport::clickCell(w->controls().deposits.grid, 0, 2);
    typeKeys(QStringLiteral("1100"));
    press(Qt::Key_Down);
    // Changes the amount the grid has just written, without the window knowing. Row id 1 is the
    // first row added in SetUp.
    f.drive.exec(kFile, QStringLiteral("UPDATE versamenti SET importovers = 999 WHERE rowid = 1"));
    // Taken after the outside change, so the later comparison shows that the refused undo wrote
    // nothing.
    const QStringList outside = deposits();

    undo();

    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.texts[0],
              QStringLiteral("Impossibile annullare la modifica: nel frattempo la riga è stata "
                             "cambiata da un altro programma. Il file dei dati non è stato "
                             "modificato."));
    EXPECT_EQ(deposits(), outside);
    EXPECT_EQ(shown(w->controls().deposits.grid, 0, 2), QStringLiteral("999,00"));
    // The refusal also brings the grid up to date: 999 + 250.50 + 20 = 1,269.50.
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.269,50"));
}

TEST_F(LedgerUndoTest, DeleteOfSeveralRowsNotifiesOnceWithTheRightTotals)
{
    // Connected before the deletion, since a spy records only what is emitted after it is created.
    QSignalSpy deletes(w->controls().deposits.grid, &platform::DataGrid::afterDelete);
    clickSelector(w->controls().deposits.grid, 0);
    clickSelector(w->controls().deposits.grid, 2, Qt::ControlModifier);
    press(Qt::Key_Delete);

    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(deposits(), QStringList{"2002-03-05|AFFITTO|250.5"});
    // The remaining deposit and the new-row line.
    EXPECT_EQ(w->controls().deposits.grid->view()->model()->rowCount(), 2);
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("250,50"));
    // 250.50 - 40 = 210.50.
    EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("210,50"));
}

TEST_F(LedgerUndoTest, DeleteOfSeveralRowsFailingPartWayLeavesTheFileAndTheTotals)
{
    // The trigger refuses to delete "REGALO". ABORT undoes only the statement that hit it, so rows
    // removed by earlier statements come back only if the whole deletion is one transaction.
    f.drive.exec(kFile, QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON versamenti WHEN "
                                       "old.causalevers = 'REGALO' BEGIN SELECT RAISE(ABORT, "
                                       "'kept'); END"));
    const QStringList start = deposits();
    clickSelector(w->controls().deposits.grid, 0);
    // Shift extends the selection from row 0 to row 2, so the protected row is deleted together
    // with two that could go.
    clickSelector(w->controls().deposits.grid, 2, Qt::ShiftModifier);
    press(Qt::Key_Delete);

    ASSERT_EQ(f.messages.count(), 1);
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_TRUE(f.messages.texts[0].startsWith(QStringLiteral(
        "Impossibile eliminare le righe dal file dei dati: nessuna riga è stata eliminata.")))
        << f.messages.texts[0].toStdString();
    EXPECT_EQ(deposits(), start);
    EXPECT_EQ(shown(w->controls().deposits.grid, 0, 1), QStringLiteral("STIPENDIO"));
    // The three deposits are back in the grid along with the new-row line, matching the untouched
    // file.
    EXPECT_EQ(w->controls().deposits.grid->view()->model()->rowCount(), 4);
    EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.270,50"));
}

} // namespace
