// What the program holds as the user goes between the large account and an empty one: the
// resident memory at the first idle on the large account, after eight switches to the empty
// account and back, and on the empty account at the last of them, beside the program started
// anew on an empty account (a child process). One iteration a repetition.
#include "freshstart.h"
#include "mainwindow/mainwindow.h"
#include "peakmemory.h"
#include "platform/controls/optionbutton.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

void AccountSwitchMemory(benchmark::State& state)
{
    bench::WindowOnLedger fixture(int(state.range(0)));
    auto& w = fixture.window();
    QApplication::processEvents();
    const double firstIdle = bench::residentMegabytes();
    double onEmpty = 0;
    double back = 0;
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) {
            w.controls().account2Button->click();
            QApplication::processEvents();
            onEmpty = bench::residentMegabytes();
            w.controls().account1Button->click();
            QApplication::processEvents();
        }
        back = bench::residentMegabytes();
    }
    state.counters["rss_first_idle_MB"] = firstIdle;
    state.counters["rss_after_8_MB"] = back;
    state.counters["rss_empty_after_8_MB"] = onEmpty;
    state.counters["after_8_over_first"] = back / firstIdle;
    const double fresh = bench::freshStartResidentMegabytes();
    if (fresh <= 0) {
        state.SkipWithError("the fresh start gave no figure");
        return;
    }
    state.counters["rss_empty_fresh_MB"] = fresh;
    state.counters["empty_after_8_over_fresh"] = onEmpty / fresh;
    bench::setRowsPerIteration(state, 16.0 * double(state.range(0)));
}
BENCHMARK(AccountSwitchMemory)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
