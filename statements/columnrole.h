#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace statements
{

// What a column of a bank's table holds. A header names it (tablelayout.h); the user may choose
// another in the import dialog or with the data tool's --colonne.
enum class ColumnRole {
    Ignored,     // nothing the import reads
    Date,        // the movement's date (operation, else booking)
    BookingDate, // a booking date beside an operation's date: read only where that one is empty
    ValueDate,   // never the movement's date
    Description, // one part of the description; several are joined with " - "
    Amount,      // one signed amount
    Debit,       // a debit (withdrawal), with or without its minus
    Credit,      // a credit (deposit)
    Status,      // booked or pending
    Currency,    // EUR, Euro, €
    LedgerName,  // "versamenti" or "prelievi", the program's own export
    Balance,     // a running balance: never the amount
    Category,    // the bank's own category: not part of the description
};

// The roles of a table's columns, one per column from the first; columns past the end are Ignored.
using ColumnRoles = QVector<ColumnRole>;

// The Italian name of a role as the dialog and the data tool's --colonne write it ("data",
// "descrizione", "importo", "dare", "avere", "valuta", "stato", ...), and back. roleNamed gives
// nothing for a name it does not know.
QString roleName(ColumnRole role);
std::optional<ColumnRole> roleNamed(const QString& name);

} // namespace statements
