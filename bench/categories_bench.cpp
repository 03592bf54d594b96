// The summary by category at ledger sizes, beside RawScan (one C read of both ledgers): from the
// rows the window holds, as "Riepilogo per categoria" sums after each edit, and from the account
// file, as the data tool and "Tutti i conti" read an account not in view. 50 rules, every year.
#include "categories/categorysummary.h"
#include "ledgerfixture.h"
#include "mainwindow/mainwindow.h"
#include "platform/data/datasource.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QApplication>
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

} // namespace
