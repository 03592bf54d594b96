#include "app/startup.h"

#include "app/accountsettingcheck.h"
#include "app/commandline.h"
#include "app/datafolderguard.h"
#include "app/firstrundialog.h"
#include "app/loginbackup.h"
#include "app/logindialog.h"
#include "app/shutdownrequests.h"
#include "app/startuptimes.h"
#include "ledger/startupcheck.h"
#include "mainwindow/accountprefetch.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/recurringaccess.h"
#include "platform/controls/displaycheck.h"
#include "platform/controls/messagebox.h"
#include "platform/controls/toolkittranslations.h"
#include "platform/core/datafolderlock.h"
#include "platform/core/displayformat.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <optional>

namespace app
{

std::unique_ptr<mainwindow::MainWindow> Startup::startUp(int* exitCode)
{
    *exitCode = 0;
    const auto refuse = [exitCode](const platform::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.userMessage));
        platform::showError(nullptr, error);
        *exitCode = 1;
    };
    // Before anything else reads the folder: a second program ends here, touching no file.
    auto lock = lockDataFolder();
    if (!lock) {
        refuse(lock.error());
        return nullptr;
    }
    if (!confirmAccountSetting()) {
        *exitCode = 1;
        return nullptr;
    }
    warnAboutCategoryRules();
    auto ready = ledger::checkStartup();
    // Only missing pieces are set up from here; a damaged one keeps the check's message.
    if (!ready && firstRunCanMend()) {
        if (!offerFirstRun())
            return nullptr;
        // The folder may only now exist: the lock is taken in it before anything else is read.
        if (!lock.value()) {
            lock = lockDataFolder();
            if (!lock) {
                refuse(lock.error());
                return nullptr;
            }
        }
        ready = ledger::checkStartup();
    }
    if (!ready) {
        refuse(ready.error());
        return nullptr;
    }

    // The first account's ledgers are read while the user types the password; the window takes
    // them once it is accepted, so the wait after it is not the read's.
    mainwindow::AccountPrefetch firstRead;
    auto login = std::make_unique<LoginDialog>();
    login->exec();
    if (!login->loginOk)
        return nullptr;
    login.reset();
    startuptimes::stamp("password-accettata");
    return openMainWindow(std::move(lock.value()), &firstRead);
}

std::unique_ptr<mainwindow::MainWindow>
Startup::openMainWindow(std::unique_ptr<platform::DataFolderLock> lock,
                        mainwindow::AccountPrefetch* firstRead)
{
    auto window = std::make_unique<mainwindow::MainWindow>(nullptr, firstRead);
    startuptimes::stamp("finestra-letta");
    holdLockWith(window.get(), std::move(lock));
    closeOnShutdownRequests(window.get());
    startuptimes::stampIdleAfterFirstPaint(window.get());
    window->show();
    startuptimes::stamp("finestra-mostrata");
    // The movements due since the last login, over the window now shown.
    window->recurring()->startAtLogin();
    startuptimes::stamp("ricorrenti");
    startBackupsAfterLogin(window.get());
    startuptimes::stamp("copie-avviate");
    return window;
}

int Startup::main(int argc, char** argv)
{
    if (const auto answered = answerCommandLine(argc, argv))
        return *answered;
    static char fallbackName[] = "gestione-cc";
    char* programArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int programArgc = 1;
    if (!platform::displayAvailable()) {
        std::fprintf(stderr, "%s\n", qPrintable(platform::noDisplayMessage()));
        return 1;
    }
    std::optional<platform::DisplayFailureGuard> displayGuard(std::in_place);
    QApplication application(programArgc, programArgv);
    displayGuard.reset();
    platform::installToolkitTranslations();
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
