// What the user waits for after the Return at the login: the password checked, the main window
// made on the first account's ledgers, shown and painted, the movements due looked for, the
// backup copies started, until the event loop is idle. Compare with RawScan.
#include "app/startup.h"
#include "app/startuptimes.h"
#include "mainwindow/accountprefetch.h"
#include "mainwindow/mainwindow.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/passwordsetting.h"
#include "platform/data/datasource.h"
#include "rowcost.h"
#include "windowonledger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace
{

// A plan with one movement of the ledger's account, so the movements due are looked for in its
// ledgers as at every login of a user who keeps one.
constexpr const char kPlan[] =
    "04827.mdb | prelievi | AFFITTO | 650,00 | mensile 1 | dal 01/01/2026\n";
const QString kPassword = QStringLiteral("Segreta1");

// When the first account's ledgers are read: while the login waits for the password (the
// program's way), and the Return comes either at once or once the read is over; or only once
// the password is accepted, by the window itself.
enum class FirstRead { ReturnAtOnce, ReturnAfterTheRead, ByTheWindow };

void login(benchmark::State& state, FirstRead when)
{
    bench::DriveOnLedger drive(int(state.range(0)));
    QTemporaryDir config;
    platform::passwordsetting::setConfigFolder(config.path());
    QFile plan(drive.dataFolder() + QStringLiteral("/ricorrenti.txt"));
    if (!platform::passwordsetting::store(kPassword) || !plan.open(QIODevice::WriteOnly) ||
        plan.write(kPlan) != qint64(sizeof kPlan - 1)) {
        state.SkipWithError("the password or the plan was not written");
        return;
    }
    plan.close();
    qint64 rowsShown = 0;
    for (auto _ : state) {
        std::optional<mainwindow::AccountPrefetch> firstRead;
        if (when == FirstRead::ReturnAfterTheRead) {
            state.PauseTiming();
            firstRead.emplace();
            firstRead->wait();
            state.ResumeTiming();
        } else if (when == FirstRead::ReturnAtOnce) {
            firstRead.emplace();
        }
        const auto accepted = platform::passwordsetting::verify(kPassword);
        if (!accepted || !accepted.value()) {
            state.SkipWithError("the password was refused");
            break;
        }
        QEventLoop idle;
        auto window = app::Startup::openMainWindow(nullptr, firstRead ? &*firstRead : nullptr);
        app::whenIdleAfterFirstPaint(window.get(), [&idle] { idle.quit(); });
        idle.exec();
        state.PauseTiming();
        rowsShown = window->controls().deposits.source->recordset()->recordCount();
        // The backup copies end with the window, outside the time.
        window.reset();
        firstRead.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    platform::passwordsetting::setConfigFolder(QString());
    if (rowsShown != state.range(0))
        state.SkipWithError("the ledger was not read");
    bench::setRowsPerIteration(state, 2.0 * double(state.range(0)));
}

// The Return as soon as the login shows: what is left of the read once the password is checked.
void LoginToIdle(benchmark::State& state)
{
    login(state, FirstRead::ReturnAtOnce);
}

// A password typed in more time than the read takes: the read is over by the Return.
void LoginToIdleTyped(benchmark::State& state)
{
    login(state, FirstRead::ReturnAfterTheRead);
}

// The ledgers read only after the password is accepted, by the window as it opens.
void LoginToIdleWindowReads(benchmark::State& state)
{
    login(state, FirstRead::ByTheWindow);
}

BENCHMARK(LoginToIdle)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginToIdleTyped)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoginToIdleWindowReads)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
