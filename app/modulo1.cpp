#include "app/modulo1.h"

#include "app/frmlogin.h"
#include "app/startupcheck.h"
#include "mainwindow/totprel.h"
#include "platform/displayformat.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <memory>

namespace app
{

int Modulo1::main(int argc, char** argv)
{
    static char fallbackName[] = "gestione-cc";
    char* programArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int programArgc = 1;
    QApplication application(programArgc, programArgv);
    platform::setApplicationTitle(QStringLiteral("Gestione Conto Corrente"));
    QLocale::setDefault(platform::locale());

    if (const auto ready = checkStartup(); !ready) {
        std::fprintf(stderr, "%s\n", qPrintable(ready.error().userMessage));
        platform::showError(nullptr, ready.error());
        return 1;
    }

    auto login = std::make_unique<frmLogin>();
    login->exec();
    if (!login->loginOk)
        return 0;
    login.reset();

    auto window = std::make_unique<mainwindow::TotPrel>();
    window->show();
    return application.exec();
}

} // namespace app
