// The child of the window frame tests: the real main window, or the login dialog, on the X
// display that DISPLAY names, under the window manager running there.
//
//   frame_child <host folder of drive C> finestra|accesso
//       shows the form and prints "finestra 0x<id>" (its X window) once it is in view; then
//       prints "ridotta" once the window manager has minimised it and "ripristinata" once it is
//       in view again after that; then waits to be killed.
//
// A message box is answered and printed as "messaggio: ...". Exits 2 on a failure of its own,
// said on standard error.
#include "app/logindialog.h"
#include "mainwindow/mainwindow.h"
#include "platform/core/programpath.h"
#include "support/italianapplication.h"
#include "support/messagerecorder.h"
#include "support/reportline.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <memory>

namespace
{

int fail(const char* what)
{
    std::fprintf(stderr, "frame_child: %s\n", what);
    return 2;
}

// Notes whether the form was ever minimised; the form itself decides what follows.
class MinimisedWatch : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange &&
            static_cast<QWidget*>(watched)->isMinimized())
            seen = true;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const testsupport::ItalianApplication application("frame_child", "xcb");
    if (argc != 3)
        return fail("usage: frame_child <drive C folder> finestra|accesso");
    QApplication::setQuitOnLastWindowClosed(false);
    const QString drive = QString::fromLocal8Bit(argv[1]);
    platform::setDriveRoot(QLatin1Char('C'), drive);
    testsupport::MessageRecorder messages;

    std::unique_ptr<platform::Form> form;
    if (QByteArray(argv[2]) == "finestra")
        form = std::make_unique<mainwindow::MainWindow>();
    else
        form = std::make_unique<app::LoginDialog>();
    MinimisedWatch watch;
    form->installEventFilter(&watch);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return fail("the form did not come into view");
    testsupport::reportMessages(messages);
    testsupport::reportLine("finestra 0x" + QByteArray::number(qulonglong(form->winId()), 16));

    while (!watch.seen)
        QTest::qWait(5);
    testsupport::reportLine("ridotta");
    while (form->isMinimized() || !form->windowHandle()->isExposed())
        QTest::qWait(5);
    testsupport::reportLine("ripristinata");
    for (;;)
        QTest::qWait(1000);
}
