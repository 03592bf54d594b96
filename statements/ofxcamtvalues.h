#pragma once

#include "platform/core/result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QVector>
#include <cstdint>
#include <optional>

// What the readers of the formats that carry their own values (OFX, CAMT.053) share: an exact
// amount, the day of an instant in Italy, and the choice of the account's statements among those
// a file holds.
namespace statements::recordvalues
{

// An amount written as a plain decimal number (an optional sign where signed, digits, a '.' or ','
// and decimals) in whole cents: decimals past the second must be zeros. Nothing on anything else
// (empty, letters, a currency sign, thousands marks, a fraction of a cent, ten thousand billion or
// more), with the reason in *why, in Italian, naming the text.
std::optional<std::int64_t> readCents(QStringView text, bool signedAllowed, QString* why);

// The day in Italy, where the accounts are kept, of a moment given with its offset from UTC.
QDate dayInItaly(QDate date, QTime time, int offsetSeconds);

// A statement's account as the file names it.
struct FoundAccount {
    QString shown; // as written ("IT60X0542811101000000004827"), or "(senza numero)"
    QString key;   // its digits without leading zeros, the account it is whatever its letters
};
FoundAccount foundAccount(const QString& written);

// Which of the accounts found in a file is this one (accountDigits: its number as digits): the
// keys whose digits end with it, where they are one account (the number alone and the IBAN it
// ends: 4827 and 60054281110100000000004827). An Error naming the accounts found where none
// does, or where two different ones do.
platform::Result<QStringList> chooseAccount(const QVector<FoundAccount>& found,
                                            const QString& accountDigits);

// "name - detail", or the one given where the other is empty or the same.
QString joinDescription(const QString& name, const QString& detail);

// Why a description cannot be written (it holds a control character other than blanks), or an
// empty text where it can.
QString descriptionFault(const QString& description);

// "Il file ha movimenti in USD: si importano soltanto movimenti in euro (EUR)."
platform::Error foreignCurrency(const QString& code);

} // namespace statements::recordvalues
