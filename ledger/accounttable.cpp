#include "ledger/accounttable.h"

#include "platform/core/displayformat.h"

namespace ledger
{

double accountNumber(const QString& databaseFile)
{
    const QString digits = databaseFile.mid(15, 5);
    double number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

QString accountCaption(double numeroConto)
{
    if (numeroConto == 99)
        return QStringLiteral("Veruzedid");
    return QStringLiteral("c/c  ") + platform::plainNumber(numeroConto);
}

QString reportCaption(const Account& account)
{
    return QString::fromUtf8(account.caption).simplified();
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
