// What the user waits for at the login once the password is accepted: the main window made (the
// first account's ledgers read), shown and painted, the movements due looked for, the backup
// copies started, until the event loop is idle. Compare with RawScan.
#include "app/startup.h"
#include "app/startuptimes.h"
#include "mainwindow/mainwindow.h"
#include "platform/core/datafolderlock.h"
#include "platform/data/datasource.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <benchmark/benchmark.h>

namespace
{

// A plan with one movement of the ledger's account, so the movements due are looked for in its
// ledgers as at every login of a user who keeps one.
constexpr const char kPlan[] =
    "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n";

void LoginToIdle(benchmark::State& state)
{
    bench::DriveOnLedger drive(int(state.range(0)));
    QFile plan(drive.dataFolder() + QStringLiteral("/ricorrenti.txt"));
    if (!plan.open(QIODevice::WriteOnly) || plan.write(kPlan) != qint64(sizeof kPlan - 1)) {
        state.SkipWithError("the plan was not written");
        return;
    }
    plan.close();
    qint64 rowsShown = 0;
    for (auto _ : state) {
        QEventLoop idle;
        auto window = app::Startup::openMainWindow(nullptr);
        app::whenIdleAfterFirstPaint(window.get(), [&idle] { idle.quit(); });
        idle.exec();
        state.PauseTiming();
        rowsShown = window->controls().deposits.source->recordset()->recordCount();
        // The backup copies end with the window, outside the time.
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (rowsShown != state.range(0))
        state.SkipWithError("the ledger was not read");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}
BENCHMARK(LoginToIdle)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
