// What guarding against other programs' writes costs: the look after each write that tells
// whether another program wrote the file (it decides whether the ledgers are read again), and a
// write that finds another program's commit and so goes through the row check under the lock.
#include "ledgerfixture.h"
#include "platform/core/programpath.h"
#include "platform/data/datasource.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

using platform::DataSource;

platform::RecordSet* readDeposits(benchmark::State& state, DataSource& source, int rows)
{
    source.setDatabaseName(bench::ledgerFile(rows));
    source.setRecordSource(QStringLiteral("versamenti"));
    if (source.refresh().ok())
        return source.recordset();
    state.SkipWithError("refresh failed");
    return nullptr;
}

void ChangedElsewhere(benchmark::State& state)
{
    DataSource deposits;
    platform::RecordSet* set = readDeposits(state, deposits, int(state.range(0)));
    if (!set)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(set->changedElsewhere());
}
BENCHMARK(ChangedElsewhere)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Another program commits before every write of ours (to the other ledger, so our row stands).
void UpdateOneRowAfterAnotherProgramsCommit(benchmark::State& state)
{
    const int rows = int(state.range(0));
    DataSource deposits;
    platform::RecordSet* set = readDeposits(state, deposits, rows);
    if (!set)
        return;
    sqlite3* other = nullptr;
    const QByteArray host = platform::hostPath(bench::ledgerFile(rows)).toUtf8();
    if (sqlite3_open_v2(host.constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(other);
        state.SkipWithError("open failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(other, "UPDATE prelievi SET importoprel = importoprel WHERE rowid = 1",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
        const int row = (i++ * 7919) % rows;
        const QVector<QVariant> values = {set->value(row, 0), set->value(row, 1),
                                          set->value(row, 2).toDouble() + 0.01};
        if (!set->updateRecord(row, values).ok()) {
            state.SkipWithError("update failed");
            break;
        }
    }
    sqlite3_close(other);
}
BENCHMARK(UpdateOneRowAfterAnotherProgramsCommit)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
