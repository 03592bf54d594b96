// Export, import and backup copies at ledger sizes, each beside the sqlite3 shell doing the same
// work on the same file in the same run, so that the ratio between the two holds whatever the
// machine. Every case times its work alone (manual time: files are set up outside the clock) and
// reports memory: for the program the peak resident size of the benchmark process during the case
// (peak_MB) and how far it rose above what was resident before (grow_MB), for the shell the
// child's own peak. A streaming export or import keeps grow_MB flat as the rows grow.
#include "childprocess.h"
#include "ledger/accountbackups.h"
#include "ledger/ledgerexport.h"
#include "ledgerfixture.h"
#include "peakmemory.h"
#include "platform/core/programpath.h"
#include "platform/data/databasebackup.h"
#include "statements/importplan.h"
#include "statements/statementfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace
{

using Clock = std::chrono::steady_clock;

// The data folder of the files these cases write, beside the fixture's ledger files.
const QString kWorkFolder = QStringLiteral("C:\\Scambio");

QString workFile(const char* name)
{
    return kWorkFolder + QLatin1Char('\\') + QLatin1String(name);
}

QString hostOf(const QString& programPath)
{
    return platform::hostPath(programPath);
}

// Makes sure the fixture's temporary drive C exists (the first ledgerFile call makes it; an
// empty file costs nothing) and the work folder in it.
void prepareWorkFolder()
{
    (void)bench::ledgerFile(0);
    QDir().mkpath(hostOf(kWorkFolder));
}

void removeDatabase(const QString& host)
{
    QFile::remove(host);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(host + QLatin1String(suffix));
}

void removeBackups(const QString& dataFolder)
{
    QDir(ledger::backupFolder(dataFolder)).removeRecursively();
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

qint64 fileSize(const QString& host)
{
    return QFileInfo(host).size();
}

bool fail(benchmark::State& state, const platform::Error& error)
{
    const QByteArray text = (error.userMessage + QStringLiteral(" ") + error.detail).toUtf8();
    state.SkipWithError(text.constData());
    return false;
}

// The shell, or the case skipped with a message when it is not installed.
QString shellOrSkip(benchmark::State& state)
{
    const QString shell = bench::sqliteShell();
    if (shell.isEmpty())
        state.SkipWithError("sqlite3 is not installed (Debian package sqlite3): case skipped");
    return shell;
}

void reportProgramMemory(benchmark::State& state)
{
    const double peak = bench::peakResidentSinceResetMegabytes();
    state.counters["peak_MB"] = peak;
    state.counters["grow_MB"] = peak - bench::residentAtResetMegabytes();
}

// Runs the shell once per iteration, set-up outside the clock; the peak is the largest of the
// child's peaks.
void timeShell(benchmark::State& state, const QString& shell, const std::function<bool()>& setUp,
               const std::function<QStringList()>& arguments, const QString& output = QString())
{
    double peak = 0;
    for (auto _ : state) {
        if (!setUp())
            return;
        auto run = bench::runChild(shell, arguments(), output);
        if (!run) {
            fail(state, run.error());
            return;
        }
        state.SetIterationTime(run.value().seconds);
        peak = std::max(peak, run.value().peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}

// ---- Export ------------------------------------------------------------------------------

ledger::LedgerExport depositsExport(bool iso)
{
    ledger::LedgerExport request;
    request.tables = {{QStringLiteral("versamenti"), QStringLiteral("versamenti"), false}};
    request.iso = iso;
    return request;
}

void exportByProgram(benchmark::State& state, bool iso)
{
    const int rows = int(state.range(0));
    prepareWorkFolder();
    const QString source = bench::ledgerFile(rows);
    const QString output = hostOf(workFile("esportati.csv"));
    const ledger::LedgerExport request = depositsExport(iso);
    bench::resetPeakResident();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto exported = ledger::exportLedgerToFile(source, request, output);
        state.SetIterationTime(secondsSince(start));
        if (!exported) {
            fail(state, exported.error());
            return;
        }
    }
    reportProgramMemory(state);
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * fileSize(output));
    QFile::remove(output);
}

// The program's own export with its Italian defaults: dd/mm/yyyy, decimal comma, ';'.
void ExportCsvProgram(benchmark::State& state)
{
    exportByProgram(state, false);
}

// --iso: dates and amounts as stored, the closest to what the shell writes.
void ExportCsvIsoProgram(benchmark::State& state)
{
    exportByProgram(state, true);
}

// sqlite3 -csv -header FILE "SELECT ..." > FILE.csv, the three fields of the same ledger.
void ExportCsvShell(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString shell = shellOrSkip(state);
    if (shell.isEmpty())
        return;
    prepareWorkFolder();
    const QString source = hostOf(bench::ledgerFile(rows));
    const QString output = hostOf(workFile("esportati-shell.csv"));
    timeShell(
        state, shell, [] { return true; },
        [&] {
            return QStringList{QStringLiteral("-csv"), QStringLiteral("-header"), source,
                               QStringLiteral("SELECT datavers, causalevers, importovers FROM "
                                              "versamenti")};
        },
        output);
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * fileSize(output));
    QFile::remove(output);
}

// ---- Import ------------------------------------------------------------------------------

// The deposits of the fixture of a size as an ISO CSV (yyyy-mm-dd, decimal point, ','), which
// the program and the shell both read into the same stored values; made once per size.
QString isoCsv(benchmark::State& state, int rows)
{
    const QString csv = hostOf(kWorkFolder + QStringLiteral("\\versamenti-%1.csv").arg(rows));
    if (QFileInfo::exists(csv))
        return csv;
    auto exported = ledger::exportLedgerToFile(bench::ledgerFile(rows), depositsExport(true), csv);
    if (!exported) {
        fail(state, exported.error());
        return QString();
    }
    return csv;
}

// The target of one import: a new account file with empty ledgers, or a copy of the fixture
// with rows in both; its earlier backup copies removed.
bool prepareTarget(benchmark::State& state, const QString& target, int fullRows)
{
    const QString host = hostOf(target);
    removeDatabase(host);
    removeBackups(kWorkFolder);
    if (fullRows == 0) {
        if (auto made = bench::createLedgerFile(target, 0); !made)
            return fail(state, made.error());
        return true;
    }
    if (!QFile::copy(hostOf(bench::ledgerFile(fullRows)), host))
        return fail(state, platform::Error{QStringLiteral("Copia non riuscita."), host});
    return true;
}

bool checkRows(benchmark::State& state, const QString& target, const char* table,
               std::int64_t expected)
{
    auto counted = platform::countRows(hostOf(target), {QString::fromLatin1(table)});
    if (!counted)
        return fail(state, counted.error());
    if (counted.value().front() != expected)
        return fail(
            state,
            platform::Error{
                QStringLiteral("Righe inattese."),
                QStringLiteral("%1 rows, %2 expected").arg(counted.value().front()).arg(expected)});
    return true;
}

// The import --apply path: the rows read, set against the ledger (the duplicates counted) and
// written in one transaction after a backup copy of the account file. full: the ledger holds as
// many rows already (other ones: every imported row is new).
void importByProgram(benchmark::State& state, bool full)
{
    const int rows = int(state.range(0));
    prepareWorkFolder();
    const QString csv = isoCsv(state, rows);
    if (csv.isEmpty())
        return;
    const QString target = workFile("importa.mdb");
    const statements::ImportTarget into =
        full ? statements::ImportTarget::Withdrawals : statements::ImportTarget::Deposits;
    std::int64_t added = 0, duplicates = 0;
    bench::resetPeakResident();
    for (auto _ : state) {
        if (!prepareTarget(state, target, full ? rows : 0))
            return;
        const auto start = Clock::now();
        auto read = statements::readStatementFile(csv, {});
        if (!read) {
            fail(state, read.error());
            return;
        }
        auto plan = statements::planImport(target, std::move(read).value(), into);
        if (!plan) {
            fail(state, plan.error());
            return;
        }
        auto applied = statements::applyImport(target, plan.value(), QDateTime::currentDateTime());
        state.SetIterationTime(secondsSince(start));
        if (!applied) {
            fail(state, applied.error());
            return;
        }
        added = applied.value();
        duplicates = plan.value().deposits.alreadyThere + plan.value().withdrawals.alreadyThere;
        if (added + duplicates != rows) {
            state.SkipWithError("rows were lost");
            return;
        }
    }
    reportProgramMemory(state);
    // The fixture's two ledgers come from one generator and share a stretch of rows, which
    // the duplicate rule finds: those are counted, not written.
    state.counters["duplicates"] = double(duplicates);
    if (!checkRows(state, target, full ? "prelievi" : "versamenti", (full ? rows : 0) + added))
        return;
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(hostOf(target));
    removeBackups(kWorkFolder);
}

// sqlite3 FILE ".import --csv --skip 1 CSV TABLE" on the same kind of target.
void importByShell(benchmark::State& state, bool full)
{
    const int rows = int(state.range(0));
    const QString shell = shellOrSkip(state);
    if (shell.isEmpty())
        return;
    prepareWorkFolder();
    const QString csv = isoCsv(state, rows);
    if (csv.isEmpty())
        return;
    const QString target = workFile("importa-shell.mdb");
    const QString table = full ? QStringLiteral("prelievi") : QStringLiteral("versamenti");
    timeShell(
        state, shell, [&] { return prepareTarget(state, target, full ? rows : 0); },
        [&] {
            return QStringList{hostOf(target),
                               QStringLiteral(".import --csv --skip 1 \"%1\" %2").arg(csv, table)};
        });
    if (state.error_occurred())
        return;
    if (!checkRows(state, target, full ? "prelievi" : "versamenti", full ? 2 * rows : rows))
        return;
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(hostOf(target));
}

void ImportCsvEmptyProgram(benchmark::State& state)
{
    importByProgram(state, false);
}

void ImportCsvEmptyShell(benchmark::State& state)
{
    importByShell(state, false);
}

void ImportCsvFullProgram(benchmark::State& state)
{
    importByProgram(state, true);
}

void ImportCsvFullShell(benchmark::State& state)
{
    importByShell(state, true);
}

// ---- Backup ------------------------------------------------------------------------------

// backupDatabase: the online copy into a temporary file, its switch to a rollback journal,
// PRAGMA integrity_check on the copy and the rename.
void BackupProgram(benchmark::State& state)
{
    const int rows = int(state.range(0));
    prepareWorkFolder();
    const QString source = bench::ledgerFile(rows);
    const QString target = hostOf(workFile("copia.mdb"));
    bench::resetPeakResident();
    for (auto _ : state) {
        removeDatabase(target);
        const auto start = Clock::now();
        auto made = platform::backupDatabase(hostOf(source), target, source);
        state.SetIterationTime(secondsSince(start));
        if (!made) {
            fail(state, made.error());
            return;
        }
    }
    reportProgramMemory(state);
    state.SetBytesProcessed(state.iterations() * fileSize(target));
    removeDatabase(target);
}

// The integrity check of BackupProgram on its own, on a finished copy.
void BackupIntegrityCheck(benchmark::State& state)
{
    const int rows = int(state.range(0));
    prepareWorkFolder();
    const QString source = bench::ledgerFile(rows);
    const QString target = hostOf(workFile("copia.mdb"));
    removeDatabase(target);
    if (auto made = platform::backupDatabase(hostOf(source), target, source); !made) {
        fail(state, made.error());
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        auto checked = platform::checkIntegrity(target, source);
        state.SetIterationTime(secondsSince(start));
        if (!checked) {
            fail(state, checked.error());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize(target));
    removeDatabase(target);
}

// The copy after a login of a file that did not change since the last one: backupDatabase, the
// comparison with the newest copy, the new copy removed again and the rotation rule.
void BackupAccountUnchanged(benchmark::State& state)
{
    const int rows = int(state.range(0));
    prepareWorkFolder();
    const QString account = workFile("conto.mdb");
    removeDatabase(hostOf(account));
    removeBackups(kWorkFolder);
    if (!QFile::copy(hostOf(bench::ledgerFile(rows)), hostOf(account))) {
        state.SkipWithError("copy failed");
        return;
    }
    if (auto first = ledger::backupAccount(account, QDateTime::currentDateTime()); !first) {
        fail(state, first.error());
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        auto made = ledger::backupAccount(account, QDateTime::currentDateTime());
        state.SetIterationTime(secondsSince(start));
        if (!made) {
            fail(state, made.error());
            return;
        }
        if (made.value().kind != ledger::BackupOutcome::Kind::Unchanged) {
            state.SkipWithError("the copy was not found unchanged");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize(hostOf(account)));
    removeDatabase(hostOf(account));
    removeBackups(kWorkFolder);
}

// sqlite3 FILE ".backup COPY", then the given commands on the copy in the same shell.
void backupByShell(benchmark::State& state, const QStringList& onTheCopy)
{
    const int rows = int(state.range(0));
    const QString shell = shellOrSkip(state);
    if (shell.isEmpty())
        return;
    prepareWorkFolder();
    const QString source = hostOf(bench::ledgerFile(rows));
    const QString target = hostOf(workFile("copia-shell.mdb"));
    timeShell(
        state, shell,
        [&] {
            removeDatabase(target);
            return true;
        },
        [&] {
            QStringList arguments{source, QStringLiteral(".backup \"%1\"").arg(target)};
            if (!onTheCopy.isEmpty())
                arguments << QStringLiteral(".open \"%1\"").arg(target) << onTheCopy;
            return arguments;
        });
    state.SetBytesProcessed(state.iterations() * fileSize(target));
    removeDatabase(target);
}

void BackupShell(benchmark::State& state)
{
    backupByShell(state, {});
}

// The floor of BackupProgram: the shell's copy and the same check the program makes of its
// copy.
void BackupShellChecked(benchmark::State& state)
{
    backupByShell(state, {QStringLiteral("PRAGMA integrity_check")});
}

void ledgerSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(ExportCsvProgram)->Apply(ledgerSizes);
BENCHMARK(ExportCsvIsoProgram)->Apply(ledgerSizes);
BENCHMARK(ExportCsvShell)->Apply(ledgerSizes);
BENCHMARK(ImportCsvEmptyProgram)->Apply(ledgerSizes);
BENCHMARK(ImportCsvEmptyShell)->Apply(ledgerSizes);
BENCHMARK(ImportCsvFullProgram)->Apply(ledgerSizes);
BENCHMARK(ImportCsvFullShell)->Apply(ledgerSizes);
BENCHMARK(BackupProgram)->Apply(ledgerSizes);
BENCHMARK(BackupIntegrityCheck)->Apply(ledgerSizes);
BENCHMARK(BackupAccountUnchanged)->Apply(ledgerSizes);
BENCHMARK(BackupShell)->Apply(ledgerSizes);
BENCHMARK(BackupShellChecked)->Apply(ledgerSizes);

} // namespace
