/*
 * Turns one command line into a call on the matching subcommand and passes its exit status back.
 * The general --dettagli switch is taken out first, then help and version are answered, then the
 * account setting is checked, and only after that is a command looked up by name and run. Output
 * and messages go through a single Io built on the two devices received, which the subcommands
 * share.
 */
#include "datatool/datatool.h"

#include "datatool/subcommand.h"
#include "ledger/accountsetting.h"
#include "ledger/accounttable.h"
#include "platform/core/displayformat.h"
#include "version.h"

namespace datatool
{

namespace
{

// The pieces are joined by the compiler as adjacent literals, so GESTIONE_CC_VERSION must itself
// be a quoted string.
const char* const kVersion = "gestione-cc-dati (Gestione Conto Corrente) " GESTIONE_CC_VERSION "\n";

// The help: what the tool is for, each command's own part, how an account and a date are written.
QString usage(const std::vector<std::unique_ptr<Subcommand>>& commands)
{
    QString text = QStringLiteral("Uso: gestione-cc-dati COMANDO [OPZIONI]\n"
                                  "\n"
                                  "Copie di sicurezza, esportazione e importazione dei movimenti "
                                  "dei conti.\n"
                                  "\n"
                                  "Comandi:\n");
    for (const auto& command : commands)
        text += command->help();
    QStringList names;
    for (const ledger::AccountEntry& account : ledger::defaultAccounts())
        names << account.name();
    // The arg call applies to this literal alone, not to the text gathered so far, so a percent
    // sign in a command's help is left untouched. The example number comes from the first default
    // account, so that list must not be empty.
    text += QStringLiteral("\n"
                           "CONTO è il nome del file del conto senza estensione (%1 o un\n"
                           "conto di gestione-cc-dati conti) o il suo numero (%2). DATA è "
                           "gg/mm/aaaa oppure\n"
                           "aaaa-mm-gg.\n"
                           "\n"
                           "Opzioni generali:\n"
                           "  --help      mostra questo aiuto\n"
                           "  --version   mostra la versione\n"
                           "  --dettagli  mostra anche i dettagli tecnici degli errori\n")
                .arg(names.join(QStringLiteral(", ")),
                     platform::plainNumber(ledger::defaultAccounts().constFirst().number()));
    return text;
}

} // namespace

int run(const QStringList& arguments, QIODevice& out, QIODevice& err, const QDateTime& now)
{
    Io io(out, err);
    // --dettagli goes with every command, wherever it stands on the line.
    QStringList words = arguments;
    // removeAll both strips the switch and tells whether it was there. A line holding nothing but
    // --dettagli is therefore empty by the next test and is reported as lacking a command.
    io.showDetails(words.removeAll(QStringLiteral("--dettagli")) > 0);
    if (words.isEmpty())
        return io.usage(QStringLiteral("Manca il comando."));
    const QString command = words[0];
    const QStringList rest = words.mid(1);
    const auto commands = subcommands();
    // --help is honoured anywhere after the command, so "backup restore --help" prints the general
    // help and restores nothing; -h counts only as the first word.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        rest.contains(QLatin1String("--help"))) {
        io.print(usage(commands));
        return 0;
    }
    if (command == QLatin1String("--version")) {
        io.print(QString::fromLatin1(kVersion));
        return 0;
    }
    // Every command works on the accounts of the setting: one with a mistake stops them all.
    if (const auto setting = ledger::readAccountSetting(); !setting)
        return io.fail(setting.error().userMessage, setting.error().detail);
    for (const auto& subcommand : commands) {
        // Names are compared exactly, case included: "Backup" is not "backup" and ends as an
        // unknown command.
        if (subcommand->name() == command)
            return subcommand->run(rest, io, now);
    }
    return io.usage(QStringLiteral("Comando sconosciuto: %1").arg(command));
}

} // namespace datatool
