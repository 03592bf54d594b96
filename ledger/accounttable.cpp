/*
 * Derives what the program needs to know of an account from its file name: number, default caption
 * and report template names. It also supplies the working list, taken from the setting when that
 * can be read and from the fixed table otherwise. The lookups here work on a list handed to them
 * and keep its order.
 */
#include "ledger/accounttable.h"

#include "ledger/accountsetting.h"
#include "platform/core/displayformat.h"

namespace ledger
{

namespace
{

// What an account's caption starts with when it is its number.
const QString kNumberCaptionPrefix = QStringLiteral("c/c  ");

} // namespace

double accountNumber(const QString& databaseFile)
{
    // 15 is the length of kDataFolder plus the backslash, so it must change with the folder, here
    // and in defaultAccounts. "99Vedoza.mdb" yields "99Ve" and "d", of which the loop keeps 99.
    const QString digits = databaseFile.mid(15, 5);
    double number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// Accepts ASCII digits only, as accountNumber does, but without its limit of five, so that
// fileNameProblem can notice a longer run.
QString accountNumberDigits(const QString& fileName)
{
    qsizetype n = 0;
    while (n < fileName.size() && fileName[n] >= QLatin1Char('0') &&
           fileName[n] <= QLatin1Char('9'))
        ++n;
    return fileName.left(n);
}

QString accountCaption(double numeroConto)
{
    if (numeroConto == 99)
        return QStringLiteral("Veruzedid");
    return kNumberCaptionPrefix + platform::plainNumber(numeroConto);
}

QString reportCaption(const Account& account)
{
    return QString::fromUtf8(account.caption).simplified();
}

QString AccountEntry::databaseFile() const
{
    return QLatin1String(kDataFolder) + QLatin1Char('\\') + fileName;
}

QVector<AccountEntry> defaultAccounts()
{
    QVector<AccountEntry> entries;
    for (const Account& account : kAccounts)
        entries.push_back({QString::fromUtf8(account.caption),
                           QString::fromUtf8(account.databaseFile).mid(15), account.visible});
    return entries;
}

std::optional<AccountEntry> findAccount(const QVector<AccountEntry>& accounts, const QString& text)
{
    for (const AccountEntry& account : accounts) {
        // The second test uses the caption derived from the number, not the entry's own: "51736"
        // finds an account captioned "c/c  51736 P-L". "99" finds nothing this way, as
        // accountCaption(99) has no number in it.
        if (account.name().compare(text, Qt::CaseInsensitive) == 0 ||
            accountCaption(account.number()) == kNumberCaptionPrefix + text)
            return account;
    }
    return std::nullopt;
}

QVector<AccountEntry> accounts()
{
    // Read from disk on each call, so two calls can differ if the file changed in between.
    auto setting = readAccountSetting();
    if (setting && setting.value())
        return *setting.value();
    return defaultAccounts();
}

QVector<AccountEntry> shownAccounts(const QVector<AccountEntry>& all)
{
    QVector<AccountEntry> shown;
    for (const AccountEntry& account : all) {
        if (account.visible)
            shown.push_back(account);
    }
    return shown;
}

QString reportCaption(const AccountEntry& account)
{
    return account.caption.simplified();
}

QString depositsTemplateName(double numeroConto)
{
    return platform::plainNumber(numeroConto) + QStringLiteral("versamenti.rpt");
}

QString withdrawalsTemplateName(double numeroConto)
{
    return platform::plainNumber(numeroConto) + QStringLiteral("prelievi.rpt");
}

} // namespace ledger
