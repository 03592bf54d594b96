// The child the test of a killed "Registra" runs: the real main window, offscreen, on a drive the
// test made, logs in on a given day, and writes every movement "Movimenti da registrare" lists;
// it is killed somewhere along the way.
//
//   recurring_child <host folder of drive C> <today, yyyy-MM-dd>
//
// Prints "pronto" with the dialog open, just before "Registra" is pressed, and "fatto" once every
// account is written; then waits to be killed. A message box is printed as "messaggio: ...".
// Exits 2 on a failure of its own, said on standard error.
#include "mainwindow/duemovementsdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/recurringaccess.h"
#include "platform/core/programpath.h"
#include "support/italianapplication.h"
#include "support/messagerecorder.h"
#include "support/reportline.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <memory>

namespace
{

int fail(const char* what)
{
    std::fprintf(stderr, "recurring_child: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const testsupport::ItalianApplication application("recurring_child");
    if (argc != 3)
        return fail("usage: recurring_child <drive C folder> <yyyy-MM-dd>");
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    const QDate today = QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate);
    testsupport::MessageRecorder messages;

    auto window = std::make_unique<mainwindow::MainWindow>();
    window->show();
    mainwindow::RecurringAccess* access = window->recurring();
    access->setToday([today] { return today; });
    access->startAtLogin();
    testsupport::reportMessages(messages);
    if (!access->dueDialog())
        return fail("nothing was proposed");
    testsupport::reportLine("pronto");
    access->dueDialog()->registerButton->click();
    testsupport::reportMessages(messages);
    testsupport::reportLine("fatto");
    for (;;)
        QTest::qWait(1000);
}
