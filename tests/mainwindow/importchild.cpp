// The child the test of a killed import runs: the real main window, offscreen, on a drive the
// test made, imports a statement through "Importa estratto conto" and then takes it back with
// Ctrl+Z, and is killed somewhere along the way.
//
//   import_child <host folder of drive C> <statement file>
//
// Prints "pronto" with the dialog open, just before "Importa" is pressed, "fatto" once the import
// is written, "annullato" once Ctrl+Z has taken it back; then waits to be killed. A message box is
// printed as "messaggio: ...". Exits 2 on a failure of its own, said on standard error.
#include "fakestatements.h"
#include "mainwindow/importdialog.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/statementimportaccess.h"
#include "platform/core/programpath.h"
#include "support/italianapplication.h"
#include "support/mainwindowfixture.h"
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
    std::fprintf(stderr, "import_child: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const testsupport::ItalianApplication application("import_child");
    if (argc != 3)
        return fail("usage: import_child <drive C folder> <statement file>");
    platform::setDriveRoot(QLatin1Char('C'), QString::fromLocal8Bit(argv[1]));
    testsupport::MessageRecorder messages;

    auto window = std::make_unique<mainwindow::MainWindow>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return fail("the window did not become active");
    mainwindow::StatementImportAccess* access = window->statementImport();
    access->setSteps(fakestatements::steps());
    access->openFor(QString::fromLocal8Bit(argv[2]));
    testsupport::reportMessages(messages);
    if (!access->dialog())
        return fail("the dialog did not open");
    testsupport::reportLine("pronto");
    access->dialog()->importButton()->click();
    testsupport::reportMessages(messages);
    QApplication::processEvents();
    if (access->dialog())
        return fail("the import was not written");
    testsupport::reportLine("fatto");

    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return fail("the window did not become active again");
    testsupport::clickCell(window->controls().deposits.grid, 0, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    testsupport::reportMessages(messages);
    testsupport::reportLine("annullato");
    for (;;)
        QTest::qWait(1000);
}
