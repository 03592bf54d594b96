/*
 * Adds an account in two steps, so the user can be told what will happen before anything is
 * written. checkNewAccount() tests the number, the caption and a file already in place, and
 * returns the account without changing the disk or the list. addNewAccount() takes that result,
 * creates or checks the file again, writes the print templates and the setting, and only then
 * updates the caller's list. The fileThere flag carries the choice between creating and adopting a
 * file from the first step to the second.
 */
#include "mainwindow/newaccount.h"

#include "ledger/accountsetting.h"
#include "ledger/ledgerfile.h"
#include "ledger/schema.h"
#include "platform/core/counttext.h"
#include "platform/core/installeddata.h"
#include "platform/core/programpath.h"
#include "platform/data/database.h"
#include "platform/data/databasebackup.h"
#include "printing/templatefiles.h"

namespace mainwindow
{

namespace
{

platform::Error refusal(const QString& message)
{
    return platform::Error{message, QStringLiteral("new account refused")};
}

// Accepts one to five characters from 0 to 9. QChar::isDigit() would also let through digits of
// other scripts, which would end up in the file name. "00123" passes and keeps its zeros; "123456"
// and "12a" do not.
bool plainDigits(const QString& text)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString holdings(const QString& file)
{
    // The counts come back in the order of the tables asked for: deposits at 0, withdrawals at 1.
    // If counting fails the description just leaves them out, and the account is not refused for
    // it.
    const auto counts = platform::countRows(platform::hostPath(file),
                                            {QString::fromLatin1(ledger::kDepositsTable),
                                             QString::fromLatin1(ledger::kWithdrawalsTable)});
    if (!counts)
        return QStringLiteral("un file dei conti");
    return QStringLiteral("un file dei conti con %1 e %2")
        .arg(platform::countText(counts.value()[0], QStringLiteral("versamento"),
                                 QStringLiteral("versamenti")),
             platform::countText(counts.value()[1], QStringLiteral("prelievo"),
                                 QStringLiteral("prelievi")));
}

} // namespace

platform::Result<NewAccount> checkNewAccount(const QVector<ledger::AccountEntry>& accounts,
                                             const QString& number, const QString& caption)
{
    const QString digits = number.trimmed();
    if (!plainDigits(digits))
        return refusal(QStringLiteral("Il numero del conto vuole da 1 a 5 cifre, come 12345."));
    NewAccount account;
    account.entry = {caption.trimmed(), digits + QStringLiteral(".mdb"), true};
    // The rules are tried on a copy of the list with the new entry at its end, so a clash with an
    // existing account shows up while the caller's list stays as it was.
    QVector<ledger::AccountEntry> after = accounts;
    after.push_back(account.entry);
    if (const auto problem = ledger::findAccountProblem(
            after, [&](int j) { return QStringLiteral("di «%1»").arg(after[j].caption); })) {
        QString reason = problem->reason;
        // The reason is worded to stand inside a sentence and opens the message here, hence the
        // capital. It must not be empty, as its first character is accessed.
        reason[0] = reason[0].toUpper();
        return refusal(reason);
    }
    const QString file = account.entry.databaseFile();
    if (!platform::fileExists(file))
        return account;
    // An existing file is adopted only if it passes as a ledger file; otherwise the number is
    // refused and the file is left alone.
    if (const platform::DatabaseCheck check = ledger::checkLedgerFile(file); !check.ok())
        return refusal(QStringLiteral("Nella cartella dei dati c'è già un file %1, ma non si può "
                                      "usare come file dei conti: %2\nIl file non viene toccato: "
                                      "scegliere un altro numero, oppure spostare il file.")
                           .arg(account.entry.fileName, check.error.userMessage));
    account.fileThere = true;
    account.fileHolds = holdings(file);
    return account;
}

platform::Status addNewAccount(QVector<ledger::AccountEntry>& accounts, const NewAccount& account)
{
    const QString file = account.entry.databaseFile();
    if (!account.fileThere) {
        if (const auto made =
                platform::createDatabase(file, QString::fromUtf8(ledger::kAccountSchema));
            !made)
            return made.error();
    } else if (const platform::DatabaseCheck check = ledger::checkLedgerFile(file); !check.ok()) {
        // The file is checked again because it may have been changed or removed since
        // checkNewAccount() saw it.
        return check.error;
    }
    // Templates come before the setting, so an account is listed only once its file and templates
    // exist. A failure here leaves a newly created file on disk, which the next checkNewAccount()
    // finds and treats as an existing one.
    if (const auto templates = printing::writeAccountTemplates(account.entry, nullptr,
                                                               platform::installedDataFolder());
        !templates)
        return templates.error();
    QVector<ledger::AccountEntry> after = accounts;
    after.push_back(account.entry);
    if (const auto written = ledger::writeAccountSetting(after); !written)
        return written.error();
    // The caller's list changes only after the setting is written, so on an error it still matches
    // what was stored before.
    accounts = after;
    return {};
}

} // namespace mainwindow
