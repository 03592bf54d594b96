// gestione-cc-setup: prepares what the program needs to start, creating only what is missing.
#include "platform/core/nocoredump.h"
#include "platform/core/passwordsetting.h"
#include "setup/setup.h"
#include "version.h"

#include <QCoreApplication>
#include <QDate>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace
{

// Command line set-up run: the options are all read first, then the access password is asked for
// and stored if needed, then the data folder, account files and templates are prepared. A password
// that is refused or cannot be stored ends the run before any of that data is made. At the
// terminal the password is typed twice with the echo off, and the terminal state kept at file
// level lets an interrupt handler undo that. The exit status is 0 on success, 1 on a failure and 2
// on an unknown option.
const char* const kUsage =
    "Uso: gestione-cc-setup [--demo] [--change-password] [--password-stdin] [--repair]\n"
    "     gestione-cc-setup --help | --version\n"
    "\n"
    "Crea la cartella dei dati e i file dei conti che mancano, senza mai modificare quelli\n"
    "esistenti, e imposta la password di accesso se non è ancora impostata.\n"
    "\n"
    "  --demo             riempie i due conti visibili con alcuni mesi di movimenti di esempio\n"
    "                     (solo nei file dei conti creati ora)\n"
    "  --change-password  chiede una nuova password di accesso anche se è già impostata\n"
    "  --password-stdin   legge la password una volta dallo standard input invece che dal\n"
    "                     terminale\n"
    "  --repair           ricrea un file del conto che non contiene nulla (vuoto, o un database\n"
    "                     senza alcuna tabella); ogni altro file non valido resta com'è\n"
    "  --help             mostra questo aiuto ed esce\n"
    "  --version          mostra la versione ed esce\n";

const char* const kVersion =
    "gestione-cc-setup (Gestione Conto Corrente) " GESTIONE_CC_VERSION "\n";

// Holds real settings only once tcgetattr has filled it, so it is applied only while echoOff is
// set.
termios savedTerminal;
volatile std::sig_atomic_t echoOff = 0;

// Called from normal code and from the signal handler. The flag is cleared after the settings are
// back, so an interrupt in between merely applies the same settings twice.
void restoreTerminal()
{
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
    }
}

// An interrupt while the echo is off gives the terminal back as it was.
void onInterrupt(int signal)
{
    // For SIGINT, signal 2, the exit status is 130. _exit runs no exit handlers and flushes no
    // stdio buffers, which would not be allowed inside a signal handler.
    restoreTerminal();
    ::_exit(128 + signal);
}

platform::Result<QString> promptWithoutEcho(const char* prompt)
{
    std::fputs(prompt, stdout);
    // The prompt has no line end, so a line-buffered stdout could hold it back while the program
    // already waits for input.
    std::fflush(stdout);
    if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return platform::Error{QStringLiteral("Il terminale non può essere letto."),
                               QStringLiteral("tcgetattr: %1").arg(std::strerror(errno))};
    termios silent = savedTerminal;
    silent.c_lflag &= ~tcflag_t(ECHO);
    // With ECHO off, ECHONL still shows the line end, so the next output starts on a new line.
    silent.c_lflag |= ECHONL;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // Set before the echo goes off: a signal arriving between the two lines then still restores
    // the terminal.
    echoOff = 1;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    auto line = setup::readPasswordLine(stdin);
    // The terminal comes back before the default signal actions do; in the other order an
    // interrupt in between would leave the echo off.
    restoreTerminal();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return line;
}

platform::Result<QString> askPassword(bool fromStdin)
{
    // Read once, without a repeat; main checks it against the password rules.
    if (fromStdin)
        return setup::readPasswordLine(stdin);
    if (!::isatty(STDIN_FILENO))
        return platform::Error{
            QStringLiteral("Lo standard input non è un terminale: usare --password-stdin."),
            QStringLiteral("stdin is not a terminal")};
    auto first = promptWithoutEcho("Password di accesso: ");
    if (!first)
        return first;
    // Checked before the repeat, so an unusable password is not asked for twice.
    if (const auto usable = setup::checkNewPassword(first.value()); !usable)
        return usable.error();
    auto second = promptWithoutEcho("Ripetere la password: ");
    if (!second)
        return second;
    // Compared before the second copy is overwritten with zeros.
    const bool same = first.value() == second.value();
    second.value().fill(QChar(0));
    if (!same) {
        first.value().fill(QChar(0));
        return platform::Error{QStringLiteral("Le due password non coincidono."),
                               QStringLiteral("repeated password differs")};
    }
    return first;
}

int fail(const platform::Error& error)
{
    std::fprintf(stderr, "Errore: %s\n", qPrintable(error.userMessage));
    if (!error.detail.isEmpty())
        std::fprintf(stderr, "(%s)\n", qPrintable(error.detail));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The password is typed into this process.
    platform::forbidCoreDumps();
    setup::SetupOptions options;
    bool passwordFromStdin = false;
    // Options act in order: --help before an unknown option exits with 0, after it the run has
    // already ended with 2.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--demo") == 0) {
            options.demo = true;
        } else if (std::strcmp(arg, "--change-password") == 0) {
            options.changePassword = true;
        } else if (std::strcmp(arg, "--repair") == 0) {
            options.repair = true;
        } else if (std::strcmp(arg, "--password-stdin") == 0) {
            passwordFromStdin = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::fputs(kVersion, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "Opzione sconosciuta: %s\n\n%s", arg, kUsage);
            return 2;
        }
    }

    // Qt is given the program name alone, as the options are already handled. The count is passed
    // by reference and has to outlive the application object.
    int appArgc = 1;
    QCoreApplication application(appArgc, argv);

    if (setup::needsPassword(options)) {
        auto password = askPassword(passwordFromStdin);
        if (!password)
            return fail(password.error());
        // For a password from standard input this is the only check; one typed at the terminal
        // passes it a second time.
        if (const auto usable = setup::checkNewPassword(password.value()); !usable)
            return fail(usable.error());
        const auto stored = platform::passwordsetting::store(password.value());
        // Wiped whether or not storing succeeded, before either outcome is reported.
        password.value().fill(QChar(0));
        if (!stored)
            return fail(stored.error());
        std::printf("Password di accesso impostata in %s\n",
                    qPrintable(platform::passwordsetting::settingFile()));
    } else {
        std::printf("Password di accesso già impostata: non richiesta di nuovo (per cambiarla: "
                    "--change-password).\n");
    }

    // What was done is shown even when a file was found unusable, before the error.
    setup::SetupReport done;
    const auto report = setup::prepareData(options, QDate::currentDate(), &done);
    for (const QString& line : done.lines)
        std::printf("%s\n", qPrintable(line));
    // Errors go to stderr, so the buffered report lines are pushed out first to keep them ahead of
    // the error.
    std::fflush(stdout);
    if (!report)
        return fail(report.error());
    return 0;
}
