// A bank statement of many movements into an account: the time to the plan the import dialog
// shows (the file read, every movement set against the ledgers) and the whole import (the plan
// and its write after the backup copy), beside the sqlite3 shell's .import of the same rows as
// their floor. The account is a copy of the fixture with as many rows in each ledger; the
// statement is a CSV as Italian banks write it: title rows, a header of operation and value
// dates, a description, debit and credit columns, a closing balance line.
#include "childprocess.h"
#include "ledger/accountbackups.h"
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

namespace
{

using Clock = std::chrono::steady_clock;

const QString kFolder = QStringLiteral("C:\\Estratti");

QString host(const QString& programPath)
{
    return platform::hostPath(programPath);
}

QString workFile(const QString& name)
{
    return kFolder + QLatin1Char('\\') + name;
}

bool fail(benchmark::State& state, const platform::Error& error)
{
    state.SkipWithError((error.userMessage + QLatin1Char(' ') + error.detail).toUtf8().constData());
    return false;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void removeDatabase(const QString& hostFile)
{
    QFile::remove(hostFile);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(hostFile + QLatin1String(suffix));
}

// Movement i of a statement: a day of 2025, a shop or a transfer, a debit or a credit in cents.
struct BankRow {
    QDate date;
    QByteArray description;
    std::int64_t cents;
};

BankRow bankRow(int i)
{
    static const char* const kShops[] = {"PAGAMENTO POS ESSELUNGA MILANO",   "PEDAGGIO AUTOSTRADA",
                                         "BONIFICO A FAVORE DI ROSSI MARIO", "PRELIEVO BANCOMAT",
                                         "ADDEBITO SDD ENEL ENERGIA",        "ACCREDITO STIPENDIO"};
    const std::uint32_t h = std::uint32_t(i) * 2654435761u;
    const std::int64_t cents = std::int64_t(h % 50000) + 1;
    return {QDate(2025, 1, 1).addDays(i % 365),
            QByteArray(kShops[h % 6]) + ' ' + QByteArray::number(i % 997),
            (h >> 7) % 5 == 0 ? cents : -cents};
}

QByteArray italianAmount(std::int64_t cents)
{
    const std::int64_t m = cents < 0 ? -cents : cents;
    return QByteArray::number(m / 100) + ',' + QByteArray::number(m % 100).rightJustified(2, '0');
}

// The bank's CSV and, for the shell, the same rows as an ISO CSV of a ledger's three fields;
// made once per size.
struct Files {
    QString bankCsv;
    QString isoCsv;
};

Files statementFiles(int rows)
{
    // The fixture's temporary drive C is made at the first ledgerFile call (an empty file costs
    // nothing); the folder of these cases is in it.
    (void)bench::ledgerFile(0);
    QDir().mkpath(host(kFolder));
    const Files files{host(workFile(QStringLiteral("banca-%1.csv").arg(rows))),
                      host(workFile(QStringLiteral("banca-iso-%1.csv").arg(rows)))};
    if (QFileInfo::exists(files.bankCsv) && QFileInfo::exists(files.isoCsv))
        return files;
    QByteArray bank = "Conto corrente;IT60X0542811101000000004827;;;\n"
                      "Movimenti dal 01/01/2025 al 31/12/2025;;;;\n"
                      ";;;;\n"
                      "Data operazione;Data valuta;Descrizione operazione;Dare;Avere\n";
    QByteArray iso = "datavers,causalevers,importovers\n";
    std::int64_t balance = 0;
    for (int i = 0; i < rows; ++i) {
        const BankRow r = bankRow(i);
        const QByteArray date = r.date.toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
        bank += date + ';' + date + ';' + r.description + ';' +
                (r.cents < 0 ? italianAmount(r.cents) + ';' : ';' + italianAmount(r.cents)) + '\n';
        const std::int64_t m = r.cents < 0 ? -r.cents : r.cents;
        iso += r.date.toString(Qt::ISODate).toLatin1() + ',' + r.description + ',' +
               QByteArray::number(m / 100) + '.' +
               QByteArray::number(m % 100).rightJustified(2, '0') + '\n';
        balance += r.cents;
    }
    bank += "31/12/2025;;Saldo finale;;" + italianAmount(balance) + '\n';
    for (const auto& [path, bytes] :
         {std::pair{files.bankCsv, bank}, std::pair{files.isoCsv, iso}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    return files;
}

// The account: a copy of the fixture with rows in each ledger, its earlier copies removed.
bool prepareAccount(benchmark::State& state, const QString& account, int rows)
{
    removeDatabase(host(account));
    QDir(ledger::backupFolder(kFolder)).removeRecursively();
    if (!QFile::copy(host(bench::ledgerFile(rows)), host(account)))
        return fail(state, platform::Error{QStringLiteral("Copia non riuscita."), account});
    return true;
}

platform::Result<statements::ImportPlan> planOf(const QString& account, const QString& statement)
{
    auto read = statements::readStatementFile(statement, {});
    if (!read)
        return read.error();
    return statements::planImport(account, std::move(read).value(),
                                  statements::ImportTarget::ByDefault);
}

// The dialog's table: the file read and set against the account, nothing written.
void BankCsvPlan(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const Files files = statementFiles(rows);
    const QString account = workFile(QStringLiteral("piano.mdb"));
    if (!prepareAccount(state, account, rows))
        return;
    bench::resetPeakResident();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto plan = planOf(account, files.bankCsv);
        state.SetIterationTime(secondsSince(start));
        if (!plan) {
            fail(state, plan.error());
            return;
        }
        if (plan.value().refused() || plan.value().movements.size() != rows) {
            state.SkipWithError("the statement was not read whole");
            return;
        }
    }
    state.counters["peak_MB"] = bench::peakResidentSinceResetMegabytes();
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(host(account));
}

// The plan's own part: the movements already read set against the account.
void BankCsvPlanFromRead(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const Files files = statementFiles(rows);
    const QString account = workFile(QStringLiteral("piano.mdb"));
    if (!prepareAccount(state, account, rows))
        return;
    auto read = statements::readStatementFile(files.bankCsv, {});
    if (!read) {
        fail(state, read.error());
        return;
    }
    for (auto _ : state) {
        statements::StatementRead copy = read.value();
        const auto start = Clock::now();
        auto plan =
            statements::planImport(account, std::move(copy), statements::ImportTarget::ByDefault);
        state.SetIterationTime(secondsSince(start));
        if (!plan) {
            fail(state, plan.error());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(host(account));
}

// The whole import: read, planned, written in one transaction once the backup copy, taken on a
// thread of its own meanwhile, is complete and checked.
void BankCsvImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const Files files = statementFiles(rows);
    const QString account = workFile(QStringLiteral("importa.mdb"));
    bench::resetPeakResident();
    for (auto _ : state) {
        if (!prepareAccount(state, account, rows))
            return;
        const auto start = Clock::now();
        auto plan = planOf(account, files.bankCsv);
        if (!plan) {
            fail(state, plan.error());
            return;
        }
        auto applied = statements::applyImport(account, plan.value(), QDateTime::currentDateTime());
        state.SetIterationTime(secondsSince(start));
        if (!applied) {
            fail(state, applied.error());
            return;
        }
        if (applied.value() != plan.value().toAdd() || plan.value().toAdd() == 0) {
            state.SkipWithError("movements were lost");
            return;
        }
    }
    state.counters["peak_MB"] = bench::peakResidentSinceResetMegabytes();
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(host(account));
    QDir(ledger::backupFolder(kFolder)).removeRecursively();
}

// The dialog's "Importa" alone: the plan shown, its movements written after the backup copy.
void BankCsvApply(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const Files files = statementFiles(rows);
    const QString account = workFile(QStringLiteral("importa.mdb"));
    for (auto _ : state) {
        if (!prepareAccount(state, account, rows))
            return;
        auto plan = planOf(account, files.bankCsv);
        if (!plan) {
            fail(state, plan.error());
            return;
        }
        const auto start = Clock::now();
        auto applied = statements::applyImport(account, plan.value(), QDateTime::currentDateTime());
        state.SetIterationTime(secondsSince(start));
        if (!applied) {
            fail(state, applied.error());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(host(account));
    QDir(ledger::backupFolder(kFolder)).removeRecursively();
}

// The floor: sqlite3 ACCOUNT ".import --csv --skip 1 ISO.csv prelievi", the same rows into the
// same kind of account, nothing compared and no copy.
void BankCsvImportShell(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString shell = bench::sqliteShell();
    if (shell.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed (Debian package sqlite3): case skipped");
        return;
    }
    const Files files = statementFiles(rows);
    const QString account = workFile(QStringLiteral("importa-shell.mdb"));
    double peak = 0;
    for (auto _ : state) {
        if (!prepareAccount(state, account, rows))
            return;
        auto run = bench::runChild(
            shell, {host(account),
                    QStringLiteral(".import --csv --skip 1 \"%1\" prelievi").arg(files.isoCsv)});
        if (!run) {
            fail(state, run.error());
            return;
        }
        state.SetIterationTime(run.value().seconds);
        peak = std::max(peak, run.value().peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
    state.SetItemsProcessed(state.iterations() * rows);
    removeDatabase(host(account));
}

void statementSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BankCsvPlan)->Apply(statementSizes);
BENCHMARK(BankCsvPlanFromRead)->Apply(statementSizes);
BENCHMARK(BankCsvImport)->Apply(statementSizes);
BENCHMARK(BankCsvApply)->Apply(statementSizes);
BENCHMARK(BankCsvImportShell)->Apply(statementSizes);

} // namespace
