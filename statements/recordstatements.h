#pragma once

#include "platform/core/result.h"
#include "statements/movement.h"

#include <QByteArray>
#include <QString>

namespace statements
{

// Readers of the formats whose movements carry their own dates and amounts. Each reads the whole
// file's bytes; accountDigits is the account's number as digits without leading zeros. A statement
// belongs to the account when its identifier (OFX ACCTID, CAMT Acct/Id/IBAN or Acct/Id/Othr/Id),
// its letters and leading zeros aside, ends with those digits; of several statements all that
// belong are taken; none belonging, or two different accounts that both belong, is an Error that
// names the accounts found. A statement that is not of a bank account (investments) is an Error
// that says so. A movement without a real date or a whole-cent amount is a StatementProblem.
platform::Result<StatementRead> readOfx(const QByteArray& bytes, const QString& accountDigits);
platform::Result<StatementRead> readCamt(const QByteArray& bytes, const QString& accountDigits);

} // namespace statements
