#pragma once

#include "platform/core/result.h"
#include "statements/statementreader.h"

#include <QString>
#include <QVector>

namespace statements
{

// Reads a bank statement in OFX or QFX (1.x SGML or 2.x XML) through libofx, whole: such a file
// holds one statement of some hundred movements, so it is read at once rather than streamed.
//
// Each movement becomes a record in the form the import rules read: the posted date as ISO text
// (the day in Italy of the moment libofx reads; a date alone stays that day), the amount as a
// positive number with a decimal point, the ledger "versamenti" for a credit (zero or more) and
// "prelievi" for a debit, the description from the name and the memo. line is the movement's place
// in the file, from 1.
//
// The whole file is refused, with an Italian message naming what is wrong, when libofx reports
// any error in it (a cut or malformed file is never taken in part), when it holds no movement,
// when a statement or a movement is in a currency other than EUR, and when the bank account
// (<ACCTID>) does not belong to accountNumber: its digits, letters and signs left out, must end
// with the account's number (the number the account file's name starts with, 4827 for 04827.mdb,
// so "IT60X0542811101000000004827" and "000004827" both are account 4827).
platform::Result<QVector<StatementRecord>> readOfxStatement(const QString& hostFile,
                                                            double accountNumber);

} // namespace statements
