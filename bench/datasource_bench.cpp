// The data source at ledger sizes: re-reading both ledgers (compare with RawScan), walking a
// ledger as the totals do, and writing single rows into a large record set.
#include "ledger/ledgersum.h"
#include "ledgerfixture.h"
#include "peakmemory.h"
#include "platform/data/datasource.h"
#include "rowcost.h"

#include <benchmark/benchmark.h>

namespace
{

using platform::DataSource;

// The two ledgers of one account file, each behind its own source, so a benchmark can read the
// deposits alone. The constructor only names the file and the records; refresh has to succeed
// before a record set is used.
struct Ledgers {
    DataSource deposits;
    DataSource withdrawals;

    // depositsSource is either a table name, as in the default, or a whole Select statement, as
    // RefreshSortedDescending passes.
    explicit Ledgers(const QString& file, const char* depositsSource = "versamenti")
    {
        deposits.setDatabaseName(file);
        deposits.setRecordSource(QString::fromUtf8(depositsSource));
        withdrawals.setDatabaseName(file);
        withdrawals.setRecordSource(QStringLiteral("prelievi"));
    }

    // Stops at the first failure: if the withdrawals cannot be read, the deposits are not tried.
    bool refresh() { return withdrawals.refresh().ok() && deposits.refresh().ok(); }
};

// The deposits ledger read once for a benchmark; null, with the benchmark skipped, on a failure.
platform::RecordSet* refreshedDeposits(benchmark::State& state, Ledgers& ledgers)
{
    // The set is reached through ledgers, so the caller keeps that object alive while it uses the
    // pointer.
    if (ledgers.deposits.refresh().ok())
        return ledgers.deposits.recordset();
    state.SkipWithError("refresh failed");
    return nullptr;
}

void RefreshBothLedgers(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Ledgers ledgers(bench::ledgerFile(rows));
    for (auto _ : state) {
        if (!ledgers.refresh()) {
            // Skipping does not leave a range-based loop by itself; without the return the
            // remaining iterations would still run.
            state.SkipWithError("refresh failed");
            return;
        }
    }
    // Both ledgers count: with 10,000 rows in each, an iteration processes 20,000.
    state.SetItemsProcessed(state.iterations() * 2 * rows);
    bench::setRowsPerIteration(state, 2.0 * rows);
    state.counters["peak_MB"] = bench::peakResidentMegabytes();
}
BENCHMARK(RefreshBothLedgers)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void RefreshSortedDescending(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // The generator writes amounts in no order, so the rows really have to be rearranged. Only the
    // deposits are refreshed below, hence rows and not twice rows in the counts.
    Ledgers ledgers(bench::ledgerFile(rows),
                    " Select * from Versamenti Order By importovers DESC ");
    for (auto _ : state) {
        if (!ledgers.deposits.refresh().ok()) {
            state.SkipWithError("refresh failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::setRowsPerIteration(state, rows);
}
BENCHMARK(RefreshSortedDescending)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The deposits walked once an iteration: walk(set) goes over every record and gives what it
// summed.
template <typename Walk> void walkDeposits(benchmark::State& state, const Walk& walk)
{
    const int rows = int(state.range(0));
    Ledgers ledgers(bench::ledgerFile(rows));
    platform::RecordSet* deposits = refreshedDeposits(state, ledgers);
    if (!deposits)
        return;
    for (auto _ : state) {
        const auto total = walk(*deposits);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::setRowsPerIteration(state, rows);
}

// The totals' own walk over every record.
void WalkAmounts(benchmark::State& state)
{
    walkDeposits(state, [](platform::RecordSet& set) {
        return ledger::sumLedger(&set, QStringLiteral("importovers"));
    });
}
BENCHMARK(WalkAmounts)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A bare walk asking for the amount by name at every record.
void WalkAmountsByName(benchmark::State& state)
{
    const QString name = QStringLiteral("importovers");
    walkDeposits(state, [&name](platform::RecordSet& set) {
        double total = 0;
        set.moveFirst();
        while (!set.eof()) {
            total += set.fieldValue(name).value_or(0);
            set.moveNext();
        }
        return total;
    });
}
BENCHMARK(WalkAmountsByName)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void UpdateOneRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Ledgers ledgers(bench::ledgerFile(rows));
    platform::RecordSet* deposits = refreshedDeposits(state, ledgers);
    if (!deposits)
        return;
    platform::RecordSet& set = *deposits;
    int i = 0;
    for (auto _ : state) {
        // Strides through the ledger so that successive writes land far apart: rows 0, 7,919,
        // 15,838, and at i = 127 the product 1,005,713 wraps to row 5,713 of 1,000,000.
        const int row = (i++ * 7919) % rows;
        // The first two fields go back as they are and the amount grows by a cent, so the write
        // changes the row. The file keeps the change, and ledgerFile gives the same file to later
        // benchmarks of this size.
        const QVector<QVariant> values = {set.value(row, 0), set.value(row, 1),
                                          set.value(row, 2).toDouble() + 0.01};
        if (!set.updateRecord(row, values).ok()) {
            state.SkipWithError("update failed");
            return;
        }
    }
}
BENCHMARK(UpdateOneRow)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// A delete in the middle and an add at the end, so the set keeps its size.
void DeleteAndAddOneRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Ledgers ledgers(bench::ledgerFile(rows));
    platform::RecordSet* deposits = refreshedDeposits(state, ledgers);
    if (!deposits)
        return;
    platform::RecordSet& set = *deposits;
    for (auto _ : state) {
        // Stays at 500,000 for 1,000,000 rows, because the add makes up for the delete before the
        // next iteration.
        const int row = set.recordCount() / 2;
        // Taken before the delete, after which this index no longer means the same record.
        const QVector<QVariant> values = {set.value(row, 0), set.value(row, 1), set.value(row, 2)};
        if (!set.deleteRecord(row).ok() || !set.addRecord(values).ok()) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(DeleteAndAddOneRow)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
