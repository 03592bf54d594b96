// The account setting read and checked at sizes no user writes by hand, to show its growth: each
// account is compared with those before it by one lookup of its file name and one of its number,
// so the time per line stays flat as the setting grows.
#include "ledger/accountsetting.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace
{

QByteArray settingOf(int accounts)
{
    QByteArray text = "# conti\n";
    for (int i = 1; i <= accounts; ++i)
        text += QByteArray::number(i).rightJustified(5, '0') + ".mdb | mostrato | c/c " +
                QByteArray::number(i) + '\n';
    return text;
}

// parseAccountSetting of N accounts: every line read, every account checked against the others.
void AccountSettingCheck(benchmark::State& state)
{
    const QByteArray text = settingOf(int(state.range(0)));
    for (auto _ : state) {
        auto parsed = ledger::parseAccountSetting(text);
        if (!parsed) {
            state.SkipWithError(parsed.error().userMessage.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(AccountSettingCheck)->Arg(1'000)->Arg(4'000)->Arg(16'000)->Unit(benchmark::kMillisecond);

} // namespace
