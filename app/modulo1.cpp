#include "app/modulo1.h"

#include "app/frmlogin.h"
#include "app/loginbackup.h"
#include "app/startupcheck.h"
#include "mainwindow/totprel.h"
#include "platform/displayformat.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

namespace app
{

std::unique_ptr<mainwindow::TotPrel> Modulo1::startUp(int* exitCode)
{
    *exitCode = 0;
    if (const auto ready = checkStartup(); !ready) {
        std::fprintf(stderr, "%s\n", qPrintable(ready.error().userMessage));
        platform::showError(nullptr, ready.error());
        *exitCode = 1;
        return nullptr;
    }

    auto login = std::make_unique<frmLogin>();
    login->exec();
    if (!login->loginOk)
        return nullptr;
    login.reset();

    auto window = std::make_unique<mainwindow::TotPrel>();
    window->show();
    startBackupsAfterLogin(window.get());
    return window;
}

int Modulo1::main(int argc, char** argv)
{
    static char fallbackName[] = "gestione-cc";
    char* programArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int programArgc = 1;
    QApplication application(programArgc, programArgv);
    platform::setApplicationTitle(QStringLiteral("Gestione Conto Corrente"));
    QLocale::setDefault(platform::locale());
    // The program ends when the main window closes or its exit flight ends, never because some
    // other window (the report preview) happened to be the last one closed.
    application.setQuitOnLastWindowClosed(false);

    int exitCode = 0;
    const auto window = startUp(&exitCode);
    if (!window)
        return exitCode;
    return application.exec();
}

} // namespace app
