/*
 * Gathers the obstacles to starting into one message instead of stopping at the first.
 * checkStartup goes through the data folder, the account files and the password setting in turn,
 * sorting what it finds into things missing and files that are there but cannot be used, with a
 * technical detail beside each. When both lists stay empty the start may go on; otherwise their
 * sentences and the fitting advice are joined into a single Error. missingAccountFiles answers the
 * narrower question of absent files, and the check uses it to decide whether some of them can be
 * done without.
 */
#include "ledger/startupcheck.h"

#include "ledger/accounttable.h"
#include "ledger/ledgerfile.h"
#include "platform/core/passwordsetting.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"

#include <QFileInfo>
#include <QStringList>

namespace ledger
{

namespace
{

// Added when something is missing, unless the sole missing item is a password setting that exists
// but fails its check.
const QString kSetupHint = QStringLiteral(
    "Per preparare ciò che manca eseguire gestione-cc-setup (nei sorgenti: ./run.sh).");

// What to do about an account file that is there but cannot be shown.
QString remedy(platform::FileProblem problem)
{
    switch (problem) {
    case platform::FileProblem::Empty:
    case platform::FileProblem::NoTables:
        return QStringLiteral("Ripristinare una copia di sicurezza del file; se il file non ha "
                              "dati da tenere, gestione-cc-setup --repair lo crea di "
                              "nuovo.");
    case platform::FileProblem::NotReadable:
        return QStringLiteral("Dare all'utente il permesso di leggere e scrivere il file.");
    // No advice here: on the empty text checkStartup shows the check's own message alone.
    case platform::FileProblem::Locked:
        return {};
    default:
        return QStringLiteral("Ripristinare una copia di sicurezza del file.");
    }
}

} // namespace

QStringList missingAccountFiles(const QVector<AccountEntry>& accounts)
{
    QStringList missing;
    for (const AccountEntry& account : accounts) {
        if (!platform::fileExists(account.databaseFile()))
            missing << account.databaseFile();
    }
    return missing;
}

platform::Status checkStartup()
{
    QStringList missing;
    QStringList unusable;
    QStringList details;

    const QString folder = QString::fromLatin1(ledger::kDataFolder);
    const QString folderHost = platform::hostPath(folder);
    if (!QFileInfo(folderHost).isDir()) {
        missing << QStringLiteral("Manca la cartella dei dati %1 (%2).").arg(folder, folderHost);
        details << QStringLiteral("no folder %1").arg(folderHost);
    } else {
        const QVector<AccountEntry> all = accounts();
        // The user's own accounts start without the files that are missing, as long as the file
        // of one shown account is there; the window names the missing ones.
        const QVector<AccountEntry> shown = shownAccounts(all);
        // The comparison is strict: with three shown accounts, two missing files still let the
        // program start (2 < 3), three do not, and an empty list does not either (0 < 0).
        const bool startsWithout =
            all != defaultAccounts() && missingAccountFiles(shown).size() < shown.size();
        for (const ledger::AccountEntry& account : all) {
            const QString file = account.databaseFile();
            // Tested before visible, so when the program cannot start without files, a hidden
            // account's missing file is named too.
            if (!platform::fileExists(file)) {
                if (startsWithout)
                    continue;
                missing << QStringLiteral("Manca il file del conto %1.").arg(file);
                details << QStringLiteral("no file %1").arg(platform::hostPath(file));
                continue;
            }
            // Only the accounts the window can select are read; the check writes nothing.
            if (!account.visible)
                continue;
            if (const platform::DatabaseCheck check = ledger::checkLedgerFile(file); !check.ok()) {
                const QString todo = remedy(check.problem);
                unusable << check.error.userMessage +
                                (todo.isEmpty() ? QString() : QLatin1Char(' ') + todo);
                details << check.error.detail;
            }
        }
    }

    QString passwordHint;
    // An absent setting and an unusable one are told apart because their advice differs: the first
    // is left to the setup hint, the second fills passwordHint.
    if (!platform::passwordsetting::exists()) {
        missing << QStringLiteral("Manca la password di accesso.");
        details << QStringLiteral("no password setting %1")
                       .arg(platform::passwordsetting::settingFile());
    } else if (const auto status = platform::passwordsetting::check(); !status) {
        missing << QStringLiteral("%1 (%2)").arg(status.error().userMessage,
                                                 platform::passwordsetting::settingFile());
        details << status.error().detail;
        passwordHint = QStringLiteral("Per impostarla di nuovo eseguire "
                                      "gestione-cc-setup --change-password.");
    }

    if (missing.isEmpty() && unusable.isEmpty())
        return {};
    QString message = QStringLiteral("Gestione Conto Corrente non può partire.\n\n");
    if (!unusable.isEmpty())
        message += unusable.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    // With unusable files alone, each sentence already carries its own advice, so no setup hint
    // follows; trimmed() drops the blank line left at the end.
    if (missing.isEmpty())
        return platform::Error{message.trimmed(), details.join(QStringLiteral("; "))};
    message += missing.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    // passwordHint is filled only together with an entry in missing, so a size of 1 means the
    // password is that entry. With an account file missing as well the size is 2, and the setup
    // hint comes first, then the password hint.
    const bool onlyPassword = !passwordHint.isEmpty() && missing.size() == 1;
    message += onlyPassword ? passwordHint : kSetupHint;
    if (!onlyPassword && !passwordHint.isEmpty())
        message += QLatin1Char('\n') + passwordHint;
    return platform::Error{message, details.join(QStringLiteral("; "))};
}

} // namespace ledger
