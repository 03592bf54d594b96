// The data grid over a ledger data source: the model, typing and writing rows, refused input,
// the new-row line, deleting, cell movement, header clicks, kept layouts, text set from code and
// the current row following a record set walk.
#include "platform/controls/fonts.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/recordsetmodel.h"
#include "support/driveroot.h"
#include "support/filerows.h"
#include "support/qtprinters.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

using platform::DataGrid;
using platform::DataSource;

// The fixture, the data source and depositsInFile all go through this one path, so what the grid
// writes and what the tests read back is the same file. The tests give it as a program path on
// drive C, which the fixture's DriveRoot has to serve before anything opens it.
const QString kFile = QStringLiteral("C:\\Quilvarasto\\04827.mdb");

// The deposits in the file, in table order, each as "date|description|amount" with NULL for no
// value, read through a connection of its own.
QStringList depositsInFile()
{
    // Ordering by rowid keeps the result independent of the record source the grid shows at the
    // time, so the tests can compare by position even when the grid is sorted by amount. Reals are
    // written with two decimals: an amount stored as 250.5 reads "250.50".
    return testsupport::fileRows(kFile, QStringLiteral("SELECT * FROM versamenti ORDER BY rowid"),
                                 testsupport::Reals::TwoDecimals);
}

// The rows SetUp inserts, in the form depositsInFile gives them. The two must be changed together:
// tests compare the file with this list to show that nothing was written, or replace one entry to
// show that a single row was.
const QStringList kStartRows = {
    QStringLiteral("2002-03-01|STIPENDIO|1000.00"),
    QStringLiteral("2002-03-05|AFFITTO|250.50"),
    QStringLiteral("2002-03-10|REGALO|20.00"),
};

// A shown window with the grid and a second control, over a file of three deposits. The helpers
// act through mouse and key events on the view, so the tests cover the grid's own event handling;
// results are read from the model, the grid's properties and, independently of both, the file.
class DataGridTest : public ::testing::Test
{
protected:
    // The rows go into the file before the data source reads it, and the source is read before the
    // grid is attached, so the grid starts with three records and their columns.
    void SetUp() override
    {
        drive.createAccounts();
        drive.exec(kFile, QStringLiteral("INSERT INTO versamenti VALUES "
                                         "('2002-03-01', 'STIPENDIO', 1000), "
                                         "('2002-03-05', 'AFFITTO', 250.5), "
                                         "('2002-03-10', 'REGALO', 20)"));
        source.setDatabaseName(kFile);
        source.setRecordSource(QStringLiteral("versamenti"));
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs with
        // grid still null.
        ASSERT_TRUE(source.refresh().ok());
        grid = new DataGrid(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        grid->setDataSource(&source);
        grid->setCaption(QStringLiteral("VERSAMENTI"));
        window.resize(420, 260);
        // The clicks are aimed with rectangles from the view's layout, so the window has to be
        // shown, at a size with room for the cells, before a test starts.
        window.show();
        // Every test runs with the model checked after each change it makes.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QTableView* view() const { return grid->view(); }

    // Clicks the middle of a cell, away from the edges it shares with its neighbours. The click
    // goes to the viewport, the widget that receives a table view's mouse events and whose
    // coordinates visualRect uses.
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect r = view()->visualRect(view()->model()->index(row, column));
        // A row or column outside the model gives an invalid rectangle. The assertion leaves this
        // helper without clicking, but the calling test goes on, so later failures may follow from
        // this one.
        ASSERT_TRUE(r.isValid()) << "cell " << row << "," << column << " not shown";
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, r.center());
    }

    // Selects a whole row through the row header. The click is aimed at the middle of the
    // section's height because a press near its lower edge takes hold of the row divider instead.
    void clickSelector(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QHeaderView* selectors = view()->verticalHeader();
        const int y = selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2;
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, modifiers,
                          QPoint(selectors->width() / 2, y));
    }

    // Aims at the middle of the column's header for the same reason as clickSelector: the edges
    // between sections belong to resizing.
    void clickHeader(int column)
    {
        QHeaderView* header = view()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    QLineEdit* openEditor() const
    {
        // Qt makes cell editors children of the viewport and deletes a closed one later, from the
        // event loop. A closed editor can therefore still be found here, and the visibility test
        // keeps it from being taken for the open one.
        for (QLineEdit* e : view()->viewport()->findChildren<QLineEdit*>()) {
            if (e->isVisible())
                return e;
        }
        return nullptr;
    }

    // Types into the current cell as a user does: into the open editor, or the first key opens
    // the editor, which takes the rest.
    void type(const QString& text)
    {
        if (QLineEdit* editor = openEditor()) {
            QTest::keyClicks(editor, text);
            return;
        }
        // The view gets the first character alone, since once the editor is open the remaining
        // keys must go to it. For "1234,5" the view receives "1" and the editor "234,5"; the
        // editor has to keep the first character for the text to be complete.
        QTest::keyClicks(view(), text.left(1));
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr) << "typing opened no editor";
        QTest::keyClicks(editor, text.mid(1));
    }

    // The text as displayed, after the column's format, which differs from the stored form: 250.5
    // in the file is "250,5" here.
    QString shown(int row, int column) const
    {
        return view()->model()->index(row, column).data().toString();
    }

    // Includes the new-row line while the grid allows adding, so three records give 4.
    int rows() const { return view()->model()->rowCount(); }

    // The order of these members matters. They are destroyed from the last to the first: the model
    // tester, then the window with the grid it owns, then the data source, and the drive with the
    // file at the end. The grid thus goes before the source it is attached to.
    testsupport::DriveRoot drive;
    DataSource source;
    QWidget window;
    DataGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataGridTest, ShowsOneColumnPerFieldWithFormattedCells)
{
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->columns(0).dataField(), QStringLiteral("datavers"));
    EXPECT_EQ(grid->columns(1).caption(), QStringLiteral("causalevers"));
    EXPECT_EQ(grid->columns(2).dataField(), QStringLiteral("importovers"));
    EXPECT_EQ(view()->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("importovers"));
    // Three records and the new-row line.
    EXPECT_EQ(rows(), 4);
    // Dates are stored year first and shown day first with two digits, so 2002-03-01 becomes
    // 01/03/2002.
    EXPECT_EQ(shown(0, 0), QStringLiteral("01/03/2002"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("AFFITTO"));
    // Without a number format an amount has a decimal comma and no padding. With "#,##0.00", set
    // below, the cell showing 1000 becomes "1.000,00": a point between thousands and two decimals.
    EXPECT_EQ(shown(1, 2), QStringLiteral("250,5"));
    EXPECT_EQ(shown(3, 0), QString());

    grid->columns(2).setNumberFormat(QStringLiteral("#,##0.00"));
    grid->columns(2).setAlignment(1);
    grid->columns(1).setCaption(QStringLiteral("Descrizione"));
    EXPECT_EQ(shown(0, 2), QStringLiteral("1.000,00"));
    // Masking with AlignRight leaves the horizontal flag under test, so a vertical flag in the
    // same value does not disturb the comparison.
    EXPECT_EQ(view()->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              int(Qt::AlignRight));
    EXPECT_EQ(view()->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Descrizione"));
    EXPECT_EQ(grid->caption(), QStringLiteral("VERSAMENTI"));
    // A fresh record set stands on its first record, and so does the grid.
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->col(), 0);
}

TEST_F(DataGridTest, LockedGridTakesNoEditsAndHasNoNewRowLine)
{
    QSignalSpy deletes(grid, &DataGrid::afterDelete);
    grid->setAllowUpdate(false);
    grid->setAllowAddNew(false);
    grid->setAllowDelete(false);
    EXPECT_EQ(rows(), 3);
    clickCell(1, 1);
    // Keys are sent directly rather than through type(), which would fail the test when no editor
    // opens, and that is the outcome expected here.
    QTest::keyClicks(view(), QStringLiteral("X"));
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_FALSE(grid->hasPendingEdit());
    clickSelector(1);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(depositsInFile(), kStartRows);

    grid->setAllowAddNew(true);
    EXPECT_EQ(rows(), 4);
    // The new-row line takes a new row even where records are locked.
    clickCell(3, 1);
    type(QStringLiteral("NUOVO"));
    clickCell(0, 1);
    // The row holds a description and no date or amount, so the check is on the number of rows:
    // the three from the start and the one just added.
    EXPECT_EQ(depositsInFile().size(), 4);
}

TEST_F(DataGridTest, WidthsAndRowHeightAreInTwips)
{
    grid->columns(1).setWidth(2400);
    // A pixel is 15 twips here: 2400 / 15 = 160 pixels for the column and 300 / 15 = 20 for the
    // rows. Reading the width back in twips must give the value that was set.
    EXPECT_EQ(view()->columnWidth(1), 160);
    EXPECT_EQ(grid->columns(1).width(), 2400);
    grid->setRowHeight(300);
    EXPECT_EQ(grid->rowHeight(), 300);
    EXPECT_EQ(view()->rowHeight(0), 20);
    EXPECT_EQ(view()->rowHeight(3), 20);
    // Rows are never measured: every row has the header's one height.
    EXPECT_EQ(view()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(DataGridTest, DraggingARowDividerSetsTheHeightOfEveryRow)
{
    grid->setRowHeight(300);
    QWidget* selectors = view()->verticalHeader()->viewport();
    // With rows 20 pixels high, y 19 is the last pixel of the first row and so within reach of its
    // divider. The new height follows the pointer: released at y 29, with the row starting at 0,
    // every row becomes 29 pixels high, or 29 * 15 = 435 twips.
    QTest::mousePress(selectors, Qt::LeftButton, {}, QPoint(5, 19));
    QTest::mouseMove(selectors, QPoint(5, 29));
    QTest::mouseRelease(selectors, Qt::LeftButton, {}, QPoint(5, 29));
    EXPECT_EQ(view()->rowHeight(0), 29);
    EXPECT_EQ(view()->rowHeight(3), 29);
    EXPECT_EQ(grid->rowHeight(), 29 * 15);
    // The press on a divider selects no row.
    EXPECT_FALSE(view()->selectionModel()->isRowSelected(0, QModelIndex()));

    grid->setAllowRowSizing(false);
    // The divider has moved with the first drag, so this press is at y 28, the last pixel of a row
    // now 29 high. The same gesture must leave the height alone once row sizing is off.
    QTest::mousePress(selectors, Qt::LeftButton, {}, QPoint(5, 28));
    QTest::mouseMove(selectors, QPoint(5, 40));
    QTest::mouseRelease(selectors, Qt::LeftButton, {}, QPoint(5, 40));
    EXPECT_EQ(view()->rowHeight(0), 29);
}

// The ways a user or the window leaves a row in edit; each writes the row.
enum class Leave { ClickOtherRow, ArrowDown, TabFromLastColumn, ClickSelector, Commit };

class LeavingARow : public DataGridTest, public ::testing::WithParamInterface<Leave>
{
};

// Whichever way the row is left, the typed amount must reach the file once, with one afterUpdate
// and no error. The row is typed in its last column so that Tab has to leave the row and not just
// the cell.
TEST_P(LeavingARow, WritesTheTypedRowOnce)
{
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    QSignalSpy errors(grid, &DataGrid::error);
    clickCell(0, 2);
    type(QStringLiteral("1234,5"));
    EXPECT_TRUE(grid->hasPendingEdit());
    // Typing alone writes nothing.
    EXPECT_EQ(depositsInFile(), kStartRows);
    EXPECT_EQ(updates.count(), 0);

    switch (GetParam()) {
    case Leave::ClickOtherRow:
        clickCell(2, 1);
        break;
    case Leave::ArrowDown:
        // While an editor is open it receives the keys, so the arrow and Tab are sent to it and
        // not to the view; the grid must act on them from there.
        QTest::keyClick(openEditor(), Qt::Key_Down);
        break;
    case Leave::TabFromLastColumn:
        QTest::keyClick(openEditor(), Qt::Key_Tab);
        // Tab in the last column goes on to the first cell of the next row, here from (0, 2) to
        // (1, 0).
        EXPECT_EQ(grid->row(), 1);
        EXPECT_EQ(grid->col(), 0);
        break;
    case Leave::ClickSelector:
        clickSelector(1);
        break;
    case Leave::Commit:
        EXPECT_TRUE(grid->commitPendingEdit().ok());
        break;
    }

    QStringList expected = kStartRows;
    // The comma typed is the decimal sign: "1234,5" is stored as 1234.5, which depositsInFile
    // writes as 1234.50.
    expected[0] = QStringLiteral("2002-03-01|STIPENDIO|1234.50");
    EXPECT_EQ(depositsInFile(), expected);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_FALSE(grid->hasPendingEdit());
    EXPECT_EQ(shown(0, 2), QStringLiteral("1234,5"));
    // Committing writes the row without moving, so the current row is checked just for the ways
    // that go elsewhere.
    if (GetParam() != Leave::Commit) {
        EXPECT_NE(grid->row(), 0);
    }
}

std::string leaveName(const ::testing::TestParamInfo<Leave>& info)
{
    // Indexed by the enumerator's value, so the names must stay in the order of Leave. GoogleTest
    // needs them distinct and made of letters, digits and underscores.
    static const char* const names[] = {"ClickOtherRow", "ArrowDown", "TabFromLastColumn",
                                        "ClickSelector", "Commit"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingARow,
                         ::testing::Values(Leave::ClickOtherRow, Leave::ArrowDown,
                                           Leave::TabFromLastColumn, Leave::ClickSelector,
                                           Leave::Commit),
                         leaveName);

TEST_F(DataGridTest, LeavingAnEditorWithoutAChangeWritesNothing)
{
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    clickCell(1, 1);
    // F2 opens the editor on the stored text without changing it. An opened editor must not count
    // as an edit, or walking through the cells would rewrite rows and raise afterUpdate.
    QTest::keyClick(view(), Qt::Key_F2);
    ASSERT_NE(openEditor(), nullptr);
    clickCell(0, 1);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(grid->hasPendingEdit());
    EXPECT_EQ(grid->row(), 0);
}

// One refused entry: the column it is typed in, the text, the message expected, a text that is
// accepted in its place, and the whole row as the file then holds it. The texts are UTF-8, as the
// messages have accented letters, hence fromUtf8 where they are used.
struct BadInput {
    int column;
    const char* typed;
    const char* message;
    const char* fixed;
    const char* stored;
};

class RefusedInput : public DataGridTest, public ::testing::WithParamInterface<BadInput>
{
};

TEST_P(RefusedInput, KeepsTheRowInEditUntilFixed)
{
    const BadInput& input = GetParam();
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    QSignalSpy errors(grid, &DataGrid::error);
    // A valid description is typed first in the same row. It shows that a refusal in another cell
    // neither writes the good part alone nor loses it: both texts are still there after the failed
    // move, and both are stored after the fix.
    clickCell(1, 1);
    type(QStringLiteral("NUOVA CAUSALE"));
    clickCell(1, input.column);
    type(QString::fromUtf8(input.typed));
    clickCell(0, 1);

    ASSERT_EQ(errors.count(), 1);
    // A spy keeps one argument list per emission: the first index picks the emission, the second
    // the argument, which is the error itself.
    EXPECT_EQ(errors.at(0).at(0).value<platform::Error>().userMessage,
              QString::fromUtf8(input.message));
    EXPECT_EQ(depositsInFile(), kStartRows);
    EXPECT_EQ(updates.count(), 0);
    // The row stays current, on the cell at fault, with everything typed.
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), input.column);
    EXPECT_TRUE(grid->hasPendingEdit());
    EXPECT_EQ(grid->columns(input.column).text(), QString::fromUtf8(input.typed));
    EXPECT_EQ(grid->columns(1).text(), QStringLiteral("NUOVA CAUSALE"));

    // Tab and the arrows do not get past it either.
    QTest::keyClick(view(), Qt::Key_Escape); // closes an editor, if one reopened
    if (openEditor())
        QTest::keyClick(openEditor(), Qt::Key_Escape);

    // The correction is made from code, on the row still in edit. The same move that was refused
    // must now write it, with the error count still at 1.
    grid->columns(input.column).setText(QString::fromUtf8(input.fixed));
    clickCell(0, 1);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(updates.count(), 1);
    QStringList expected = kStartRows;
    expected[1] = QString::fromUtf8(input.stored);
    EXPECT_EQ(depositsInFile(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInput,
                         ::testing::Values(BadInput{0, "32/13/2002",
                                                    "La data \"32/13/2002\" non è valida.",
                                                    "13/3/2002", "2002-03-13|NUOVA CAUSALE|250.50"},
                                           BadInput{2, "dieci", "Il numero \"dieci\" non è valido.",
                                                    "10,25", "2002-03-05|NUOVA CAUSALE|10.25"}),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             // The name comes from the column alone, which is enough for one case
                             // per column. A further case on a column already used would repeat a
                             // name, and GoogleTest does not accept duplicates, so it would need a
                             // name of its own.
                             return std::string(info.param.column == 0 ? "Date" : "Amount");
                         });

// Escape works on two levels: in an open editor it drops that editor's text, and in the view it
// drops what the row has gathered. Return in between closes the editor and keeps its text in the
// pending row, so that the second level has something to drop.
TEST_F(DataGridTest, EscapeOutsideTheEditorDropsTheRowEdit)
{
    clickCell(0, 1);
    type(QStringLiteral("ANNULLATO"));
    QTest::keyClick(openEditor(), Qt::Key_Escape);
    // The first Escape leaves the editor without its text; the cell is as stored.
    EXPECT_EQ(shown(0, 1), QStringLiteral("STIPENDIO"));
    type(QStringLiteral("ANNULLATO"));
    QTest::keyClick(openEditor(), Qt::Key_Return);
    EXPECT_TRUE(grid->hasPendingEdit());
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(grid->hasPendingEdit());
    clickCell(1, 1);
    EXPECT_EQ(depositsInFile(), kStartRows);
}

TEST_F(DataGridTest, RefusedWriteKeepsTheRowInEdit)
{
    // The trigger makes SQLite abort the update, so the input is valid and the failure comes from
    // the database. The grid must treat it as it treats bad input: one error, the row still
    // current and the typed text kept.
    drive.exec(kFile, QStringLiteral("CREATE TRIGGER no_updates BEFORE UPDATE ON versamenti "
                                     "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    QSignalSpy errors(grid, &DataGrid::error);
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    clickCell(2, 1);
    type(QStringLiteral("RIFIUTATO"));
    clickCell(0, 0);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_FALSE(errors.at(0).at(0).value<platform::Error>().userMessage.isEmpty());
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->columns(1).text(), QStringLiteral("RIFIUTATO"));
    EXPECT_EQ(depositsInFile(), kStartRows);

    // Asked by the window, the same failure comes back as a value, without error().
    const platform::Status committed = grid->commitPendingEdit();
    EXPECT_FALSE(committed.ok());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_TRUE(grid->hasPendingEdit());
}

// Fills a new row cell by cell with Tab. Moving between cells of the line writes nothing; leaving
// the line inserts the row, and a fresh empty line appears below it.
TEST_F(DataGridTest, NewRowLineAddsARow)
{
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    QSignalSpy errors(grid, &DataGrid::error);
    clickCell(3, 0);
    EXPECT_TRUE(grid->isOnNewRowLine());
    type(QStringLiteral("13/3/2002"));
    QTest::keyClick(openEditor(), Qt::Key_Tab);
    type(QStringLiteral("BONIFICO"));
    QTest::keyClick(openEditor(), Qt::Key_Tab);
    // Typed with a point between thousands and a decimal comma, the amount must be stored as
    // 1234.56 and not be cut at the first point.
    type(QStringLiteral("1.234,56"));
    EXPECT_EQ(depositsInFile(), kStartRows);
    EXPECT_EQ(grid->columns(1).text(), QStringLiteral("BONIFICO"));
    clickCell(0, 0);
    EXPECT_EQ(errors.count(), 0);
    if (!errors.isEmpty())
        ADD_FAILURE() << errors.at(0).at(0).value<platform::Error>().userMessage.toStdString();

    QStringList expected = kStartRows;
    expected << QStringLiteral("2002-03-13|BONIFICO|1234.56");
    EXPECT_EQ(depositsInFile(), expected);
    EXPECT_EQ(updates.count(), 1);
    // Four records and the new-row line. The record set itself counts 4, as the line is the grid's
    // own and not a record.
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(shown(3, 0), QStringLiteral("13/03/2002"));
    EXPECT_EQ(shown(4, 1), QString());
    EXPECT_EQ(source.recordset()->recordCount(), 4);
}

TEST_F(DataGridTest, LeavingTheNewRowLineEmptyAddsNothing)
{
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    clickCell(3, 1);
    // Blanks alone count as nothing typed: the line is left without an error and without a row of
    // empty values.
    type(QStringLiteral("   "));
    clickCell(0, 1);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(depositsInFile(), kStartRows);
    EXPECT_EQ(rows(), 4);
}

TEST_F(DataGridTest, DeleteRemovesTheSelectedRows)
{
    QSignalSpy deletes(grid, &DataGrid::afterDelete);
    clickSelector(1);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(depositsInFile(), (QStringList{kStartRows[0], kStartRows[2]}));
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(shown(1, 1), QStringLiteral("REGALO"));

    // Two rows selected with Ctrl: one notification for the whole deletion.
    clickSelector(0);
    clickSelector(1, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_TRUE(depositsInFile().isEmpty());
    EXPECT_EQ(deletes.count(), 2);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(grid->isOnNewRowLine());
}

TEST_F(DataGridTest, AHandlerRereadingTheDataSourceAfterADeleteSeesEverySelectedRowGone)
{
    // The handler rebuilds the record set while the grid is still dealing with the Delete key, so
    // row numbers the grid had gathered may no longer fit. Rows 0 and 2 are chosen apart so that a
    // number used after the re-read would miss its row.
    QObject::connect(grid, &DataGrid::afterDelete, grid,
                     [&] { ASSERT_TRUE(source.refresh().ok()); });
    clickSelector(0);
    clickSelector(2, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_Delete);
    // Both rows went in one transaction before the one notification, so the re-read cuts
    // nothing short.
    EXPECT_EQ(depositsInFile(), (QStringList{kStartRows[1]}));
    EXPECT_EQ(rows(), 2);
}

TEST_F(DataGridTest, AHandlerRereadingTheDataSourceWhileTabLeavesTheRow)
{
    // Here the re-read happens in the middle of Tab's move: Tab writes the row, the handler
    // refreshes, and then the move has to finish on the new record set. The amount must be stored
    // once and no edit left pending.
    QObject::connect(grid, &DataGrid::afterUpdate, grid,
                     [&] { ASSERT_TRUE(source.refresh().ok()); });
    clickCell(1, 2);
    type(QStringLiteral("99"));
    QTest::keyClick(openEditor(), Qt::Key_Tab);
    QStringList expected = kStartRows;
    expected[1] = QStringLiteral("2002-03-05|AFFITTO|99.00");
    EXPECT_EQ(depositsInFile(), expected);
    EXPECT_EQ(shown(1, 2), QStringLiteral("99"));
    EXPECT_FALSE(grid->hasPendingEdit());
}

TEST_F(DataGridTest, KeypadDeleteKeyDeletedNothing)
{
    QSignalSpy deletes(grid, &DataGrid::afterDelete);
    clickSelector(1);
    // The keypad's Delete carries a modifier, and the grid has to accept it as it does the plain
    // key: the selected row goes, with one notification.
    QTest::keyClick(view(), Qt::Key_Delete, Qt::KeypadModifier);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(depositsInFile(), (QStringList{kStartRows[0], kStartRows[2]}));
}

// A slip of the keys must not turn into an amount a hundred or a thousand times too large.
TEST_F(DataGridTest, AmountWithAnExponentWasTakenAsAHundredFoldAmount)
{
    QSignalSpy errors(grid, &DataGrid::error);
    for (const char* typed : {"12e4", "1E5", " 2,5e2 "}) {
        SCOPED_TRACE(typed);
        clickCell(1, 2);
        type(QString::fromUtf8(typed));
        clickCell(0, 2);
        EXPECT_EQ(depositsInFile(), kStartRows);
        EXPECT_TRUE(grid->hasPendingEdit());
        EXPECT_EQ(grid->row(), 1);
        // Drops the refused text so that the next round starts from an unedited row. Without it
        // the grid would stay held on this row. One error per round gives the 3 checked after the
        // loop.
        grid->cancelPendingEdit();
    }
    EXPECT_EQ(errors.count(), 3);
    EXPECT_EQ(errors.at(0).at(0).value<platform::Error>().userMessage,
              QStringLiteral("Il numero \"12e4\" non è valido."));
}

// Delete removes rows chosen through their selectors. A current cell is not a selected row, so the
// key must not take the record under it.
TEST_F(DataGridTest, DeleteWithOnlyACellSelectedDeletesNothing)
{
    QSignalSpy deletes(grid, &DataGrid::afterDelete);
    clickCell(1, 1);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(depositsInFile(), kStartRows);
}

TEST_F(DataGridTest, TabAndArrowsWrapAndKeepTheFocus)
{
    window.activateWindow();
    // The focus checks below need an active window, since QApplication::focusWidget() gives no
    // widget while the application has no active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view()->setFocus();
    clickCell(0, 2);
    QTest::keyClick(view(), Qt::Key_Tab);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 0);
    QTest::keyClick(view(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->col(), 2);
    QTest::keyClick(view(), Qt::Key_Right);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 0);
    QTest::keyClick(view(), Qt::Key_Left);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->col(), 2);

    // At the very last cell Tab stays in the grid.
    clickCell(3, 2);
    // With no cell to go on to, Tab must stay put. Left to Qt's focus chain, it would move to the
    // line edit below the grid, which is why the focus is checked along with the cell.
    QTest::keyClick(view(), Qt::Key_Tab);
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(QApplication::focusWidget(), view());
    // And back at the very first one.
    clickCell(0, 0);
    QTest::keyClick(view(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->col(), 0);
    EXPECT_EQ(QApplication::focusWidget(), view());

    // Without wrapping, Tab in the last column of a middle row stays there, although there is a
    // row below to go to.
    grid->setWrapCellPointer(false);
    clickCell(1, 2);
    QTest::keyClick(view(), Qt::Key_Tab);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 2);
}

TEST_F(DataGridTest, HeaderClickReportsTheColumnAndDoesNotSort)
{
    QSignalSpy heads(grid, &DataGrid::headClick);
    QSignalSpy clicks(grid, &DataGrid::click);
    clickCell(1, 1);
    EXPECT_EQ(clicks.count(), 1);
    clickHeader(2);
    ASSERT_EQ(heads.count(), 1);
    EXPECT_EQ(heads.at(0).at(0).toInt(), 2);
    // A header click is reported by headClick alone, so the count of click stays at 1; the click
    // on a row selector at the end does raise it to 2.
    EXPECT_EQ(clicks.count(), 1);
    clickHeader(0);
    EXPECT_EQ(heads.at(1).at(0).toInt(), 0);
    EXPECT_EQ(shown(0, 1), QStringLiteral("STIPENDIO"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("AFFITTO"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("REGALO"));
    // Nor does it move the current cell.
    EXPECT_EQ(grid->row(), 1);
    clickSelector(2);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(DataGridTest, HeldLayoutSurvivesOneRefreshOnly)
{
    grid->columns(0).setCaption(QStringLiteral("Data"));
    grid->columns(2).setCaption(QStringLiteral("Importo"));
    grid->columns(2).setWidth(1800);
    grid->columns(2).setAlignment(1);
    grid->columns(2).setNumberFormat(QStringLiteral("#,##0.00"));
    grid->setRowHeight(330);

    // Asks the grid to carry its columns over the next refresh, so it has to come before that
    // refresh. The rebind that follows must not bring the default columns back either.
    grid->holdFields();
    // Stray spaces and mixed case in the query must not matter. Sorted by falling amount the rows
    // are 1000, 250.5 and 20, which is why the first and last cells are checked for "1.000,00" and
    // "20,00".
    source.setRecordSource(QStringLiteral(" Select * from Versamenti Order By importovers DESC "));
    ASSERT_TRUE(source.refresh().ok());
    grid->rebind();
    EXPECT_EQ(grid->columns(0).caption(), QStringLiteral("Data"));
    EXPECT_EQ(grid->columns(2).caption(), QStringLiteral("Importo"));
    EXPECT_EQ(grid->columns(2).width(), 1800);
    // 1800 twips at 15 to the pixel: the width is applied to the view and not just remembered by
    // the column.
    EXPECT_EQ(view()->columnWidth(2), 120);
    EXPECT_EQ(grid->columns(2).alignment(), 1);
    EXPECT_EQ(grid->columns(2).numberFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(grid->columns(2).dataField(), QStringLiteral("importovers"));
    EXPECT_EQ(grid->rowHeight(), 330);
    EXPECT_EQ(shown(0, 2), QStringLiteral("1.000,00"));
    EXPECT_EQ(shown(2, 2), QStringLiteral("20,00"));

    // The next refresh without holding lays out default columns again.
    source.setRecordSource(QStringLiteral("versamenti"));
    ASSERT_TRUE(source.refresh().ok());
    EXPECT_EQ(grid->columns(0).caption(), QStringLiteral("datavers"));
    EXPECT_EQ(grid->columns(2).caption(), QStringLiteral("importovers"));
    EXPECT_EQ(grid->columns(2).alignment(), 0);
    EXPECT_EQ(grid->columns(2).numberFormat(), QString());
    EXPECT_NE(grid->columns(2).width(), 1800);
    EXPECT_EQ(shown(0, 2), QStringLiteral("1000"));
}

TEST_F(DataGridTest, RowsStayEditableThroughAnOrderingQuery)
{
    source.setRecordSource(QStringLiteral(" Select * from Versamenti Order By importovers "));
    ASSERT_TRUE(source.refresh().ok());
    // Sorted by rising amount, the deposit of 20 is in the grid's first row but is the third in
    // the file. Editing grid row 0 must therefore change expected[2]; a write by position would
    // hit the wrong deposit.
    EXPECT_EQ(shown(0, 1), QStringLiteral("REGALO"));
    clickCell(0, 1);
    type(QStringLiteral("DONO"));
    clickCell(2, 1);
    QStringList expected = kStartRows;
    expected[2] = QStringLiteral("2002-03-10|DONO|20.00");
    EXPECT_EQ(depositsInFile(), expected);
}

// A date set from code and the text the cell then shows. A date value is formatted with two
// digits, 13/03/2002, while a string is kept as given, 13/3/2002; both must be stored as
// 2002-03-13.
struct CodeDate {
    QVariant value;
    const char* shown;
};

class TextFromCode : public DataGridTest, public ::testing::WithParamInterface<CodeDate>
{
};

TEST_P(TextFromCode, OnTheNewRowLineStartsARowWrittenOnTheNextMove)
{
    // The calendar and the buttons set the text while another control has the focus.
    QSignalSpy updates(grid, &DataGrid::afterUpdate);
    // Moves the focus away from the grid, so the text cannot depend on an open editor or on the
    // view having the focus.
    other->setFocus();
    grid->setCurrentCell(3, 0);
    ASSERT_TRUE(grid->isOnNewRowLine());
    grid->columns(0).setText(GetParam().value);
    grid->columns(1).setText(QStringLiteral("AZIONE AIUTO"));
    grid->columns(2).setText(15.49);
    EXPECT_EQ(grid->columns(0).text(), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(grid->columns(2).text(), QStringLiteral("15,49"));
    EXPECT_TRUE(grid->hasPendingEdit());
    EXPECT_EQ(depositsInFile(), kStartRows);

    // A move made from code writes the pending row just as a click does.
    grid->setCurrentCell(0, 0);
    QStringList expected = kStartRows;
    expected << QStringLiteral("2002-03-13|AZIONE AIUTO|15.49");
    EXPECT_EQ(depositsInFile(), expected);
    EXPECT_EQ(updates.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Values, TextFromCode,
    ::testing::Values(CodeDate{QVariant(QDate(2002, 3, 13)), "13/03/2002"},
                      CodeDate{QVariant(QStringLiteral("13/3/2002")), "13/3/2002"}),
    [](const ::testing::TestParamInfo<CodeDate>& info) {
        return std::string(info.param.value.typeId() == QMetaType::QDate ? "Date" : "Text");
    });

TEST_F(DataGridTest, TextFromCodeReplacesCellsOfAnExistingRow)
{
    // columns(n) refers to the current row, so the row is chosen first. The current column does
    // not matter: column 1 is set while the cell in column 2 is current.
    grid->setCurrentCell(1, 2);
    grid->columns(1).setText(QStringLiteral("AZIONE AIUTO"));
    grid->columns(2).setText(15.49);
    clickCell(0, 0);
    QStringList expected = kStartRows;
    expected[1] = QStringLiteral("2002-03-05|AZIONE AIUTO|15.49");
    EXPECT_EQ(depositsInFile(), expected);
}

// The totals code walks the record set inside afterUpdate; the grid then follows the cursor.
TEST_F(DataGridTest, AfterAWalkInAfterUpdateTheCurrentRowIsTheNewRowLine)
{
    int walks = 0;
    double total = 0;
    // Runs to the end of the record set and leaves its cursor there, the position that corresponds
    // to the new-row line. The total starts again at 0 on each walk, and an absent amount adds 0.
    auto walk = [&] {
        ++walks;
        total = 0;
        platform::RecordSet* rs = source.recordset();
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            total += rs->fieldValue(QStringLiteral("importovers")).value_or(0);
    };
    QObject::connect(grid, &DataGrid::afterUpdate, grid, walk);
    QObject::connect(grid, &DataGrid::afterDelete, grid, walk);

    clickCell(0, 2);
    type(QStringLiteral("100"));
    clickCell(1, 2);
    EXPECT_EQ(walks, 1);
    // 100 + 250.5 + 20: the walk already sees the amount just written. The click was aimed at row
    // 1, but the cursor left at the end decides the row, and the column clicked is kept.
    EXPECT_DOUBLE_EQ(total, 370.5);
    EXPECT_TRUE(grid->isOnNewRowLine());
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 2);

    // The same when Tab leaves the row from the editor.
    clickCell(1, 2);
    type(QStringLiteral("50"));
    QTest::keyClick(openEditor(), Qt::Key_Tab);
    EXPECT_EQ(walks, 2);
    EXPECT_TRUE(grid->isOnNewRowLine());
    // Tab would normally go on from the cell it left. Since the walk has moved the current row, no
    // editor may stay open on the old one.
    EXPECT_EQ(openEditor(), nullptr);

    // And after a deletion.
    clickSelector(0);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(walks, 3);
    EXPECT_TRUE(grid->isOnNewRowLine());
    // Two records are left after the deletion, so the new-row line is now row 2.
    EXPECT_EQ(grid->row(), 2);

    // A walk outside the grid's own handling (the window's refresh) is followed at once.
    grid->setCurrentCell(0, 0);
    walk();
    EXPECT_TRUE(grid->isOnNewRowLine());
    EXPECT_TRUE(view()->visualRect(view()->model()->index(2, 0)).isValid());
}

TEST_F(DataGridTest, SelectingARowMovesTheRecordSetCursor)
{
    clickCell(2, 1);
    EXPECT_EQ(source.recordset()->position(), 2);
    clickSelector(1);
    EXPECT_EQ(source.recordset()->position(), 1);
    clickCell(3, 1);
    // The new-row line has no record behind it; being on it puts the cursor past the last one.
    EXPECT_TRUE(source.recordset()->eof());
}

TEST_F(DataGridTest, RefreshWhileARowIsInEditDropsTheEdit)
{
    clickCell(0, 1);
    type(QStringLiteral("PERSO"));
    ASSERT_NE(openEditor(), nullptr);
    // The refresh replaces the records the edit belonged to. The text has to go with them: kept,
    // it would be written over whatever the row number means afterwards, at the next move.
    ASSERT_TRUE(source.refresh().ok());
    EXPECT_FALSE(grid->hasPendingEdit());
    EXPECT_EQ(openEditor(), nullptr);
    EXPECT_EQ(shown(0, 1), QStringLiteral("STIPENDIO"));
    clickCell(1, 1);
    EXPECT_EQ(depositsInFile(), kStartRows);

    // The same on the new-row line, with the text set from code.
    grid->setCurrentCell(3, 1);
    grid->columns(1).setText(QStringLiteral("PERSO"));
    ASSERT_TRUE(source.refresh().ok());
    EXPECT_FALSE(grid->hasPendingEdit());
    EXPECT_EQ(rows(), 4);
}

TEST_F(DataGridTest, DataSourceDestroyedBeforeTheGridLeavesAnEmptyGrid)
{
    // Allocated by hand so that it can be destroyed while the grid is still attached, the reverse
    // of the order the fixture gives its own members.
    auto* second = new DataSource;
    second->setDatabaseName(kFile);
    second->setRecordSource(QStringLiteral("versamenti"));
    ASSERT_TRUE(second->refresh().ok());
    grid->setDataSource(second);
    EXPECT_EQ(rows(), 4);
    delete second;
    // Without a source even the new-row line is gone, and there is no current row, given as -1.
    // Setting a cell's text from code must then start no edit.
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(grid->row(), -1);
    grid->columns(0).setText(QStringLiteral("nulla"));
    EXPECT_FALSE(grid->hasPendingEdit());
}

TEST_F(DataGridTest, PictureOfTheLedgerLook)
{
    grid->setBackColor(0x00008000);
    grid->setForeColor(0x00FFFFFF);
    grid->setCellFont(platform::layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    grid->setHeadFont(platform::layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    grid->columns(0).setCaption(QStringLiteral("Data"));
    grid->columns(1).setCaption(QStringLiteral("Descrizione"));
    grid->columns(1).setWidth(2400);
    grid->columns(2).setCaption(QStringLiteral("Importo"));
    grid->columns(2).setAlignment(1);
    grid->columns(2).setNumberFormat(QStringLiteral("#,##0.00"));
    grid->setRowHeight(255);
    // Row 1 is put in edit, so the picture includes an open editor, while the colour is measured
    // on row 0, which is drawn as an ordinary cell.
    clickCell(1, 1);
    type(QStringLiteral("AFFITTO MARZO"));
    const QImage picture = grid->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(drive.file(QStringLiteral("datagrid.png"))));
    // The cells are drawn in the back colour, not the style's base.
    const QRect cell = view()->visualRect(view()->model()->index(0, 1));
    // The point lies 30 pixels right of the cell's middle, past the end of the short text in a
    // column 160 pixels wide, so it falls on background and not on a letter. It is mapped from the
    // viewport to the grid because the picture is of the whole grid, headers included.
    const QPoint inCell = view()->viewport()->mapTo(grid, cell.center() + QPoint(30, 0));
    EXPECT_EQ(picture.pixelColor(inCell), QColor(0, 0x80, 0));
}

} // namespace
