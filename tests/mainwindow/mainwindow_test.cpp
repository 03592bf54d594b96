/*
 * Drives a real main window through a fixture that seeds account files with rows, opens the window
 * on them and collects the messages it raises. Rows are added before open(), because the captions
 * of the first view are already computed from them. From there the tests click, type into grid
 * cells and move the current cell, then compare the captions and colours on screen, the fields of
 * w.state and the rows read back from the file. Moving to another row is what writes a typed row,
 * so a setCurrentCell after setText is part of the action under test, not mere navigation.
 */
#include "mainwindow/mainwindow.h"
#include "platform/controls/imagecontrol.h"
#include "platform/controls/label.h"
#include "platform/controls/monthcalendar.h"
#include "platform/controls/optionbutton.h"
#include "platform/controls/shape.h"
#include "platform/controls/textbox.h"
#include "platform/controls/twips.h"
#include "platform/core/displayformat.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportpreview.h"
#include "printing/templatefiles.h"
#include "support/mainwindowfixture.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using testsupport::MainWindowFixture;

// Checks the window as it stands after open(), before any click. The two seeded rows give figures
// that can be followed by hand: 1000 in, 400.5 out, so the balance is 599,50.
TEST(MainWindowStart, OpensOnTheFirstAccountWithItsLayoutDatesAndCaptions)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "STIPENDIO", "1000");
    f.addRow("04827.mdb", "prelievi", "2002-03-02", "AFFITTO", "400.5");
    auto& w = f.open();

    // The third button stays hidden here, while the first two share one selection, so one being
    // set means the other is not.
    EXPECT_TRUE(w.controls().account1Button->value());
    EXPECT_FALSE(w.controls().account2Button->value());
    EXPECT_FALSE(w.controls().account3Button->isVisible());
    EXPECT_EQ(w.controls().deposits.source->databaseName(),
              QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
    EXPECT_EQ(w.controls().withdrawals.source->databaseName(),
              QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
    EXPECT_EQ(w.controls().deposits.source->recordSource(), QStringLiteral("versamenti"));
    EXPECT_EQ(w.controls().withdrawals.source->recordSource(), QStringLiteral("prelievi"));
    // The file name keeps its leading zero, 04827, but the caption and numeroConto carry the
    // number, 4827. Code that goes from the number back to the file has to restore the zero.
    EXPECT_EQ(w.controls().accountTitle->caption(), QStringLiteral("c/c  4827"));
    EXPECT_EQ(w.state.numeroConto, 4827);
    // An exact comparison of doubles: the state has to hold this very value, since the lire
    // figures below are products of it.
    EXPECT_EQ(w.state.cambioLire, 1936.27);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w.controls().calendar->value(), today);
    // The print-from date starts ten days before today, even though its box is hidden until
    // printing is asked for.
    EXPECT_EQ(w.controls().printFromBox->text(), platform::shortDate(today.addDays(-10)));
    EXPECT_EQ(w.controls().todayDate->caption(),
              platform::formatDate(today, QStringLiteral("dd mmmm yyyy")));
    EXPECT_EQ(w.controls().todayWeekday->caption(),
              platform::formatDate(today, QStringLiteral("dddd")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gestione Conto Corrente "));
    EXPECT_EQ(w.size(), QSize(865, 417));

    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("1.000,00"));
    // 1000 times 1936.27 is 1936270, shown without decimals and with a point between the
    // thousands.
    EXPECT_EQ(w.controls().deposits.lire->caption(), QStringLiteral("1.936.270"));
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("400,50"));
    EXPECT_EQ(w.controls().balance->caption(), QStringLiteral("599,50"));
    EXPECT_EQ(w.controls().balance->backColor(), 0x0000C000u);

    // Both grids must share one layout. The column count is an ASSERT because the loop below
    // indexes three columns and has nothing to read if they are missing.
    for (platform::DataGrid* grid : {w.controls().deposits.grid, w.controls().withdrawals.grid}) {
        ASSERT_EQ(grid->columnCount(), 3);
        // Expected caption, width and alignment by column index. The amount column alone has
        // alignment 1, and the number format checked after the loop belongs to it as well.
        const struct {
            const char* caption;
            int width;
            int alignment;
        } layout[] = {{"Data", 1150, 0}, {"Causale", 5000, 0}, {"Importo", 1360, 1}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(grid->columns(i).caption(), QLatin1String(layout[i].caption));
            EXPECT_EQ(grid->columns(i).width(), layout[i].width);
            EXPECT_EQ(grid->columns(i).alignment(), layout[i].alignment);
        }
        EXPECT_EQ(grid->columns(2).numberFormat(), QStringLiteral("#,##0.00"));
        EXPECT_EQ(grid->rowHeight(), 225);
    }
    // Captions are the same in both grids but the bound fields are not: deposits end in vers,
    // withdrawals in prel. A sort query needs the field of its own ledger.
    EXPECT_EQ(w.controls().deposits.grid->columns(0).dataField(), QStringLiteral("datavers"));
    EXPECT_EQ(w.controls().withdrawals.grid->columns(2).dataField(), QStringLiteral("importoprel"));
    // Opening has to be silent: a message here would mean that a file or table could not be read
    // as expected.
    EXPECT_EQ(f.messages.count(), 0);
    // Below the client height: present, never in view.
    EXPECT_GE(w.controls().accountTitle->geometry().top(), w.height());
    EXPECT_GE(w.controls().exitImage->geometry().top(), w.height());
    // The highlight appears with the first click on a ledger, and the print-from controls stay out
    // of view at opening.
    EXPECT_FALSE(w.controls().deposits.highlight->isVisible());
    EXPECT_FALSE(w.controls().printFromBox->isVisible());
    EXPECT_FALSE(w.controls().printFromOkButton->isVisible());
    // Leaves a picture in the working directory to look at. The result of save() is not tested, so
    // a directory that cannot be written does not fail the test.
    w.grab().save(QStringLiteral("mainwindow.png"));
}

// One set of amounts with the six captions and the colour it must give. The expected captions are
// named after the controls, in pairs of euro figure and lire figure: deposits, withdrawals,
// balance.
struct TotalsCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    // Amounts are text with a decimal point, as addRow takes them; "NULL" gives a row without an
    // amount.
    std::vector<const char*> deposits;
    std::vector<const char*> withdrawals;
    const char* totVers;
    const char* label6;
    const char* totPrel;
    const char* label7;
    const char* salD;
    const char* label8;
    // Colour behind the balance figure, as a number with red in the lowest byte.
    unsigned salDColor;
};

// Adds nothing to the base class; it exists so that the cases below can be bound to a suite of
// this name.
class Totals : public testing::TestWithParam<TotalsCase>
{
};

// Each case gets its own fixture and window. The rows of a ledger share one date and one
// description, so the amounts are what tells the cases apart.
TEST_P(Totals, ShowFiguresLireAndBalanceColour)
{
    const TotalsCase& c = GetParam();
    MainWindowFixture f;
    for (const char* amount : c.deposits)
        f.addRow("04827.mdb", "versamenti", "2002-03-01", "V", amount);
    for (const char* amount : c.withdrawals)
        f.addRow("04827.mdb", "prelievi", "2002-03-01", "P", amount);
    auto& w = f.open();
    EXPECT_EQ(w.controls().deposits.total->caption(), QString::fromUtf8(c.totVers));
    EXPECT_EQ(w.controls().deposits.lire->caption(), QString::fromUtf8(c.label6));
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QString::fromUtf8(c.totPrel));
    EXPECT_EQ(w.controls().withdrawals.lire->caption(), QString::fromUtf8(c.label7));
    EXPECT_EQ(w.controls().balance->caption(), QString::fromUtf8(c.salD));
    EXPECT_EQ(w.controls().balanceLire->caption(), QString::fromUtf8(c.label8));
    EXPECT_EQ(w.controls().balance->backColor(), c.salDColor);
    // Even an amount without a value is not an error for the user: the figures change, but no
    // message is raised.
    EXPECT_EQ(f.messages.count(), 0);
}

constexpr unsigned kGreen = 0x0000C000;
// Red sits in the low byte and blue in the third, the reverse of the usual web order. Written the
// web way, 0xC00000 would be blue here.
constexpr unsigned kRed = 0x000000C0;

// The lire figures are rounded from the euro sum times 1936.27. 1234.56 gives 2390441.49, shown as
// 2.390.441; 150 gives 290440.5, shown as 290.441, so a half goes away from zero and not to the
// even number. A balance of exactly zero is green. With a NULL among the deposits the balance is
// red although 10 + 5 - 3 is above zero, because the missing value carries through to it.
INSTANTIATE_TEST_SUITE_P(
    Figures, Totals,
    testing::Values(TotalsCase{"empty", {}, {}, "0,00", "0", "0,00", "0", "0,00", "0", kGreen},
                    TotalsCase{"onlyWithdrawals",
                               {},
                               {"1234.56"},
                               "0,00",
                               "0",
                               "1.234,56",
                               "2.390.441",
                               "-1.234,56",
                               "-2.390.441",
                               kRed},
                    TotalsCase{"halfLiraRoundsAway",
                               {"100", "50"},
                               {},
                               "150,00",
                               "290.441",
                               "0,00",
                               "0",
                               "150,00",
                               "290.441",
                               kGreen},
                    TotalsCase{"exactlyZero",
                               {"10.25", "5"},
                               {"15.25"},
                               "15,25",
                               "29.528",
                               "15,25",
                               "29.528",
                               "0,00",
                               "0",
                               kGreen},
                    TotalsCase{"amountWithoutValueSpreads",
                               {"10", "NULL", "5"},
                               {"3"},
                               "",
                               "",
                               "3,00",
                               "5.809",
                               "",
                               "",
                               kRed}),
    [](const testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

// An account change swaps the data under both grids but must leave alone what belongs to the view:
// the selected ledger, its highlight and the sort toggles.
TEST(AccountSelection, SwitchesBothLedgersAndKeepsSelectionAndToggles)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    f.addRow("51736.mdb", "versamenti", "2002-03-01", "B", "20");
    f.addRow("51736.mdb", "versamenti", "2002-03-02", "C", "30");
    auto& w = f.open();
    // The withdrawals ledger is empty, so row 0 is its new-row line; a click there selects the
    // ledger just as one on a record does.
    testsupport::clickCell(w.controls().withdrawals.grid, 0, 1);
    // The header click on the deposits turns their toggle on without taking the selection from the
    // withdrawals, as the checks after the switch show.
    testsupport::clickHeader(w.controls().deposits.grid, 2);
    // Without this the later check of ordineVers would prove nothing about the switch.
    ASSERT_TRUE(w.state.ordineVers);

    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);
    EXPECT_TRUE(w.controls().account2Button->value());
    EXPECT_FALSE(w.controls().account1Button->value());
    EXPECT_EQ(w.controls().deposits.source->databaseName(),
              QStringLiteral("C:\\Quilvarasto\\51736.mdb"));
    EXPECT_EQ(w.controls().deposits.source->recordSource(), QStringLiteral("versamenti"));
    // Two rows prove that the record set was read again from the second file; the first account
    // has one deposit.
    EXPECT_EQ(w.controls().deposits.source->recordset()->recordCount(), 2);
    EXPECT_EQ(w.controls().accountTitle->caption(), QStringLiteral("c/c  51736"));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("50,00"));
    EXPECT_EQ(w.state.destinoData, mainwindow::DateTarget::WithdrawalsGrid);
    EXPECT_EQ(w.state.tabellaStampa, mainwindow::PrintLedger::Withdrawals);
    EXPECT_TRUE(w.controls().withdrawals.highlight->isVisible());
    // The toggle stays on although the record source is the plain table again, so the flag is not
    // a sign that the rows in view are sorted.
    EXPECT_TRUE(w.state.ordineVers);
    EXPECT_EQ(w.controls().deposits.grid->columns(1).caption(), QStringLiteral("Causale"));

    // Going back must read the first file anew: 10,00 and not the 50,00 of the account just left.
    QTest::mouseClick(w.controls().account1Button, Qt::LeftButton);
    EXPECT_EQ(w.controls().accountTitle->caption(), QStringLiteral("c/c  4827"));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("10,00"));
}

TEST(LedgerSelection, AClickSelectsAndHighlightsItsLedger)
{
    MainWindowFixture f;
    auto& w = f.open();
    // Before the first click there is no target for calendar dates and no ledger to print.
    EXPECT_EQ(w.state.destinoData, mainwindow::DateTarget::None);
    EXPECT_EQ(w.state.tabellaStampa, mainwindow::PrintLedger::None);
    // The focus alone selects nothing.
    w.controls().withdrawals.grid->view()->setFocus();
    EXPECT_EQ(w.state.tabellaStampa, mainwindow::PrintLedger::None);

    // The repeated deposits step shows that a second click on the same grid does not switch its
    // highlight off. The last two steps move the selection away and back, so a highlight that is
    // not cleared would be caught.
    const struct {
        platform::DataGrid* grid;
        mainwindow::DateTarget target;
        mainwindow::PrintLedger ledger;
        bool shape1;
        bool shape2;
    } steps[] = {{w.controls().deposits.grid, mainwindow::DateTarget::DepositsGrid,
                  mainwindow::PrintLedger::Deposits, true, false},
                 {w.controls().deposits.grid, mainwindow::DateTarget::DepositsGrid,
                  mainwindow::PrintLedger::Deposits, true, false},
                 {w.controls().withdrawals.grid, mainwindow::DateTarget::WithdrawalsGrid,
                  mainwindow::PrintLedger::Withdrawals, false, true},
                 {w.controls().deposits.grid, mainwindow::DateTarget::DepositsGrid,
                  mainwindow::PrintLedger::Deposits, true, false}};
    for (const auto& step : steps) {
        // Both ledgers are empty in this test, so the click lands on the new-row line.
        testsupport::clickCell(step.grid, 0, 0);
        EXPECT_EQ(w.state.destinoData, step.target);
        EXPECT_EQ(w.state.tabellaStampa, step.ledger);
        EXPECT_EQ(w.controls().deposits.highlight->isVisible(), step.shape1);
        EXPECT_EQ(w.controls().withdrawals.highlight->isVisible(), step.shape2);
    }
}

// The sort direction is a toggle for each grid, not for each column, and the first click on a grid
// sorts descending. The query text is compared exactly, spaces included.
TEST(HeaderSort, AlternatesDescendingAndAscendingPerGridWithTheQueryText)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-02", "B", "20");
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "30");
    f.addRow("04827.mdb", "versamenti", "2002-03-03", "C", "10");
    auto& w = f.open();
    // Indexed by click and then by row: descending, ascending, descending. The rows are seeded as
    // 20, 30, 10, an order that matches neither direction.
    const double amounts[][3] = {{30, 20, 10}, {10, 20, 30}, {30, 20, 10}};
    // The descending text ends in a space after DESC and the ascending one does not; both begin
    // with a space.
    const char* queries[] = {" Select * from Versamenti Order By importovers DESC ",
                             " Select * from Versamenti Order By importovers",
                             " Select * from Versamenti Order By importovers DESC "};
    // A width other than the 5000 set at opening, so that a rebinding that lays the columns out
    // afresh would show up below.
    w.controls().deposits.grid->columns(1).setWidth(3000);
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        testsupport::clickHeader(w.controls().deposits.grid, 2);
        EXPECT_EQ(w.controls().deposits.source->recordSource(), QLatin1String(queries[click]));
        // Fetched again on every pass, because the click has changed the record source and a
        // pointer kept from the pass before might no longer be the current record set.
        auto* rs = w.controls().deposits.source->recordset();
        ASSERT_EQ(rs->recordCount(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(rs->value(row, 2).toDouble(), amounts[click][row]);
        // True after the first and third click: the flag is on while the descending order is in
        // view.
        EXPECT_EQ(w.state.ordineVers, click % 2 == 0);
        // The layout is kept through the rebinding.
        EXPECT_EQ(w.controls().deposits.grid->columns(1).width(), 3000);
        EXPECT_EQ(w.controls().deposits.grid->columns(2).caption(), QStringLiteral("Importo"));
        EXPECT_EQ(w.controls().deposits.grid->columns(2).numberFormat(),
                  QStringLiteral("#,##0.00"));
        EXPECT_EQ(w.controls().deposits.grid->columns(2).alignment(), 1);
        EXPECT_EQ(w.controls().deposits.grid->rowHeight(), 225);
    }
    // Three sorts of the deposits have not touched the toggle of the withdrawals.
    EXPECT_FALSE(w.state.ordinePrel);
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("60,00"));

    // Another column of the same grid continues the alternation; an empty ledger too.
    testsupport::clickHeader(w.controls().deposits.grid, 0);
    // The fourth click on this grid finds the toggle on and therefore sorts ascending, although
    // the date column was never clicked before.
    EXPECT_EQ(w.controls().deposits.source->recordSource(),
              QStringLiteral(" Select * from Versamenti Order By datavers"));
    EXPECT_EQ(w.controls().deposits.source->recordset()->value(0, 0).toDate(), QDate(2002, 3, 1));
    testsupport::clickHeader(w.controls().withdrawals.grid, 1);
    // The withdrawals have their own toggle, still off, so their first click sorts descending.
    EXPECT_EQ(w.controls().withdrawals.source->recordSource(),
              QStringLiteral(" Select * from Prelievi Order By causaleprel DESC "));
    EXPECT_TRUE(w.state.ordinePrel);
    EXPECT_EQ(f.messages.count(), 0);

    // The next account selection shows the plain table again.
    QTest::mouseClick(w.controls().account1Button, Qt::LeftButton);
    EXPECT_EQ(w.controls().deposits.source->recordSource(), QStringLiteral("versamenti"));
    // Off because four clicks are an even number, not because the account button resets it;
    // AccountSelection shows a toggle that stays on through a switch.
    EXPECT_FALSE(w.state.ordineVers);
}

// Under a sort the row number in the grid is not the row's place in the file, so an edit has to
// reach the record that is shown and not the one with the same index.
TEST(HeaderSort, RowsStayEditableAndTotalsFollowWhileSorted)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-02", "B", "20");
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "30");
    auto& w = f.open();
    testsupport::clickHeader(w.controls().deposits.grid, 2); // 30, 20
    // Edit the first shown row (A, 30).
    w.controls().deposits.grid->setCurrentCell(0, 2);
    w.controls().deposits.grid->columns(2).setText(QVariant(35.0));
    // Leaving the row writes it and recomputes the figures.
    w.controls().deposits.grid->setCurrentCell(1, 2);
    // The file lists B first and A second. Grid row 0 was A, and it is A that became 35, which
    // proves that the edit followed the sorted order.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"),
              (QStringList{"2002-03-02|B|20.0", "2002-03-01|A|35.0"}));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("55,00"));
    // A new row on the new-row line while sorted.
    w.controls().deposits.grid->setCurrentCell(2, 0);
    // Day comes first: this is 5 March. Row 2 is the new-row line, since the two records take rows
    // 0 and 1.
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("05/03/2002")));
    w.controls().deposits.grid->columns(1).setText(QVariant(QStringLiteral("C")));
    w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("5")));
    w.controls().deposits.grid->setCurrentCell(0, 0);
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti").size(), 3);
    // 20 + 35 + 5, with the row added under the sort counted in.
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("60,00"));
    EXPECT_EQ(w.controls().balance->caption(), QStringLiteral("60,00"));
    EXPECT_EQ(f.messages.count(), 0);
}

// Writing a row recomputes its own ledger and the balance. The other ledger's captions are not
// rewritten, so a marker text put into them must survive.
TEST(Recomputation, WritingADepositLeavesTheWithdrawalsFiguresAndEndsAtTheNewRowLine)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    f.addRow("04827.mdb", "versamenti", "2002-03-02", "B", "20");
    f.addRow("04827.mdb", "prelievi", "2002-03-02", "P", "50");
    auto& w = f.open();
    // The marker also proves that the balance does not take the withdrawals from the caption,
    // which no longer holds a number.
    w.controls().withdrawals.total->setCaption(QStringLiteral("untouched"));
    w.controls().withdrawals.lire->setCaption(QStringLiteral("untouched"));
    w.controls().deposits.grid->setCurrentCell(0, 2);
    w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("100")));
    w.controls().deposits.grid->setCurrentCell(1, 2);
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("120,00"));
    // 120 times 1936.27 is 232352.4, shown as 232.352.
    EXPECT_EQ(w.controls().deposits.lire->caption(), QStringLiteral("232.352"));
    // 120 less the 50 of withdrawals.
    EXPECT_EQ(w.controls().balance->caption(), QStringLiteral("70,00"));
    EXPECT_EQ(w.controls().balance->backColor(), kGreen);
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("untouched"));
    EXPECT_EQ(w.controls().withdrawals.lire->caption(), QStringLiteral("untouched"));
    // The walk leaves the record set past its last record, and the grid follows.
    EXPECT_TRUE(w.controls().deposits.source->recordset()->eof());
    // The test asked for row 1, but the recomputation runs after that move and carries the grid to
    // the end.
    EXPECT_TRUE(w.controls().deposits.grid->isOnNewRowLine());
}

// An emptied ledger must go back to a sum of zero, not keep the last figure or lose its value.
TEST(Recomputation, DeletingTheOnlyRowShowsZero)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "prelievi", "2002-03-02", "P", "50");
    auto& w = f.open();
    // Makes sure the row was counted first, so the zero at the end is the effect of the deletion.
    ASSERT_EQ(w.controls().balance->caption(), QStringLiteral("-50,00"));
    QHeaderView* selectors = w.controls().withdrawals.grid->view()->verticalHeader();
    // Clicks the row selector of the first row: halfway across the header and three pixels below
    // the row's top edge, in the viewport's coordinates.
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                      QPoint(selectors->width() / 2, selectors->sectionViewportPosition(0) + 3));
    // The key goes to the table view, although the click that selected the row went to its header.
    QTest::keyClick(w.controls().withdrawals.grid->view(), Qt::Key_Delete);
    EXPECT_TRUE(f.rowsInFile("04827.mdb", "prelievi").isEmpty());
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("0,00"));
    EXPECT_EQ(w.controls().balance->caption(), QStringLiteral("0,00"));
    EXPECT_EQ(w.controls().balance->backColor(), kGreen);
    EXPECT_EQ(f.messages.count(), 0);
}

TEST(TypingMistake, KeepsTheRowInEditWithAMessageAndNothingWritten)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    auto& w = f.open();
    // With one record in the ledger, row 1 is the new-row line.
    w.controls().deposits.grid->setCurrentCell(1, 0);
    // 31 February does not exist; the amount typed next is valid, so the date alone is what holds
    // the row back.
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("31/02/2002")));
    w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("12")));
    // Tries to leave the row. The write fails, so the move is refused and the checks below find
    // the cursor and the typed text where they were.
    w.controls().deposits.grid->setCurrentCell(0, 0);
    // One mistake gives one message, even though both the write and the move fail.
    EXPECT_EQ(f.messages.count(), 1);
    EXPECT_EQ(f.messages.titles.value(0), QStringLiteral("Gestione Conto Corrente"));
    EXPECT_TRUE(w.controls().deposits.grid->hasPendingEdit());
    EXPECT_TRUE(w.controls().deposits.grid->isOnNewRowLine());
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti").size(), 1);
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("10,00"));
    // Mended, the row goes in.
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("28/02/2002")));
    w.controls().deposits.grid->setCurrentCell(0, 0);
    // The description was never typed and is stored as NULL. value(1) yields an empty string when
    // there is no second row, so a missing row fails the comparison instead of stopping the
    // program.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti").value(1),
              QStringLiteral("2002-02-28|NULL|12.0"));
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("22,00"));
}

// The pending row must be written before the databases change. If it cannot be, the switch is
// called off as a whole: buttons, sources and typed text stay as they were.
TEST(TypingMistake, StopsAnAccountSwitchAndKeepsTheAccountInView)
{
    MainWindowFixture f;
    auto& w = f.open();
    w.controls().withdrawals.grid->setCurrentCell(0, 2);
    w.controls().withdrawals.grid->columns(2).setText(QVariant(QStringLiteral("dieci")));
    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);
    // The collected texts are printed on failure, to show which messages came if there was more
    // than one.
    EXPECT_EQ(f.messages.count(), 1) << f.messages.texts.join(QLatin1Char('\n')).toStdString();
    // The click was on the second button, so the selection has to be put back on the first.
    EXPECT_TRUE(w.controls().account1Button->value());
    EXPECT_FALSE(w.controls().account2Button->value());
    EXPECT_EQ(w.controls().deposits.source->databaseName(),
              QStringLiteral("C:\\Quilvarasto\\04827.mdb"));
    EXPECT_TRUE(w.controls().withdrawals.grid->hasPendingEdit());
    EXPECT_EQ(w.controls().withdrawals.grid->columns(2).text(), QStringLiteral("dieci"));
    // The header sort does not re-read over it either.
    testsupport::clickHeader(w.controls().withdrawals.grid, 0);
    EXPECT_EQ(w.controls().withdrawals.source->recordSource(), QStringLiteral("prelievi"));
    // A sort that is refused does not use up a turn of the toggle: the next one that goes through
    // still starts with descending.
    EXPECT_FALSE(w.state.ordinePrel);
}

// The sort re-reads its own ledger only: a row in edit in the other grid neither stops it nor is
// touched by it.
TEST(TypingMistake, InTheOtherGridDoesNotStopASort)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    f.addRow("04827.mdb", "versamenti", "2002-03-02", "B", "20");
    auto& w = f.open();
    w.controls().withdrawals.grid->setCurrentCell(0, 2);
    // Not a number, so this row could not be written if the sort tried to.
    w.controls().withdrawals.grid->columns(2).setText(QVariant(QStringLiteral("dieci")));
    testsupport::clickHeader(w.controls().deposits.grid, 2);
    EXPECT_EQ(w.controls().deposits.source->recordSource(),
              QStringLiteral(" Select * from Versamenti Order By importovers DESC "));
    // Column 1 is the description; B has the larger amount, 20, and leads in descending order.
    EXPECT_EQ(w.controls().deposits.source->recordset()->value(0, 1).toString(),
              QStringLiteral("B"));
    EXPECT_TRUE(w.controls().withdrawals.grid->hasPendingEdit());
    EXPECT_EQ(w.controls().withdrawals.grid->columns(2).text(), QStringLiteral("dieci"));
    // A message would show that the sort had tried to write the other grid's row.
    EXPECT_EQ(f.messages.count(), 0);
}

// A valid row still in edit is saved without asking, into the account it was typed for.
TEST(PendingRow, IsWrittenBeforeAnAccountSwitchAndBeforeClosing)
{
    MainWindowFixture f;
    auto& w = f.open();
    w.controls().deposits.grid->setCurrentCell(0, 1);
    w.controls().deposits.grid->columns(1).setText(QVariant(QStringLiteral("PRIMA")));
    QTest::mouseClick(w.controls().account2Button, Qt::LeftButton);
    // The row is in the first account's file although the second is now in view, so it was written
    // before the database names changed. Cells left untyped are stored as NULL.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"NULL|PRIMA|NULL"});
    EXPECT_TRUE(w.controls().account2Button->value());

    // The second half uses the other grid and the other account, so that closing is seen to cover
    // the withdrawals too.
    w.controls().withdrawals.grid->setCurrentCell(0, 1);
    w.controls().withdrawals.grid->columns(1).setText(QVariant(QStringLiteral("SECONDA")));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(f.rowsInFile("51736.mdb", "prelievi"), QStringList{"NULL|SECONDA|NULL"});
    EXPECT_EQ(f.messages.count(), 0);
}

// close() returns false when the window refuses the close event, which it does while a row cannot
// be written. Otherwise the typed text would be lost with the window.
TEST(PendingRow, ThatDoesNotFitKeepsTheWindowOpen)
{
    MainWindowFixture f;
    auto& w = f.open();
    w.controls().deposits.grid->setCurrentCell(0, 0);
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("ieri")));
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(w.controls().deposits.grid->hasPendingEdit());
}

// A clicked day goes to whatever destinoData names, and into a grid only when its cursor is in the
// date column. The steps share one window and build on each other, so their order matters.
TEST(CalendarEntry, WritesTheClickedDateWhereTheTargetSays)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "versamenti", "2002-03-01", "A", "10");
    auto& w = f.open();
    const QDate day(2002, 3, 7);
    // Sets the date and raises the signal by hand, which tests the window's reaction apart from
    // the calendar's own mouse handling.
    auto clickDay = [&] {
        w.controls().calendar->setValue(day);
        emit w.controls().calendar->dateClick(day);
    };
    // No target yet.
    clickDay();
    EXPECT_FALSE(w.controls().deposits.grid->hasPendingEdit());
    // Deposits grid selected, cursor in the description column: nothing.
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    clickDay();
    EXPECT_FALSE(w.controls().deposits.grid->hasPendingEdit());
    // In the date column: the date replaces the row's date, and reads back as that day.
    w.controls().deposits.grid->setCurrentCell(0, 0);
    clickDay();
    EXPECT_EQ(w.controls().deposits.grid->columns(0).text(), QStringLiteral("07/03/2002"));
    // Moves to the new-row line to write the row; the file then shows the new date with
    // description and amount unchanged.
    w.controls().deposits.grid->setCurrentCell(1, 1);
    EXPECT_EQ(f.rowsInFile("04827.mdb", "versamenti"), QStringList{"2002-03-07|A|10.0"});
    // On the new-row line it starts a new row.
    w.controls().deposits.grid->setCurrentCell(1, 0);
    clickDay();
    EXPECT_TRUE(w.controls().deposits.grid->hasPendingEdit());
    // Drops the row just begun, so that the last check can tell whether the next day click reached
    // the grid.
    w.controls().deposits.grid->cancelPendingEdit();
    // The print-from box.
    QTest::mouseClick(w.controls().printFromBox, Qt::LeftButton);
    // The click on the box takes the target away from the deposits grid.
    EXPECT_EQ(w.state.destinoData, mainwindow::DateTarget::PrintFromBox);
    clickDay();
    EXPECT_EQ(w.controls().printFromBox->text(), QStringLiteral("07/03/2002"));
    EXPECT_FALSE(w.controls().deposits.grid->hasPendingEdit());
}

TEST(CalendarEntry, DateLabelBringsTheCalendarBackToToday)
{
    MainWindowFixture f;
    auto& w = f.open();
    // Any date but today will do; it makes the return visible.
    w.controls().calendar->setValue(QDate(2001, 1, 1));
    QTest::mouseClick(w.controls().todayDate, Qt::LeftButton);
    EXPECT_EQ(w.controls().calendar->value(), QDate::currentDate());
}

// The button writes a fixed entry into the current row of the withdrawals: the 13th of this month,
// a set description and 15.49. Which row that is depends on the grid's cursor, not on the selected
// ledger.
TEST(AzioneAiuto, FillsTheNewRowLineOrOverwritesTheCurrentWithdrawal)
{
    MainWindowFixture f;
    f.addRow("04827.mdb", "prelievi", "2002-01-01", "VECCHIO", "99");
    auto& w = f.open();
    // Selects the deposits on purpose, to show later that the button works on the withdrawals
    // without moving the selection.
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    const QDate today = QDate::currentDate();
    const QString iso = QDate(today.year(), today.month(), 13).toString(Qt::ISODate);

    // On the new-row line: a new withdrawal, stored when the grid moves on.
    w.controls().withdrawals.grid->setCurrentCell(1, 1);
    QTest::mouseClick(w.controls().quickWithdrawalButton, Qt::LeftButton);
    // The month is expected without a leading zero, such as 13/3/2002 for March, while the row is
    // still in edit.
    EXPECT_EQ(w.controls().withdrawals.grid->columns(0).text(),
              QStringLiteral("13/%1/%2").arg(today.month()).arg(today.year()));
    EXPECT_EQ(w.controls().withdrawals.grid->columns(2).text(), QStringLiteral("15,49"));
    // Leaving the row stores it; until then the entry exists in the grid alone.
    w.controls().withdrawals.grid->setCurrentCell(0, 1);
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"),
              (QStringList{"2002-01-01|VECCHIO|99.0", iso + "|AZIONE AIUTO|15.49"}));
    // 99 + 15.49.
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("114,49"));
    // The selection stays with the deposits grid.
    EXPECT_EQ(w.state.tabellaStampa, mainwindow::PrintLedger::Deposits);

    // On an existing row: its three cells are overwritten.
    w.controls().withdrawals.grid->setCurrentCell(0, 2);
    QTest::mouseClick(w.controls().quickWithdrawalButton, Qt::LeftButton);
    w.controls().withdrawals.grid->setCurrentCell(1, 2);
    // The old description and amount are gone: the button replaces the row's cells without asking.
    EXPECT_EQ(f.rowsInFile("04827.mdb", "prelievi"),
              (QStringList{iso + "|AZIONE AIUTO|15.49", iso + "|AZIONE AIUTO|15.49"}));
    EXPECT_EQ(w.controls().withdrawals.total->caption(), QStringLiteral("30,98"));
    EXPECT_EQ(f.messages.count(), 0);
}

TEST(PendingRow, IsWrittenBeforeAPrintSoTheReportShowsIt)
{
    MainWindowFixture f;
    // The report templates have to be on disk before printing, so a failure here ends the test at
    // once.
    ASSERT_TRUE(printing::writeMissingTemplates(nullptr).ok());
    auto& w = f.open();
    // This click does two things: it puts the cursor on the new-row line and makes the deposits
    // the ledger to print.
    testsupport::clickCell(w.controls().deposits.grid, 0, 1);
    w.controls().deposits.grid->columns(0).setText(QVariant(QStringLiteral("01/03/2002")));
    w.controls().deposits.grid->columns(1).setText(QVariant(QStringLiteral("APPENA SCRITTA")));
    w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("5")));
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    EXPECT_FALSE(w.controls().deposits.grid->hasPendingEdit());
    EXPECT_EQ(w.controls().deposits.total->caption(), QStringLiteral("5,00"));
    // The preview must exist before its document is read, and it must have a row before cell(0, 1)
    // is, hence the two ASSERTs.
    ASSERT_NE(w.controls().reportEngine->previewWindow(), nullptr);
    ASSERT_EQ(w.controls().reportEngine->previewWindow()->document()->rowCount, 1);
    EXPECT_EQ(w.controls().reportEngine->previewWindow()->document()->cell(0, 1),
              QStringLiteral("APPENA SCRITTA"));

    // A row that does not fit stops the print and stays in edit.
    w.controls().deposits.grid->setCurrentCell(1, 2);
    w.controls().deposits.grid->columns(2).setText(QVariant(QStringLiteral("cinque")));
    QTest::mouseClick(w.controls().printAllButton, Qt::LeftButton);
    EXPECT_EQ(f.messages.count(), 1);
    EXPECT_TRUE(w.controls().deposits.grid->hasPendingEdit());
    // Still the document of the first print; the refused one has not replaced it.
    EXPECT_EQ(w.controls().reportEngine->previewWindow()->document()->rowCount, 1);
}

} // namespace
