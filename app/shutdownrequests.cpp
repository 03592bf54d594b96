#include "app/shutdownrequests.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app
{

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int requestPipe[2] = {-1, -1};

extern "C" void noteRequest(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // A full pipe already holds a request: the one more is not needed.
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
    errno = saved;
}

bool installHandlers()
{
    if (requestPipe[0] < 0 && ::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {
    };
    action.sa_handler = noteRequest;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on, rather than failing with EINTR somewhere in
    // the toolkit or SQLite.
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

void drainRequests()
{
    char bytes[64];
    while (::read(requestPipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

void closeOnShutdownRequests(QWidget* window)
{
    if (!window || !installHandlers())
        return;
    auto* notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, window);
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [target] {
        drainRequests();
        if (target)
            target->close();
    });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, window,
                     [target](QSessionManager& manager) {
                         if (target && !target->close())
                             manager.cancel();
                     });
}

} // namespace app
