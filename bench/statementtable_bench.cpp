// A bank's CSV statement read as the import reads it: the bytes, the table, its layout and its
// movements, beside the floor of reading and decoding the same bytes at all. The file is written
// once per size outside the clock, as Italian banks write it: title rows, a status, a category,
// the currency beside a signed amount with a decimal comma.
#include "peakmemory.h"
#include "statements/statementfile.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>

namespace
{

using Clock = std::chrono::steady_clock;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The statement of rows movements, written at first use of its size.
QString statementFile(std::int64_t rows)
{
    static std::map<std::int64_t, QString> made;
    if (const auto found = made.find(rows); found != made.end())
        return found->second;
    const QString path = folder().filePath(QStringLiteral("estratto-%1.csv").arg(rows));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray out = "Risultati ricerca\nConto: IT60X0542811101000000123456\n\n"
                     "Data;Operazione;Dettagli;Contabilizzazione;Categoria;Valuta;Importo\n";
    const QDate first(2020, 1, 1);
    for (std::int64_t r = 0; r < rows; ++r) {
        const QDate date = first.addDays(r % 2000);
        const std::int64_t cents = (r * 7919) % 500000 - 250000;
        out += date.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() +
               ";Pagamento Pos;ESERCENTE " + QByteArray::number(r % 977) +
               " MILANO;Contabilizzato;Spesa;EUR;" + (cents < 0 ? "-" : "") +
               QByteArray::number(std::abs(cents) / 100) + ',' +
               QByteArray::number(std::abs(cents) % 100 + 100).sliced(1) + '\n';
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    made[rows] = path;
    return path;
}

void reportMemory(benchmark::State& state, std::int64_t rows)
{
    const double peak = bench::peakResidentSinceResetMegabytes();
    state.counters["peak_MB"] = peak;
    state.counters["grow_MB"] = peak - bench::residentAtResetMegabytes();
    state.counters["rows"] = double(rows);
}

void BankCsvRead(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    const QString path = statementFile(rows);
    bench::resetPeakResident();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto read = statements::readStatementFile(path, {});
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!read || read.value().movements.size() != rows || !read.value().problems.isEmpty()) {
            state.SkipWithError("the statement did not read whole");
            return;
        }
    }
    reportMemory(state, rows);
}

// The floor: the file's bytes read and decoded, which any reader of its text does.
void BankCsvBytes(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    const QString path = statementFile(rows);
    bench::resetPeakResident();
    for (auto _ : state) {
        const auto start = Clock::now();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the statement could not be opened");
            return;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        benchmark::DoNotOptimize(text.size());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    reportMemory(state, rows);
}

void statementSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BankCsvBytes)->Apply(statementSizes);
BENCHMARK(BankCsvRead)->Apply(statementSizes);
