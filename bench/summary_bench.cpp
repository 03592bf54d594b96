// "Riepilogo" at ledger sizes: one written row and the open summary catching up with it, and
// the window opened on the first year's chart, beside a floor: both ledgers' days and amounts
// already in flat arrays, summed by month in one plain loop, the least a fold of the rows in
// memory could cost.
#include "ledgerfixture.h"
#include "mainwindow/summarywindow.h"
#include "peakmemory.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"
#include "platform/data/recordset.h"
#include "platform/grid/datagrid.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace
{

struct Column {
    std::vector<std::int32_t> days;
    std::vector<double> amounts;
};

// A ledger's days and amounts as the file holds them, read before the timing.
bool readColumn(sqlite3* db, const char* sql, Column& into)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        into.days.push_back(std::int32_t(sqlite3_column_double(stmt, 0) + 0.5));
        into.amounts.push_back(sqlite3_column_double(stmt, 1));
    }
    sqlite3_finalize(stmt);
    return true;
}

void SummaryFloor(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QByteArray host = platform::hostPath(bench::ledgerFile(rows)).toUtf8();
    sqlite3* db = nullptr;
    Column ledgers[2];
    const bool read =
        sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        readColumn(db, "SELECT julianday(datavers), importovers FROM versamenti", ledgers[0]) &&
        readColumn(db, "SELECT julianday(dataprel), importoprel FROM prelievi", ledgers[1]);
    sqlite3_close(db);
    if (!read || ledgers[0].days.empty()) {
        state.SkipWithError("read failed");
        return;
    }
    // Each day's month, from a table of the days' span made before the timing.
    std::int32_t first = ledgers[0].days.front();
    std::int32_t last = first;
    for (const Column& c : ledgers) {
        const auto [low, high] = std::minmax_element(c.days.begin(), c.days.end());
        first = std::min(first, *low);
        last = std::max(last, *high);
    }
    std::vector<int> monthOf(std::size_t(last - first) + 1);
    for (std::int32_t day = first; day <= last; ++day) {
        const QDate date = QDate::fromJulianDay(day);
        monthOf[std::size_t(day - first)] = date.year() * 12 + date.month() - 1;
    }
    const int firstMonth = monthOf.front();
    std::vector<double> sums[2];
    for (auto& s : sums)
        s.assign(std::size_t(monthOf.back() - firstMonth) + 1, 0.0);
    for (auto _ : state) {
        for (int l = 0; l < 2; ++l) {
            std::fill(sums[l].begin(), sums[l].end(), 0.0);
            const Column& c = ledgers[l];
            for (std::size_t r = 0; r < c.days.size(); ++r)
                sums[l][std::size_t(monthOf[std::size_t(c.days[r] - first)] - firstMonth)] +=
                    c.amounts[r];
        }
        benchmark::DoNotOptimize(sums[0].data());
        benchmark::DoNotOptimize(sums[1].data());
    }
    bench::setRowsPerIteration(state, 2.0 * rows);
}
BENCHMARK(SummaryFloor)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One amount of the deposits edited and the row left while the window is open: the row written,
// the ledger summed again, and the summary catching up with it (the months of the row changed,
// the year summed, the table and the chart set). Compare with LedgerRecompute, the same without
// the summary open.
void Summary(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    w.controls().summaryAction->trigger();
    mainwindow::SummaryWindow* summary = w.summaryWindow();
    QApplication::processEvents();
    // Whole cents, as typed amounts are.
    int cents = 100;
    for (auto _ : state)
        fixture.typeFirstDepositAmount(cents++ / 100.0);
    if (w.controls().deposits.grid->hasPendingEdit())
        state.SkipWithError("the row was not written");
    if (summary->summary().lines.size() != 12)
        state.SkipWithError("no year shown");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(Summary)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The summary's part of Summary alone: a deposit's amount written straight to the record set
// (no grid, so nothing refreshes) outside the timing, then the open summary catching up with it.
void SummaryCatchUp(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    w.controls().summaryAction->trigger();
    mainwindow::SummaryWindow* summary = w.summaryWindow();
    QApplication::processEvents();
    int cents = 100;
    for (auto _ : state) {
        state.PauseTiming();
        if (!fixture.writeFirstDepositAmount(cents++ / 100.0))
            state.SkipWithError("the row was not written");
        state.ResumeTiming();
        summary->refresh();
    }
    if (summary->summary().lines.size() != 12)
        state.SkipWithError("no year shown");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(SummaryCatchUp)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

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
