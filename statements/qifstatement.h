#pragma once

#include "platform/core/result.h"
#include "statements/movement.h"
#include "statements/statementfile.h"

#include <QByteArray>

namespace statements
{

// A QIF bank file's movements: each record from its first line to its "^", its date (D), its
// amount (T, else U), its payee (P) or else its memo (M) as the description, by the same strict
// rules as a table's rows (a real date and an amount in whole cents, else a problem by the
// record's first line). The decimal mark is decided once for the file from its amounts. Records
// of lists that are no movements (accounts, categories, classes) are passed over; an investment
// account's file (!Type:Invst) is an Error that says so.
platform::Result<StatementRead> readQifStatement(const QByteArray& bytes,
                                                 const ReadOptions& options);

} // namespace statements
