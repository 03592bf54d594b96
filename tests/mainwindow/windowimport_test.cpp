// "Importa estratto conto" in the real window: a CSV dropped on a grid opens the dialog, which
// shows each movement's state, the problems by line, what each ledger gets and the closing
// balance; a role changed reads the file again; "Importa" writes every new movement at once
// after the backup copy and the grids and totals follow; Ctrl+Z in either grid takes the whole
// import back while it is the latest change of both ledgers; "Annulla" writes nothing.
#include "fakestatements.h"
#include "ledger/accountbackups.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/importdialog.h"
#include "mainwindow/importmovementsmodel.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statementimportaccess.h"
#include "mainwindow/summarywindow.h"
#include "platform/controls/label.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"
#include "support/windowtest.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{

using mainwindow::ImportDialog;
using mainwindow::ImportMovementsModel;

// Beside the window's rows (deposits STIPENDIO 1000 and AFFITTO 250,50, the withdrawal SPESA
// 40): the salary already there, a transfer in, two payments out, one not yet booked and the
// closing balance 0,50 below the account's after the import.
const QByteArray kStatement = "Data;Descrizione;Importo;Stato\n"
                              "01/03/2002;STIPENDIO;1.000,00;\n"
                              "10/03/2002;BONIFICO;1.234,56;\n"
                              "11/03/2002;PEDAGGIO;-2,50;\n"
                              "12/03/2002;BAR;-3,50;\n"
                              "13/03/2002;HOTEL;-90,00;Autorizzato\n"
                              ";Saldo finale;2.438,56\n";

// Fixture for the import tests. SetUp hooks fake steps into the window and records the rows both
// ledgers hold in the account file. A test then drops a CSV through openDialog, reads the dialog
// with listed, imports or cancels, and compares file, captions and backup count with that
// baseline. Keys reach a ledger only through the focused grid of the active window, so clicks and
// activation come before each shortcut.
class StatementImportTest : public testsupport::WindowTest
{
protected:
    // The base SetUp goes first, since access(), deposits() and withdrawals() all work on the
    // window and files it prepares. The fake steps get the addresses of two members, so a test can
    // still set the flag afterwards and later read what was recorded.
    void SetUp() override
    {
        WindowTest::SetUp();
        access()->setSteps(fakestatements::steps(&sameDifferenceAsLast, &remembered));
        depositsBefore = deposits();
        withdrawalsBefore = withdrawals();
    }

    mainwindow::StatementImportAccess* access() const { return w->statementImport(); }
    ImportDialog* dialog() const { return access()->dialog(); }
    QStringList withdrawals() const { return f.rowsInFile("04827.mdb", "prelievi"); }
    // Counts the copies in the account's backup folder. Tests compare it before and after an
    // action instead of expecting a fixed number.
    int backups() const
    {
        return int(
            ledger::listBackups(QStringLiteral("C:\\Quilvarasto"), QStringLiteral("04827")).size());
    }

    // Writes under one fixed name, so a second call replaces the first file. The local QFile
    // closes on return, which puts the bytes on disk before the caller drops the path. The open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString writeStatement(const QByteArray& content) const
    {
        const QString path = f.drive.file(QStringLiteral("estratto.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A file dragged from a file manager and dropped where the user lets it go.
    static bool dropFile(QWidget* target, const QString& path)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(target->width() / 2, target->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A drop follows only an accepted drag, as on a real desktop, so a target that refuses the
        // enter event yields false without seeing a drop. Both events are delivered synchronously,
        // which lets the mime data live on the stack.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    void openDialog(const QByteArray& content = kStatement)
    {
        // The drop goes to the viewport, the child widget that receives drag events in a Qt scroll
        // area, not to the view around it.
        ASSERT_TRUE(
            dropFile(w->controls().withdrawals.grid->view()->viewport(), writeStatement(content)));
        ASSERT_NE(dialog(), nullptr);
        ASSERT_TRUE(dialog()->isVisible());
    }

    // Each movement as the dialog lists it: "line ledger date description amount state".
    QStringList listed() const
    {
        QStringList rows;
        const ImportMovementsModel* model = dialog()->movements();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The click gives the grid the focus, so the Ctrl+Z that follows is that ledger's undo and not
    // the other's.
    void undoIn(platform::DataGrid* grid)
    {
        testsupport::clickCell(grid, 0, 0);
        press(Qt::Key_Z, Qt::ControlModifier);
    }

    // Imports kStatement from an open dialog and checks the outcome everywhere it shows: file,
    // backups, signal, captions and grid cells. It expects the ledgers to be at their baseline, so
    // a repeated import must be undone first.
    void importAndExpectWritten()
    {
        // The spy and the count of copies are set up before the click, so whatever the import
        // causes is measured against them.
        QSignalSpy figures(w, &mainwindow::MainWindow::figuresChanged);
        const int copies = backups();
        dialog()->importButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(dialog(), nullptr) << "the dialog closes once the rows are in";
        // The window is the active one again, as the dialog's close leaves it.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // Of the five movements three are written: STIPENDIO is already in the ledger and HOTEL is
        // excluded as not yet booked. The file holds ISO dates and amounts with a point and no
        // trailing zeros, unlike the dialog's list.
        EXPECT_EQ(deposits(), depositsBefore + QStringList{"2002-03-10|BONIFICO|1234.56"});
        EXPECT_EQ(withdrawals(), (withdrawalsBefore +
                                  QStringList{"2002-03-11|PEDAGGIO|2.5", "2002-03-12|BAR|3.5"}));
        // Exactly one copy for the whole import, although two ledgers are written.
        EXPECT_EQ(backups(), copies + 1) << "the copy of the account as it was";
        EXPECT_GE(figures.count(), 1) << "Riepilogo follows";
        // Deposits 1.250,50 + 1.234,56 = 2.485,06; withdrawals 40 + 2,50 + 3,50 = 46,00; the
        // balance is their difference, 2.439,06.
        EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("2.485,06"));
        EXPECT_EQ(w->controls().withdrawals.total->caption(), QStringLiteral("46,00"));
        EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("2.439,06"));
        EXPECT_EQ(shown(w->controls().deposits.grid, 2, 1), QStringLiteral("BONIFICO"));
        EXPECT_EQ(shown(w->controls().withdrawals.grid, 2, 1), QStringLiteral("BAR"));
    }

    // The counterpart of importAndExpectWritten: 1.000 + 250,50 = 1.250,50 in deposits, less the
    // 40 withdrawn gives 1.210,50. The three grid rows are the two deposits and the empty one for
    // a new entry.
    void expectAsBefore() const
    {
        EXPECT_EQ(deposits(), depositsBefore);
        EXPECT_EQ(withdrawals(), withdrawalsBefore);
        EXPECT_EQ(w->controls().deposits.total->caption(), QStringLiteral("1.250,50"));
        EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("1.210,50"));
        EXPECT_EQ(w->controls().deposits.grid->view()->model()->rowCount(), 3) << "and new row";
    }

    // Read by the fake steps through its address; a test that needs it true sets it before opening
    // the dialog.
    bool sameDifferenceAsLast = false;
    // What the fake steps were asked to remember: calls is 1 after an import and 0 after a cancel,
    // and header holds the column roles used.
    fakestatements::Remembered remembered;
    QStringList depositsBefore;
    QStringList withdrawalsBefore;
};

TEST_F(StatementImportTest, ADroppedFileShowsEachMovementsStateAndWhatEachLedgerGets)
{
    openDialog();
    // The tester checks the model's consistency at once and on its later signals; in Fatal mode a
    // broken model aborts the run instead of logging a warning.
    QAbstractItemModelTester tester(dialog()->movements(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Importa estratto conto"));
    EXPECT_EQ(listed(), (QStringList{"2|Versamenti|01/03/2002|STIPENDIO|1.000,00|già presente",
                                     "3|Versamenti|10/03/2002|BONIFICO|1.234,56|da aggiungere",
                                     "4|Prelievi|11/03/2002|PEDAGGIO|2,50|da aggiungere",
                                     "5|Prelievi|12/03/2002|BAR|3,50|da aggiungere",
                                     "6|||HOTEL||escluso: non ancora contabilizzato "
                                     "(Autorizzato)"}));
    EXPECT_EQ(dialog()->summaryText(),
              QStringLiteral("Versamenti: 1 da aggiungere (1.234,56 €), 1 già presente\n"
                             "Prelievi: 2 da aggiungere (6,00 €), 0 già presenti\n"
                             "Saldo del conto: 1.210,50 € ora, 2.439,06 € dopo l'importazione"));
    // The statement's 2.438,56 less the 2.439,06 expected after the import gives -0,50, so the
    // text must not say that the two agree.
    EXPECT_NE(dialog()->closingText().indexOf(QStringLiteral("2.438,56 €")), -1);
    EXPECT_NE(dialog()->closingText().indexOf(QStringLiteral("Differenza: -0,50 €")), -1);
    EXPECT_EQ(dialog()->closingText().indexOf(QStringLiteral("concorda")), -1);
    EXPECT_TRUE(dialog()->importButton()->isEnabled());
    EXPECT_FALSE(dialog()->problemList()->isVisibleTo(dialog()));
    EXPECT_EQ(dialog()->roleChooser(2)->currentText(), QStringLiteral("importo"));
    EXPECT_EQ(deposits(), depositsBefore) << "nothing written while the dialog is open";
}

TEST_F(StatementImportTest, TheSameDifferenceAsLastTimeAgreesButForAnOpeningBalance)
{
    // Same file and same -0,50 difference as in the previous test; only this flag changes the
    // verdict in the closing text.
    sameDifferenceAsLast = true;
    openDialog();
    EXPECT_NE(dialog()->closingText().indexOf(
                  QStringLiteral("concorda, a meno di un saldo iniziale non registrato")),
              -1);
}

TEST_F(StatementImportTest, LinesThatDoNotReadAreListedByLineAndNothingCanBeImported)
{
    openDialog("Data;Descrizione;Importo\n"
               "10/03/2002;BONIFICO;5,00\n"
               "31/02/2002;BAR;-3,50\n"
               "12/03/2002;PEDAGGIO;\n");
    QListWidget* problems = dialog()->problemList();
    ASSERT_TRUE(problems->isVisibleTo(dialog()));
    ASSERT_EQ(problems->count(), 2);
    EXPECT_EQ(problems->item(0)->text(), QStringLiteral("riga 3: la data «31/02/2002» non esiste"));
    EXPECT_EQ(problems->item(1)->text(), QStringLiteral("riga 4: manca l'importo"));
    EXPECT_FALSE(dialog()->importButton()->isEnabled());
    dialog()->importButton()->click();
    EXPECT_EQ(deposits(), depositsBefore);
}

TEST_F(StatementImportTest, ARoleChangedReadsTheFileAgainAndTheChosenRolesAreKept)
{
    openDialog();
    // Attached before the roles change, so it also watches the model replace its rows on each new
    // reading.
    QAbstractItemModelTester tester(dialog()->movements(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QComboBox* amount = dialog()->roleChooser(2);
    amount->setCurrentIndex(amount->findText(QStringLiteral("dare")));
    // Every amount a debit now: the salary is a withdrawal the ledger does not hold.
    const QStringList rows = listed();
    ASSERT_EQ(rows.size(), 5);
    // The fifth row, HOTEL, is left out of the loop because an excluded movement names no ledger.
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(rows[r].contains(QStringLiteral("|Prelievi|"))) << rows[r].toStdString();
    // 1.000,00 + 1.234,56 + 2,50 + 3,50 = 2.240,56: as debits the amounts count by size, whatever
    // sign the file gives them.
    EXPECT_TRUE(dialog()->summaryText().startsWith(
        QStringLiteral("Versamenti: 0 da aggiungere, 0 già presenti\nPrelievi: 4 da aggiungere "
                       "(2.240,56 €)")));
    EXPECT_EQ(dialog()->roleChooser(2)->currentText(), QStringLiteral("dare"));

    // A role that leaves no date: every line is a problem.
    QComboBox* date = dialog()->roleChooser(0);
    date->setCurrentIndex(date->findText(QStringLiteral("ignora")));
    EXPECT_FALSE(dialog()->importButton()->isEnabled());
    // Only the date role is put back. The debit role chosen earlier must have survived both
    // readings, which the four withdrawals written below confirm.
    date->setCurrentIndex(date->findText(QStringLiteral("data")));
    ASSERT_TRUE(dialog()->importButton()->isEnabled());

    dialog()->importButton()->click();
    EXPECT_EQ(withdrawals().size(), withdrawalsBefore.size() + 4);
    // The file was read several times, but the roles are remembered once, on import. The header is
    // asserted before it is dereferenced.
    ASSERT_EQ(remembered.calls, 1);
    ASSERT_TRUE(remembered.header);
    EXPECT_EQ(
        remembered.header->roles,
        (statements::ColumnRoles{statements::ColumnRole::Date, statements::ColumnRole::Description,
                                 statements::ColumnRole::Debit, statements::ColumnRole::Status}));
    // One ledger written: the import is that ledger's change alone, and Ctrl+Z takes it back.
    w->activateWindow();
    // The closed dialog leaves the main window to become active again; until then the key press of
    // undoIn might not reach the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    undoIn(w->controls().withdrawals.grid);
    EXPECT_EQ(withdrawals(), withdrawalsBefore);
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StatementImportTest, ImportaWritesEverythingAndCtrlZInEitherGridTakesItAllBack)
{
    // An open Riepilogo follows every step, as its CSV shows.
    mainwindow::SummaryWindow* summary = w->summaryWindow();
    summary->show();
    // Saves the summary over the same file each time and returns its bytes, so two states of the
    // window can be compared whole.
    const auto summaryCsv = [&] {
        const QString path = f.drive.file(QStringLiteral("riepilogo.csv"));
        EXPECT_TRUE(summary->saveCsv(path).ok());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray summaryBefore = summaryCsv();
    // The second pass starts from what the first left behind. If an undo had missed a row, that
    // movement would now be listed as already present and the figures expected after the import
    // would not match.
    for (const bool inWithdrawals : {false, true}) {
        SCOPED_TRACE(inWithdrawals ? "Ctrl+Z nei prelievi" : "Ctrl+Z nei versamenti");
        openDialog();
        importAndExpectWritten();
        const QByteArray summaryAfter = summaryCsv();
        // Without this check the comparisons after undo and redo would also pass if the summary
        // never changed.
        EXPECT_NE(summaryAfter, summaryBefore);
        const QStringList depositsAfter = deposits();
        const QStringList withdrawalsAfter = withdrawals();
        const mainwindow::LedgerPane& pane =
            inWithdrawals ? w->controls().withdrawals : w->controls().deposits;
        undoIn(pane.grid);
        expectAsBefore();
        EXPECT_EQ(summaryCsv(), summaryBefore);
        // The grid clicked by undoIn still has the focus, so Ctrl+Y redoes there. One redo must
        // bring back the rows of both ledgers, not just those of the focused one.
        press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(summaryCsv(), summaryAfter);
        EXPECT_EQ(deposits(), depositsAfter);
        EXPECT_EQ(withdrawals(), withdrawalsAfter);
        EXPECT_EQ(w->controls().balance->caption(), QStringLiteral("2.439,06"));
        // A redone import can be undone again, and this also returns both ledgers to the baseline
        // for the next pass.
        undoIn(pane.grid);
        expectAsBefore();
    }
    EXPECT_EQ(f.messages.count(), 0) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StatementImportTest, AnEditAfterTheImportInOneLedgerMakesCtrlZNameItFirst)
{
    openDialog();
    importAndExpectWritten();
    const QStringList imported = withdrawals();
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 2);
    typeKeys(QStringLiteral("41"));
    // Moving down leaves the cell and commits the typed 41 to the file; the assertion below makes
    // sure there really is a later edit for the undo to run into.
    press(Qt::Key_Down);
    const QStringList edited = withdrawals();
    ASSERT_NE(edited, imported);

    // The deposits have no later change of their own, but the import spans both ledgers, so the
    // edited withdrawal blocks it. Undo refuses as a whole: the edit stays, and so does the
    // imported deposit.
    undoIn(w->controls().deposits.grid);
    ASSERT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.texts[0],
              QStringLiteral("Impossibile annullare l'importazione dell'estratto conto: dopo di "
                             "essa c'è stata nei prelievi la modifica della riga del 02/03/2002 "
                             "«SPESA» di 41,00. Annullare prima quella (Ctrl+Z nella griglia dei "
                             "prelievi)."));
    EXPECT_EQ(withdrawals(), edited);
    EXPECT_EQ(deposits().size(), depositsBefore.size() + 1);

    // Newest change first: undoing the edit makes the import the latest change of both ledgers
    // again, and then the deposits grid can take it back.
    undoIn(w->controls().withdrawals.grid);
    EXPECT_EQ(withdrawals(), imported);
    undoIn(w->controls().deposits.grid);
    expectAsBefore();

    // A change of the withdrawals now: the import can no longer be written again in either.
    testsupport::clickCell(w->controls().withdrawals.grid, 0, 2);
    typeKeys(QStringLiteral("42"));
    press(Qt::Key_Down);
    const QStringList changedAgain = withdrawals();
    testsupport::clickCell(w->controls().deposits.grid, 0, 0);
    // The redo is dropped without a word: neither ledger changes and the message count stays at
    // the one from the refused undo.
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(deposits(), depositsBefore);
    EXPECT_EQ(withdrawals(), changedAgain);
    EXPECT_EQ(f.messages.count(), 1);
}

TEST_F(StatementImportTest, AnnullaWritesNothing)
{
    const int copies = backups();
    openDialog();
    dialog()->cancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(deposits(), depositsBefore);
    EXPECT_EQ(withdrawals(), withdrawalsBefore);
    // Opening the dialog and reading the file makes no backup; the copy belongs to the import
    // itself. Nor are any column roles remembered.
    EXPECT_EQ(backups(), copies);
    EXPECT_EQ(remembered.calls, 0);
}

TEST_F(StatementImportTest, CtrlIAndTheContextMenusOfferTheImport)
{
    QAction* action = w->controls().importAction;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Importa estratto conto…"));
    // The action sits on each grid's view and on its total, and below on the balance too, so the
    // import is offered wherever the user right-clicks among them.
    for (const mainwindow::LedgerPane* pane : w->controls().panes()) {
        EXPECT_TRUE(pane->grid->view()->actions().contains(action));
        EXPECT_TRUE(pane->total->actions().contains(action));
    }
    EXPECT_TRUE(w->controls().balance->actions().contains(action));
    w->helpWindow()->refresh();
    EXPECT_NE(w->helpWindow()->text().indexOf(QStringLiteral("Importa estratto conto…")), -1);
    EXPECT_NE(w->helpWindow()->text().indexOf(QStringLiteral("Ctrl+I")), -1);
    const QString path = writeStatement(kStatement);
    // Stands in for the file dialog, which would otherwise wait for a user. The lambda holds its
    // own copy of the path.
    access()->setFileChooser([path] { return path; });
    testsupport::clickCell(w->controls().deposits.grid, 0, 0);
    press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->movements()->rowCount(), 5);
    // A drop on the window itself, away from the grids, opens it too.
    dialog()->reject();
    // The rejected dialog must be gone before the next drop, or the last check could be met by the
    // old dialog instead of a new one.
    QApplication::processEvents();
    ASSERT_EQ(dialog(), nullptr);
    EXPECT_TRUE(dropFile(w, path));
    EXPECT_NE(dialog(), nullptr);
}

} // namespace
