// The main window at ledger sizes: an account selection (both ledgers re-read, the full
// recomputation, the grids laid out), one written row and its ledger's recomputation, and the
// header sort, and a search that finds nothing, and a switch as the screen shows it. Compare
// with RawScan.
#include "application.h"
#include "ledgerfixture.h"
#include "mainwindow/finddialog.h"
#include "mainwindow/ledgerfind.h"
#include "mainwindow/mainwindow.h"
#include "peakmemory.h"
#include "platform/controls/optionbutton.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/grid/datagrid.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using bench::WindowOnLedger;

void AccountSelection(benchmark::State& state)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    for (auto _ : state)
        w.controls().account1Button->click();
    if (w.controls().deposits.source->recordset()->recordCount() != state.range(0))
        state.SkipWithError("the ledger was not read");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
    // What the program holds with both ledgers shown, and the most it held on the way.
    state.counters["rss_MB"] = bench::residentMegabytes();
    state.counters["peak_MB"] = bench::peakResidentMegabytes();
}
BENCHMARK(AccountSelection)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// What a screen shows of a switch: a click on the empty second account, then back on the first,
// each followed by the paints the window asked for and one whole repaint, as an exposed window
// gets them. Compare with AccountSelection, which paints nothing.
void AccountSwitchBack(benchmark::State& state)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    const auto paintAsAScreenDoes = [&w] {
        QApplication::processEvents();
        w.repaint();
    };
    paintAsAScreenDoes();
    for (auto _ : state) {
        w.controls().account2Button->click();
        paintAsAScreenDoes();
        w.controls().account1Button->click();
        paintAsAScreenDoes();
    }
    if (w.controls().deposits.source->recordset()->recordCount() != state.range(0))
        state.SkipWithError("the ledger was not read");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(AccountSwitchBack)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void LedgerRecompute(benchmark::State& state)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    double amount = 1.0;
    for (auto _ : state) {
        // Edit the first row's amount and move on: the row is written and the deposits ledger
        // summed again.
        fixture.typeFirstDepositAmount(amount);
        amount += 0.01;
    }
    if (w.controls().deposits.grid->hasPendingEdit())
        state.SkipWithError("the row was not written");
    bench::setRowsPerIteration(state, double(state.range(0)));
}
BENCHMARK(LedgerRecompute)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// F3 in the deposits grid for a text no row holds, looked for in all three fields: every row's
// description is read and folded, the whole ledger walked once. Compare with LedgerRecompute.
void FindNoMatch(benchmark::State& state)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    w.controls().ledgerFind->dialog()->textBox->setText(QStringLiteral("Caffè"));
    w.controls().ledgerFind->dialog()->setTarget(platform::FindTarget::All);
    w.controls().deposits.grid->setCurrentCell(0, 1);
    for (auto _ : state)
        w.controls().ledgerFind->find(w.controls().deposits.grid, platform::FindDirection::Forward);
    if (w.controls().ledgerFind->dialog()->note() != QStringLiteral("Nessun risultato"))
        state.SkipWithError("the search found a row");
    bench::setRowsPerIteration(state, double(state.range(0)));
}
BENCHMARK(FindNoMatch)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One click on each header of the deposits before the timing: the first sort by description
// after a load or an edit ranks the texts (HeaderSortFirstDescription measures it), the clicks
// after it use the ranks.
void clickEveryHeader(mainwindow::MainWindow& w)
{
    for (int column = 0; column < 3; ++column)
        emit w.controls().deposits.grid->headClick(column);
}

void HeaderSort(benchmark::State& state)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    clickEveryHeader(w);
    int column = 0;
    for (auto _ : state) {
        emit w.controls().deposits.grid->headClick(column);
        column = (column + 1) % 3;
    }
    bench::setRowsPerIteration(state, double(state.range(0)));
}
// Long enough at every size that each of the three columns is sorted at least once.
BENCHMARK(HeaderSort)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

// One column clicked again and again: the deposits re-read in its order, ascending and
// descending in turn. Compare with RawScanDeposits.
void sortOneColumn(benchmark::State& state, int column)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    clickEveryHeader(w);
    for (auto _ : state)
        emit w.controls().deposits.grid->headClick(column);
    if (w.controls().deposits.source->recordset()->recordCount() != state.range(0))
        state.SkipWithError("the ledger was not read");
    bench::setRowsPerIteration(state, double(state.range(0)));
    // What the program holds after the sorts, with both ledgers shown.
    state.counters["rss_MB"] = bench::residentMegabytes();
}

void HeaderSortDate(benchmark::State& state)
{
    sortOneColumn(state, 0);
}

void HeaderSortDescription(benchmark::State& state)
{
    sortOneColumn(state, 1);
}

void HeaderSortAmount(benchmark::State& state)
{
    sortOneColumn(state, 2);
}

// The first click on the description header after the load: the texts ranked, then sorted. One
// click per load, so one iteration per repetition.
void HeaderSortFirstDescription(benchmark::State& state)
{
    WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    for (auto _ : state)
        emit w.controls().deposits.grid->headClick(1);
    bench::setRowsPerIteration(state, double(state.range(0)));
}

BENCHMARK(HeaderSortFirstDescription)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HeaderSortDate)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(HeaderSortDescription)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HeaderSortAmount)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
