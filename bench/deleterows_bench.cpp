// Deleting k selected rows of a 1,000,000-row ledger as the grid does (one transaction, one pass
// over the columns, the change kept for undo, one walk of the totals), beside the floor: the
// same rowids deleted by one SQLite statement in one transaction. And taking such a deletion
// back (UndoDelete), which should stay within twice the deletion.
//
// Each iteration leaves the file as it found it: the rows deleted are put back untimed.
#include "ledger/ledgersum.h"
#include "ledgerfixture.h"
#include "platform/core/programpath.h"
#include "platform/data/changehistory.h"
#include "platform/data/datasource.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int kRows = 1'000'000;

// A file of its own, so the other benchmarks' file is never touched.
const QString& deletionFile()
{
    static const QString path = [] {
        bench::ledgerFile(10); // sets up the drive
        const QString file = QStringLiteral("C:\\Quilvarasto\\cancella%1.mdb").arg(kRows);
        if (const auto made = bench::createLedgerFile(file, kRows); !made)
            std::abort();
        return file;
    }();
    return path;
}

// k rows spread evenly over the ledger, as a selection made while sorted would be.
std::vector<int> spreadRows(int k)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(k));
    for (int i = 0; i < k; ++i)
        rows.push_back(int(std::int64_t(i) * kRows / k));
    return rows;
}

struct Ledger {
    platform::DataSource deposits;
    platform::ChangeHistory history;

    bool open()
    {
        deposits.setDatabaseName(deletionFile());
        deposits.setRecordSource(QStringLiteral("versamenti"));
        deposits.setChangeListener(
            [this](platform::RecordChange&& change) { history.record(std::move(change)); });
        return deposits.refresh().ok();
    }
};

void DeleteRows(benchmark::State& state)
{
    const std::vector<int> rows = spreadRows(int(state.range(0)));
    Ledger ledger;
    if (!ledger.open()) {
        state.SkipWithError("refresh failed");
        return;
    }
    platform::RecordSet& set = *ledger.deposits.recordset();
    for (auto _ : state) {
        if (!set.deleteRecords(rows).ok()) {
            state.SkipWithError("delete failed");
            return;
        }
        benchmark::DoNotOptimize(ledger::sumLedger(&set, QStringLiteral("importovers")).ok());
        state.PauseTiming();
        const bool restored = ledger.history.undo(set).ok();
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("undo failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DeleteRows)->Arg(1)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void UndoDelete(benchmark::State& state)
{
    const std::vector<int> rows = spreadRows(int(state.range(0)));
    Ledger ledger;
    if (!ledger.open()) {
        state.SkipWithError("refresh failed");
        return;
    }
    platform::RecordSet& set = *ledger.deposits.recordset();
    for (auto _ : state) {
        state.PauseTiming();
        const bool deleted = set.deleteRecords(rows).ok();
        state.ResumeTiming();
        if (!deleted || !ledger.history.undo(set).ok()) {
            state.SkipWithError("delete or undo failed");
            return;
        }
        benchmark::DoNotOptimize(ledger::sumLedger(&set, QStringLiteral("importovers")).ok());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UndoDelete)->Arg(1)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The floor: one DELETE of the same rowids in one transaction, on a connection of its own. The
// rows are kept in a temporary table first and put back untimed after each iteration.
void DeleteRowsFloor(benchmark::State& state)
{
    const std::vector<int> rows = spreadRows(int(state.range(0)));
    // A fresh file's rowids are 1..n in row order.
    QByteArray rowids = "[";
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowids += (i ? "," : "") + QByteArray::number(rows[i] + 1);
    rowids += "]";

    sqlite3* db = nullptr;
    const QByteArray host = platform::hostPath(deletionFile()).toUtf8();
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* keep = nullptr;
    const bool ready =
        sqlite3_open_v2(host.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        exec(db, "PRAGMA journal_mode=WAL") &&
        sqlite3_prepare_v2(db,
                           "CREATE TEMP TABLE kept AS SELECT rowid AS r, * FROM versamenti "
                           "WHERE rowid IN (SELECT value FROM json_each(?1))",
                           -1, &keep, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(keep, 1, rowids.constData(), int(rowids.size()), SQLITE_STATIC) ==
            SQLITE_OK &&
        sqlite3_step(keep) == SQLITE_DONE &&
        sqlite3_prepare_v2(db,
                           "DELETE FROM versamenti WHERE rowid IN "
                           "(SELECT value FROM json_each(?1))",
                           -1, &remove, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(remove, 1, rowids.constData(), int(rowids.size()), SQLITE_STATIC) ==
            SQLITE_OK;
    for (auto _ : state) {
        if (!ready || !exec(db, "BEGIN IMMEDIATE") || sqlite3_step(remove) != SQLITE_DONE ||
            sqlite3_reset(remove) != SQLITE_OK || !exec(db, "COMMIT")) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        state.PauseTiming();
        const bool restored = exec(db, "INSERT INTO versamenti (rowid, datavers, causalevers, "
                                       "importovers) SELECT * FROM kept");
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    sqlite3_finalize(keep);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DeleteRowsFloor)->Arg(1)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
