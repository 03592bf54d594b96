// The floor for re-reading the ledgers: a bare prepared statement stepping every row of both
// ledgers and reading the three fields, as cheap as SQLite gets.
#include "ledgerfixture.h"
#include "platform/core/programpath.h"
#include "rowcost.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

void scan(benchmark::State& state, int ledgers)
{
    const int rows = int(state.range(0));
    const QByteArray host = platform::hostPath(bench::ledgerFile(rows)).toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("open failed");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* statements[2] = {};
    const char* sql[2] = {"SELECT datavers, causalevers, importovers FROM versamenti",
                          "SELECT dataprel, causaleprel, importoprel FROM prelievi"};
    for (int i = 0; i < ledgers; ++i) {
        if (sqlite3_prepare_v2(db, sql[i], -1, &statements[i], nullptr) != SQLITE_OK)
            state.SkipWithError("prepare failed");
    }
    std::int64_t seen = 0;
    for (auto _ : state) {
        std::int64_t bytes = 0;
        double sum = 0;
        for (sqlite3_stmt* stmt : statements) {
            if (!stmt)
                continue;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
                bytes += sqlite3_column_bytes(stmt, 0);
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
                bytes += sqlite3_column_bytes(stmt, 1);
                sum += sqlite3_column_double(stmt, 2);
                ++seen;
            }
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(seen);
    bench::setRowsPerIteration(state, double(ledgers) * rows);
    for (sqlite3_stmt* stmt : statements)
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Both ledgers, the floor of an account selection.
void RawScan(benchmark::State& state)
{
    scan(state, 2);
}

// The deposits ledger alone, the floor of a header sort.
void RawScanDeposits(benchmark::State& state)
{
    scan(state, 1);
}

BENCHMARK(RawScanDeposits)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RawScan)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
