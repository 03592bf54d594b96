/*
 * Reads an account's number out of its database file name and turns numbers into text and
 * captions.
 */
#include "mainwindow/accounttable.h"

#include <cmath>

namespace mainwindow
{

// Takes up to five digits from index 15 and stops at the first other character: "12a45" there
// gives 12, a shorter name 0.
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

QString plainNumber(double number)
{
    if (std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<long long>(number));
    return QString::number(number, 'g', 15);
}

QString accountCaption(double numeroConto)
{
    if (numeroConto == 99)
        return QStringLiteral("Veruzedid");
    return QStringLiteral("c/c  ") + plainNumber(numeroConto);
}

} // namespace mainwindow
