#pragma once

#include "platform/core/result.h"
#include "statements/columnrole.h"
#include "statements/statementtable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace statements
{

// A balance written above the table ("Saldo contabile: 1.234,56", "Saldo finale al 31/12/2026;
// 1.234,56"), its amount still as text: the file's decimal mark is known only once its movements
// are read (tablemovements.h).
struct TitleBalance {
    std::int64_t line = 0;
    QString amount;
    QDate date; // invalid where the label gives none
};

// Where a bank's table stands in its file and what each column holds.
struct TableLayout {
    qsizetype headerRow = -1;   // the header's index in StatementTable::rows; -1 where none is read
    qsizetype firstDataRow = 0; // the index of the first row that may be a movement
    ColumnRoles roles;          // one per column of the header, or as chosen
    QStringList header;         // the header's cells, as the messages show them
    QStringList notes;          // what the title rows tell: the account's number
    std::optional<TitleBalance> closingBalance;
};

// The role a header's name gives its column ("Data contabile", "IMPORTO (€)",
// "Descrizione_Completa", "Data val."): case, accents, '_', blanks and a closing dot aside. Nothing
// for a name the readers do not know. "Valuta" gives ValueDate: whether it is the currency is told
// by the column's content.
std::optional<ColumnRole> roleOfHeaderName(QStringView name);

// Finds the header, the first row that names a date and an amount (or a debit and a credit) among
// the first rows of the table, wherever it starts: title, blank and label/value rows above it are
// passed over, and read for the account's number and the closing balance. Where an operation's
// date and a booking date are both named, the operation's is the date (BookingDate the other). A
// table without a header is taken where its first row is a date, a text and an amount (and a
// ledger), as the program's older exports wrote them. chosen replaces the roles the header gives;
// without a header, the movements then start at the first row whose date reads as one.
// An Error, in Italian, that shows the header found and names the role missing, where the roles
// cannot be told.
platform::Result<TableLayout> findLayout(const StatementTable& table,
                                         const std::optional<ColumnRoles>& chosen);

// The header's cells joined by ';' as the messages show them ("Data;Descrizione;Saldo").
QString shownCells(const QStringList& cells);

} // namespace statements
