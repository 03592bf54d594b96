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
// names the accounts found (the account's number alone and an IBAN ending with it are one
// account). A file whose statements are none of a bank account (investments, a credit card) is an
// Error that says so; beside a bank account's statement they are left aside, and a note says so.
// A movement without a real date or a whole-cent amount, or in a currency other than EUR, is a
// StatementProblem; a statement in another currency is an Error. A CAMT entry not yet booked (Sts
// PDNG, FUTR, INFO) is a LeftOutMovement, one of another status a StatementProblem. The notes name
// the account read.
platform::Result<StatementRead> readOfx(const QByteArray& bytes, const QString& accountDigits);
platform::Result<StatementRead> readCamt(const QByteArray& bytes, const QString& accountDigits);

} // namespace statements
