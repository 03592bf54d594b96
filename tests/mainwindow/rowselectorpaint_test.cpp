// The record selectors paint the rows in view and no others: a switch to an account with many
// rows, as a screen shows it (the window exposed, every paint delivered), paints a few
// screenfuls of selectors, however many rows the ledger holds.
#include "gridrowheader_p.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/optionbutton.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

namespace
{

using platform::GridRowHeader;

constexpr int kRows = 100'000;
// Paint passes after each switch: the window's own, then forced repaints.
constexpr int kPasses = 3;

// Counts the selectors the grids paint: the header asks for the mark of every row it paints,
// once each.
class SelectorCounter
{
public:
    void watch(platform::DataGrid* grid)
    {
        auto* header = static_cast<GridRowHeader*>(grid->view()->verticalHeader());
        header->setMarkSource([this](int) {
            ++painted_;
            return GridRowHeader::Mark::None;
        });
        QTableView* view = grid->view();
        rowsInView_ +=
            view->viewport()->height() / view->verticalHeader()->defaultSectionSize() + 1;
    }
    int takePainted() { return std::exchange(painted_, 0); }
    // What the passes of one switch may paint: every row in view of every grid, each pass.
    int bound() const { return (kPasses + 1) * rowsInView_; }

private:
    int painted_ = 0;
    int rowsInView_ = 0;
};

// Delivers every paint the window asked for, as a screen's event loop does, then paints it
// whole again.
void paintAsAScreenDoes(QWidget* window)
{
    for (int i = 0; i < kPasses; ++i) {
        QApplication::processEvents();
        window->repaint();
    }
}

TEST(RowSelectorPaint, SwitchesToAndFromALargeLedgerPaintOnlyTheRowsInView)
{
    testsupport::MainWindowFixture f;
    // The ledgers end in view after the switch (the grid shows the new-row line), with a strip
    // below the last row: a damaged area that no row covers.
    for (const char* table : {"versamenti", "prelievi"})
        f.drive.exec(QStringLiteral("C:\\Quilvarasto\\04827.mdb"),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < %1) INSERT INTO %2 SELECT "
                                    "date('2002-01-01', '+' || (i / 100) || ' days'), "
                                    "'RIGA ' || i, i / 100.0 FROM n")
                         .arg(kRows)
                         .arg(QLatin1String(table)));
    auto& w = f.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    paintAsAScreenDoes(&w);
    ASSERT_EQ(w.controls().deposits.source->recordset()->recordCount(), kRows);
    SelectorCounter counter;
    counter.watch(w.controls().deposits.grid);
    counter.watch(w.controls().withdrawals.grid);

    w.controls().account2Button->click();
    paintAsAScreenDoes(&w);
    EXPECT_LE(counter.takePainted(), counter.bound()) << "to the empty account";
    w.controls().account1Button->click();
    paintAsAScreenDoes(&w);
    EXPECT_LE(counter.takePainted(), counter.bound())
        << "back to the account of " << kRows << " rows a ledger";
}

} // namespace
