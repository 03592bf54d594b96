#pragma once

#include "ledger/monthlysummary.h"
#include "platform/core/result.h"
#include "platform/report/reportdocument.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace printing
{

// The summary as text, the one form the window's table, its print and its CSV file take: euro in
// "#,##0.00", lire in "#,##0", a figure without value as an empty cell, as the main window shows
// them.
struct SummaryTable {
    // "Mese" (or "Anno"), "Versamenti", "Prelievi", "Differenza", "Saldo a fine mese" (or anno).
    QStringList captions;
    std::vector<QStringList> rows; // one per summary line, a text per caption
    QStringList totals;            // "Totale" and the period's figures, the closing balance
    QStringList lire;              // "In lire" and the same figures in lire
    // Per row (then totals): whether its balance shows red, as the main window's balance box
    // does for a balance below zero or without value.
    std::vector<bool> redBalance;
    bool redClosingBalance = false;
};

SummaryTable summaryTable(const ledger::Summary& summary);

// The euro and lire texts of a figure, as the table writes them.
QString euroText(ledger::Figure figure);
QString lireText(ledger::Figure figure);

// The period as the window and the print title name it: "Anno 2024", "Tutti gli anni".
QString periodName(const ledger::Summary& summary);

// A line on what the summary leaves out or cannot sum: rows without a date, amounts without
// value; empty when there is nothing to say.
QString summaryNotes(const ledger::Summary& summary);

// The report the preview shows and prints: title "Riepilogo <account> - <period>", the table with
// its totals line, and as headings the date of printing, the opening balance, the lire figures
// and the largest withdrawals of the period.
platform::ReportDocument summaryDocument(const ledger::Summary& summary, const QString& account,
                                         const QDate& printedOn);

// The table as CSV for an Italian spreadsheet: ';' between fields, decimal comma, no grouping, a
// header row, the totals and the lire rows last; UTF-8.
QByteArray summaryCsv(const ledger::Summary& summary);
// The same written whole into a host file, or not at all.
platform::Status saveSummaryCsv(const ledger::Summary& summary, const QString& hostFile);

} // namespace printing
