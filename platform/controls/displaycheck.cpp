/*
 * Turns a start without a usable display into one Italian line on standard error.
 * displayAvailable() looks only at the environment, while a living DisplayFailureGuard catches the
 * toolkit's fatal message and passes other messages to the handler it replaced.
 */
#include "platform/controls/displaycheck.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace platform
{

namespace
{

// One slot for the whole process, so only one guard may live at a time.
QtMessageHandler previousHandler = nullptr;

bool named(const char* variable)
{
    // A variable set to nothing counts as not set.
    const char* value = std::getenv(variable);
    return value && *value;
}

void printNoDisplay()
{
    std::fprintf(stderr, "%s\n", noDisplayMessage().toLocal8Bit().constData());
    std::fflush(stderr);
}

// The toolkit reports a platform it cannot open as a fatal message and aborts after it.
void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        printNoDisplay();
        // Ends the process without destructors or exit handlers, before the toolkit can abort.
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

QString noDisplayMessage()
{
    return QStringLiteral("Gestione Conto Corrente: nessuno schermo disponibile. Il programma va "
                          "avviato da un desktop grafico (X11 o Wayland).");
}

bool displayAvailable()
{
    return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("QT_QPA_PLATFORM");
}

DisplayFailureGuard::DisplayFailureGuard()
{
    previousHandler = qInstallMessageHandler(onToolkitMessage);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace platform
