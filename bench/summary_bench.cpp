// "Riepilogo" at ledger sizes: the summary the window computes from the rows it holds after each
// edit, and the window opened on the first year's chart, beside a floor: one SQLite GROUP BY on
// the month of both ledgers, the least any summary read from the file could cost.
#include "ledgerfixture.h"
#include "mainwindow/summarywindow.h"
#include "peakmemory.h"
#include "platform/core/programpath.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

void SummaryFloor(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QByteArray host = platform::hostPath(bench::ledgerFile(rows)).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT m, total(d), total(w) FROM ("
        "SELECT substr(datavers, 1, 7) AS m, importovers AS d, 0 AS w FROM versamenti "
        "UNION ALL SELECT substr(dataprel, 1, 7), 0, importoprel FROM prelievi) GROUP BY m";
    if (sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError("open or prepare failed");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        double sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            sum += sqlite3_column_double(stmt, 1) - sqlite3_column_double(stmt, 2);
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(sum);
    }
    bench::setRowsPerIteration(state, 2.0 * rows);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(SummaryFloor)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What follows each edit while the window is open: both ledgers folded from memory, the year
// summed, the table and the chart set.
void Summary(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    w.controls().summaryAction->trigger();
    mainwindow::SummaryWindow* summary = w.summaryWindow();
    QApplication::processEvents();
    for (auto _ : state)
        summary->refresh();
    if (summary->summary().lines.size() != 12)
        state.SkipWithError("no year shown");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(Summary)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// F4 until the first year's chart is drawn: the window made (first time) or shown again, the
// summary computed, the window painted. rss_delta_MB is what the open window holds beyond the
// main window with its ledgers.
void SummaryOpen(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    QApplication::processEvents();
    const double before = bench::residentMegabytes();
    double after = before;
    for (auto _ : state) {
        w.controls().summaryAction->trigger();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.summaryWindow()->grab());
        state.PauseTiming();
        after = bench::residentMegabytes();
        w.summaryWindow()->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
    state.counters["rss_delta_MB"] = after - before;
}
BENCHMARK(SummaryOpen)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
