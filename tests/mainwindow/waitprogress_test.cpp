// A wait on work run off the window's thread: nothing shown for a short one, the progress dialog
// once it has lasted 300 ms, the window's thread turning its event loop meanwhile (a timer of it
// looks at the dialog while the work sleeps).
#include "mainwindow/waitprogress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST(WaitProgress, SaysNothingForAShortWaitAndShowsTheStepOnceItIsLong)
{
    QWidget parent;
    mainwindow::WaitProgress wait(&parent, QStringLiteral("Riepilogo"));
    int ran = 0;
    wait.run(QStringLiteral("Lettura del conto A…"), 0, 2, [&] {
        std::this_thread::sleep_for(30ms);
        ++ran;
    });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(wait.dialog(), nullptr);

    // Looked at from the window's thread while the second step runs.
    bool shown = false;
    QString label;
    int value = -1;
    int maximum = -1;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QProgressDialog* d = wait.dialog(); d && d->isVisible()) {
            shown = true;
            label = d->labelText();
            value = d->value();
            maximum = d->maximum();
        }
    });
    look.start();
    wait.run(QStringLiteral("Lettura del conto B…"), 1, 2, [&] {
        std::this_thread::sleep_for(450ms);
        ++ran;
    });
    EXPECT_EQ(ran, 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(label, QStringLiteral("Lettura del conto B…"));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(wait.dialog()->windowTitle(), QStringLiteral("Riepilogo"));
    EXPECT_EQ(wait.dialog()->windowModality(), Qt::ApplicationModal);
}

} // namespace
