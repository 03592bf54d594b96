/*
 * Answers the command line in the terminal, or returns nothing so that the window can start. The
 * argc/argv overload turns the arguments into Qt strings and wraps the standard streams, then
 * hands over to the overload that parses. That one writes a single answer (usage, version or
 * refusal) and returns the exit code that goes with it.
 */
#include "app/commandline.h"

#include "version.h"

#include <QCommandLineParser>
#include <QFile>

namespace app
{

namespace
{

// QCommandLineParser's own help and error texts are English: the usage and the messages are
// written here.
const char* const kUsage =
    "Uso: gestione-cc [--help | --version]\n"
    "\n"
    "Tiene i conti dei propri conti correnti in euro: versamenti, prelievi e saldo.\n"
    "Senza opzioni apre la finestra del programma; al primo avvio propone di preparare\n"
    "la cartella dei dati e la password di accesso.\n"
    "\n"
    "Opzioni:\n"
    "  -h, --help  mostra questo aiuto ed esce\n"
    "  --version   mostra la versione ed esce\n"
    "\n"
    "Vedere anche gestione-cc-setup(1) e gestione-cc-dati(1).\n";

const char* const kVersion = "gestione-cc (Gestione Conto Corrente) " GESTIONE_CC_VERSION "\n";

// Exit code 2 marks a refused command line, apart from the 1 returned when the standard streams
// cannot be opened.
int refuse(QIODevice& err, const QString& message)
{
    err.write((QStringLiteral("gestione-cc: ") + message +
               QStringLiteral("\nPer l'aiuto: gestione-cc --help\n"))
                  .toUtf8());
    return 2;
}

// The parser names an unknown option without its dashes; the user sees it as typed.
QString asTyped(const QStringList& arguments, const QString& name)
{
    // The comparison leaves out the dashes and any value: for --foo=3, bare is --foo, mid(2) gives
    // foo, and --foo is returned. When nothing matches, the name is shown as the parser gave it.
    for (const QString& argument : arguments) {
        const QString bare = argument.section(QLatin1Char('='), 0, 0);
        if (bare.startsWith(QLatin1Char('-')) &&
            bare.mid(bare.startsWith(QLatin1String("--")) ? 2 : 1) == name)
            return bare;
    }
    return name;
}

} // namespace

std::optional<int> answerCommandLine(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    if (arguments.isEmpty())
        return std::nullopt;
    QCommandLineParser parser;
    // Makes -help one long option; by default it would be split into the single letters h, e, l
    // and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // parse() wants the program name first.
    if (!parser.parse(QStringList{QStringLiteral("gestione-cc")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // A flag given a value, such as --help=1, fails without an unknown name, hence the general
        // message.
        return refuse(err, unknown.isEmpty() ? QStringLiteral("riga di comando non valida.")
                                             : QStringLiteral("opzione sconosciuta «%1».")
                                                   .arg(asTyped(arguments, unknown.first())));
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(err, QStringLiteral("argomento non previsto «%1»: il programma accetta solo "
                                          "--help e --version.")
                               .arg(parser.positionalArguments().first()));
    // Help wins when both options are given.
    if (parser.isSet(help)) {
        out.write(kUsage);
        return 0;
    }
    out.write(kVersion);
    return 0;
}

std::optional<int> answerCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A QFile opened on a FILE* does not own it: going out of scope flushes it but leaves stdout
    // and stderr open for the rest of the program.
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 1;
    return answerCommandLine(arguments, out, err);
}

} // namespace app
