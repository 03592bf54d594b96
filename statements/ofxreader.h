#pragma once

#include "platform/core/result.h"
#include "statements/statementreader.h"

#include <QString>
#include <QVector>

namespace statements
{

// Reads a bank statement in OFX or QFX (1.x SGML or 2.x XML) whole, through readOfx
// (recordstatements.h), into records in the form the import rules read: the posted date as ISO
// text (the day in Italy of the moment the file gives; a date alone stays that day), the amount as
// a positive number with a decimal point, the ledger "versamenti" for a credit (zero or more) and
// "prelievi" for a debit, the description from the name and the memo. line is the movement's place
// in the file, from 1.
//
// The whole file is refused, with an Italian message naming the file and what is wrong, where
// readOfx refuses it, where any of its movements is a problem (no real date, no whole-cent
// amount, another currency), and where it holds no movement of the account. The account is
// accountNumber (the number the account file's name starts with, 4827 for 04827.mdb), matched as
// readOfx matches it.
platform::Result<QVector<StatementRecord>> readOfxStatement(const QString& hostFile,
                                                            double accountNumber);

} // namespace statements
