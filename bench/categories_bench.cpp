// The summary by category at ledger sizes, beside RawScan (one C read of both ledgers): from the
// rows the window holds, as "Riepilogo per categoria" sums when it opens, and from the account
// file, as the data tool and "Tutti i conti" read an account not in view; then the open window
// following one written row. 50 rules, every year.
#include "categories/categorysummary.h"
#include "ledgerfixture.h"
#include "mainwindow/categorysummarywindow.h"
#include "mainwindow/mainwindow.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <benchmark/benchmark.h>

namespace
{

QVector<categories::CategoryRule> fiftyRules()
{
    QVector<categories::CategoryRule> rules = categories::defaultCategoryRules().mid(0, 47);
    for (const char* text : {"STIPENDIO", "AFFITTO", "BOLLETTA LUCE"})
        rules.push_back({QString::fromLatin1(text), categories::RuleLedger::Both,
                         QStringLiteral("Prova"), false});
    return rules;
}

void CategorySummaryInMemory(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    const auto& c = fixture.window().controls();
    const QVector<categories::CategoryRule> rules = fiftyRules();
    for (auto _ : state) {
        categories::CategorySummary summary(rules, std::nullopt);
        if (!summary.addLedgers(c.deposits.source->recordset(), c.withdrawals.source->recordset(),
                                QStringLiteral("c/c 4827")))
            state.SkipWithError("sum failed");
        benchmark::DoNotOptimize(summary.figures().size());
    }
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(CategorySummaryInMemory)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void CategorySummaryFile(benchmark::State& state)
{
    const QString file = bench::ledgerFile(int(state.range(0)));
    const QVector<categories::CategoryRule> rules = fiftyRules();
    for (auto _ : state) {
        categories::CategorySummary summary(rules, std::nullopt);
        if (!summary.addAccountFile(file, QStringLiteral("c/c 4827")))
            state.SkipWithError("sum failed");
        benchmark::DoNotOptimize(summary.figures().size());
    }
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(CategorySummaryFile)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// "Riepilogo per categoria" open on every year of the account in view, with the fifty rules
// written as the user's.
mainwindow::CategorySummaryWindow* openSummaryByCategory(mainwindow::MainWindow& w,
                                                         benchmark::State& state)
{
    if (!categories::writeCategoryRules(fiftyRules())) {
        state.SkipWithError("rules not written");
        return nullptr;
    }
    mainwindow::CategorySummaryWindow* summary = w.categorySummaryWindow();
    summary->show();
    QApplication::processEvents();
    summary->yearChoice->setCurrentIndex(summary->yearChoice->count() - 1); // "Tutti gli anni"
    emit summary->yearChoice->activated(summary->yearChoice->currentIndex());
    if (summary->yearChoice->currentData().isValid())
        state.SkipWithError("not every year");
    return summary;
}

// One amount of the deposits edited and the row left while "Riepilogo per categoria" is open:
// the row written, the ledger summed again, and the summary by category catching up with it (the
// row taken out and counted in again, the table and the donut set). Compare with
// LedgerRecompute, the same without the window open, and with CategorySummaryInMemory, the sum
// the window made after each edit before.
void CategorySummaryAfterEdit(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    mainwindow::CategorySummaryWindow* summary = openSummaryByCategory(w, state);
    if (!summary)
        return;
    const QString before = summary->table->item(summary->table->rowCount() - 1, 1)->text();
    // Whole cents, as typed amounts are; new ones in each repetition, so the figure moves.
    static int cents = 100;
    for (auto _ : state)
        fixture.typeFirstDepositAmount(cents++ / 100.0);
    if (w.controls().deposits.grid->hasPendingEdit())
        state.SkipWithError("the row was not written");
    if (summary->table->item(summary->table->rowCount() - 1, 1)->text() == before)
        state.SkipWithError("the summary did not follow");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(CategorySummaryAfterEdit)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The window's part of CategorySummaryAfterEdit alone: a deposit's amount written straight to
// the record set outside the timing (no grid, so nothing refreshes), then the open window
// catching up with it.
void CategorySummaryCatchUp(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    mainwindow::CategorySummaryWindow* summary = openSummaryByCategory(w, state);
    if (!summary)
        return;
    int cents = 100;
    for (auto _ : state) {
        state.PauseTiming();
        if (!fixture.writeFirstDepositAmount(cents++ / 100.0))
            state.SkipWithError("the row was not written");
        state.ResumeTiming();
        summary->refresh();
    }
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(CategorySummaryCatchUp)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
