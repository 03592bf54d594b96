/*
 * Gathers the tool's commands and gives them shared help with output, option parsing and reading
 * values. parseArguments fills the caller's parser, and optionValue, singleChar and dateOption
 * then read from that same parser, so they come after a parse that returned no message. The last
 * two give nothing both for an absent option and for a bad value, and only the problem text tells
 * the two apart. Io's failure methods write their message and hand back the exit status for the
 * command to return.
 */
#include "datatool/subcommand.h"

#include "statements/importtext.h"

#include <QCommandLineParser>
#include <QIODevice>

namespace datatool
{

void Io::print(const QString& text)
{
    out_.write(text.toUtf8());
}

int Io::fail(const QString& message, const QString& detail)
{
    err_.write((QStringLiteral("Errore: ") + message + QLatin1Char('\n')).toUtf8());
    // An empty detail is passed over even with details shown, so no bare pair of brackets is
    // printed.
    if (details_ && !detail.isEmpty())
        err_.write((QStringLiteral("(") + detail + QStringLiteral(")\n")).toUtf8());
    return 1;
}

int Io::usage(const QString& message)
{
    err_.write((message + QStringLiteral("\nPer l'aiuto: gestione-cc-dati --help\n")).toUtf8());
    return 2;
}

std::vector<std::unique_ptr<Subcommand>> subcommands()
{
    std::vector<std::unique_ptr<Subcommand>> all;
    all.push_back(makeExportCommand());
    all.push_back(makeImportCommand());
    all.push_back(makeAccountsCommand());
    all.push_back(makeCheckCommand());
    all.push_back(makeBackupCommand());
    all.push_back(makeCategoriesCommand());
    all.push_back(makeRecurringCommand());
    return all;
}

namespace
{

// The first argument the options refuse, walked as the command line is read: an unknown option
// (or a flag given a value, or a word with a single dash), or a value option last without its
// value.
QString refusal(const QList<QCommandLineOption>& options, const QStringList& arguments)
{
    // The pointer given back points into options, so it holds only as long as that list does.
    const auto find = [&](const QString& name) -> const QCommandLineOption* {
        for (const QCommandLineOption& option : options) {
            if (option.names().contains(name))
                return &option;
        }
        return nullptr;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-") ||
            argument == QLatin1String("--"))
            continue;
        const qsizetype eq = argument.indexOf(QLatin1Char('='));
        // Cuts two characters, so "--da=x" gives "da"; a word with one dash would lose a letter,
        // but its name is never looked up.
        const QString name = (eq < 0 ? argument : argument.left(eq)).mid(2);
        const QCommandLineOption* option =
            argument.startsWith(QLatin1String("--")) ? find(name) : nullptr;
        const bool takesValue = option && !option->valueName().isEmpty();
        if (takesValue && eq < 0 && i + 1 == arguments.size())
            return QStringLiteral("Manca il valore dell'opzione %1.").arg(argument);
        // Steps over the value, so that one starting with a dash, as in "--sep -x", is not taken
        // for an option.
        if (takesValue && eq < 0)
            ++i;
        else if (!option || (!takesValue && eq >= 0))
            return QStringLiteral("Opzione sconosciuta: %1").arg(argument);
    }
    // Reached when the parser refused the line but the walk found no argument to blame.
    return QStringLiteral("Riga di comando non leggibile.");
}

} // namespace

std::optional<QString> parseArguments(QCommandLineParser& parser,
                                      const QList<QCommandLineOption>& options,
                                      const QString& command, const QStringList& arguments)
{
    parser.addOptions(options);
    // "-x" is one option named x, never the letters x; the tool has no short options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // QCommandLineParser takes the first string for the program's name; without the command in
    // front, the first real argument would be lost.
    if (parser.parse(QStringList{command} + arguments))
        return std::nullopt;
    return refusal(options, arguments);
}

std::optional<ledger::AccountEntry> findAccount(const QString& text)
{
    return ledger::findAccount(ledger::accounts(), text);
}

QString unknownAccount(const QString& text)
{
    QStringList names;
    for (const ledger::AccountEntry& a : ledger::accounts())
        names << a.name();
    const QString last = names.takeLast();
    // Both texts go in with a single arg call, so a "%2" typed by the user stays as typed. Three
    // names read "A, B o C", one stands alone.
    return QStringLiteral("Conto «%1» sconosciuto: usare %2.")
        .arg(text, names.isEmpty()
                       ? last
                       : names.join(QStringLiteral(", ")) + QStringLiteral(" o ") + last);
}

std::optional<QString> optionValue(const QCommandLineParser& parser, const char* option)
{
    const QString name = QLatin1String(option);
    // Keeps an option that was not given apart from one given an empty value, as in "--name=".
    if (!parser.isSet(name))
        return std::nullopt;
    return parser.value(name);
}

// When the option is absent, problem is left untouched, so the caller must pass it in empty to
// tell that case from a refusal.
std::optional<char> singleChar(const QCommandLineParser& parser, const char* option,
                               QString* problem)
{
    auto text = optionValue(parser, option);
    if (!text)
        return std::nullopt;
    QString t = *text;
    if (t == QLatin1String("\\t") || t == QLatin1String("tab"))
        t = QStringLiteral("\t");
    // The size counts UTF-16 units, so an empty value fails here too; the 0x7f limit lets the cast
    // to char below keep the character whole.
    if (t.size() != 1 || t[0].unicode() > 0x7f || t[0] == QLatin1Char('"') ||
        t[0] == QLatin1Char('\n')) {
        *problem =
            QStringLiteral("L'opzione --%1 vuole un solo carattere.").arg(QLatin1String(option));
        return std::nullopt;
    }
    return char(t[0].unicode());
}

std::optional<QDate> dateOption(const QCommandLineParser& parser, const char* option,
                                QString* problem)
{
    const auto text = optionValue(parser, option);
    if (!text)
        return std::nullopt;
    QString why;
    const auto iso = statements::readDate(text->toUtf8(), statements::DateForm::Auto, &why);
    // A date read as empty is refused as well: an option that was given must name a day.
    if (!iso || iso->isEmpty()) {
        *problem =
            QStringLiteral("Data non valida: %1 (usare gg/mm/aaaa o aaaa-mm-gg).").arg(*text);
        return std::nullopt;
    }
    return QDate::fromString(QString::fromLatin1(*iso), Qt::ISODate);
}

} // namespace datatool
