// The child the tests of the window beside other programs run: the real main window, offscreen,
// on a drive the test made, with rows typed through the deposits grid as a user types them.
//
//   window_child <host folder of drive C> righe
//       types kRowsPerPhase rows, printing "riga N" once each is written (the cursor moved past
//       it), then "fase 1"; waits for the file "continua" in the drive folder, types as many
//       rows again and prints "fase 2"; then waits to be killed.
//   window_child <host folder of drive C> in-modifica
//       ends on the system's requests to end as the program does, types one row without moving
//       past it, prints "in modifica" and runs the event loop: the exit code is the program's.
//
// Row n is dated n/2/2024, described "RIGA n" with the amount n. A message box is printed as
// "messaggio: ..." and answered. Exits 2 on a failure of its own, said on standard error.
#include "app/shutdownrequests.h"
#include "mainwindow/mainwindow.h"
#include "platform/controls/messagebox.h"
#include "platform/core/programpath.h"
#include "platform/grid/datagrid.h"
#include "support/italianapplication.h"
#include "support/mainwindowfixture.h"
#include "support/messagerecorder.h"
#include "support/reportline.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <cstdio>
#include <memory>

namespace
{

constexpr int kRowsPerPhase = 3;

int fail(const char* what)
{
    std::fprintf(stderr, "window_child: %s\n", what);
    return 2;
}

void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Types row n on the new-row line the cursor is on; the amount is left in its editor.
void typeRow(int n)
{
    typeKeys(QStringLiteral("%1/2/2024").arg(n));
    press(Qt::Key_Tab);
    typeKeys(QStringLiteral("RIGA %1").arg(n));
    press(Qt::Key_Tab);
    typeKeys(QString::number(n));
}

// Rows first.. of one phase, each moved past with Tab, which writes it.
void typePhase(int first, testsupport::MessageRecorder& messages)
{
    for (int n = first; n < first + kRowsPerPhase; ++n) {
        typeRow(n);
        press(Qt::Key_Tab);
        testsupport::reportMessages(messages);
        testsupport::reportLine("riga " + QByteArray::number(n));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const testsupport::ItalianApplication application("window_child");
    if (argc != 3)
        return fail("usage: window_child <drive C folder> righe|in-modifica");
    QApplication::setQuitOnLastWindowClosed(false);
    const QString drive = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    platform::setDriveRoot(QLatin1Char('C'), drive);
    testsupport::MessageRecorder messages;

    auto window = std::make_unique<mainwindow::MainWindow>();
    if (mode == "in-modifica")
        app::closeOnShutdownRequests(window.get());
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return fail("the window did not become active");
    testsupport::clickCell(window->controls().deposits.grid, 0, 0);

    if (mode == "in-modifica") {
        typeRow(1);
        testsupport::reportMessages(messages);
        testsupport::reportLine("in modifica");
        const int code = QApplication::exec();
        testsupport::reportMessages(messages);
        return code;
    }
    typePhase(1, messages);
    testsupport::reportLine("fase 1");
    while (!QFileInfo::exists(drive + QStringLiteral("/continua")))
        QTest::qWait(5);
    typePhase(1 + kRowsPerPhase, messages);
    testsupport::reportLine("fase 2");
    for (;;)
        QTest::qWait(1000);
}
