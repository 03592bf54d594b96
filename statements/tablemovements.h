#pragma once

#include "platform/core/result.h"
#include "statements/movement.h"
#include "statements/statementfile.h"
#include "statements/statementtable.h"
#include "statements/tablelayout.h"

namespace statements
{

// The decimal mark of a table's amounts, decided once for the file from all its amount cells: the
// later mark of a cell that holds both ("1.234,56"), a mark met more than once being the grouping
// ("1.234.567"), a mark with other than three digits after it the decimal one ("12,5", "1234.56").
// ',' where the amounts do not tell, as Italian banks write them.
char decimalMarkOf(const StatementTable& table, const TableLayout& layout);

// The rows from the layout's first data row as movements, in file order: a movement only with a
// real date and an amount in whole cents, anything else a problem by its line with the reason.
// A balance or total line (a cell beginning with Saldo iniziale, Saldo finale, Saldo contabile,
// Saldo disponibile or Totale as whole words, leading blanks and punctuation, case and accents
// aside) is skipped and counted, a closing one giving the closing balance; a blank row or a row of
// one text alone (a footer) is skipped; a status booked is taken, one pending left out and counted,
// any other refused; a currency other than the euro refused. A debit is a withdrawal whether it is
// written with its minus or not; a zero in the other column of the pair counts as empty. A ledger
// column decides the ledger: see Movement::namedLedger.
StatementRead readTableMovements(const StatementTable& table, const TableLayout& layout,
                                 const ReadOptions& options);

// What every tabular format ends in: the layout of the table (the roles chosen in options, else
// recognised), then its movements, with the table's own problems, its encoding where not UTF-8
// and what the title rows tell among the notes. An Error where the layout cannot be told.
platform::Result<StatementRead> readTableStatement(const StatementTable& table,
                                                   const ReadOptions& options);

} // namespace statements
