#pragma once

#include "ledger/schema.h"
#include "statements/columnrole.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

namespace statements
{

// Where a movement stands in its file, as a message names it: the line (CSV, QIF), the sheet's row
// (XLSX, XLS, HTML) or the movement's place and its bank identifier (OFX FITID, CAMT entry).
struct SourcePlace {
    std::int64_t line = 0; // the line, the row or the movement's place in the file, from 1
    QString identifier;    // FITID, AcctSvcrRef, NtryRef; empty where the file gives none
};

// A movement the statement holds, read whole: a real date and an amount in whole cents, never
// anything less (a line that does not give both is a StatementProblem, never a Movement).
struct Movement {
    SourcePlace place;
    QDate date;
    // Signed as the bank sees the account: a credit (deposit) positive, a debit (withdrawal)
    // negative. The import writes its magnitude into the ledger it chooses.
    std::int64_t cents = 0;
    QString description; // may be empty, as the ledger allows
    // The ledger the file itself names (the program's own export, column "registro"), which
    // decides whatever the sign. The ledger then holds cents for the deposits and -cents for the
    // withdrawals, sign and all: a withdrawal the export wrote as 700,00 is read as -70000, a
    // correction written as -5,00 in the withdrawals as 500, and each goes back as it was.
    std::optional<ledger::Ledger> namedLedger;
};

// A line or movement that cannot be taken, and why, in Italian ("la data «31/02/2026» non esiste").
// Any problem refuses the whole file: nothing is written.
struct StatementProblem {
    SourcePlace place;
    QString reason;
};

// A movement the file holds that is not imported, by the file's own word: not yet booked
// (Autorizzato, In lavorazione, PDNG, ...). Counted and shown, never written.
struct LeftOutMovement {
    SourcePlace place;
    QString text;   // the line's description, or its cells joined, as the user recognises it
    QString reason; // "non ancora contabilizzato (Autorizzato)"
};

// A balance the statement states: closing (<LEDGERBAL>, CLBD, a "Saldo finale" line, a "Saldo
// contabile:" label above the table).
struct StatedBalance {
    QDate date; // invalid where the file gives none
    std::int64_t cents = 0;
};

// Everything read from one statement file, in file order, before it meets the ledgers.
struct StatementRead {
    QString format; // "CSV", "XLSX", "XLS", "HTML", "QIF", "OFX", "CAMT.053"
    QVector<Movement> movements;
    QVector<StatementProblem> problems;
    QVector<LeftOutMovement> leftOut;
    std::int64_t balanceLines = 0; // balance and total lines skipped
    // Whether the file tells debits from credits itself (OFX, CAMT, a debit/credit pair of
    // columns, a ledger column, a signed amount column is not enough): --ledger may be left out.
    bool marksDebitCredit = false;
    std::optional<StatedBalance> closingBalance;
    // A table's header as the layout found it and each column's role (CSV, XLSX, XLS, HTML);
    // empty for the formats that name their own fields.
    QStringList header;
    ColumnRoles roles;
    // What the user should know that is no fault, in Italian: "valuta non indicata: presa come
    // euro", "conto indicato nel file: IT60X0542811101000000004827", the encoding read.
    QStringList notes;
};

} // namespace statements
