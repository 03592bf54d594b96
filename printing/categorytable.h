#pragma once

#include "categories/categorysummary.h"
#include "platform/core/result.h"
#include "platform/report/reportdocument.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace printing
{

// A table as the window shows it, the print lays it out and the CSV file holds it: texts only,
// euro as "#,##0.00" on screen and in print, and in the CSV as the export writes amounts
// ("-12,50").
struct CategoryTextTable {
    QStringList captions;
    std::vector<QStringList> rows;
    std::vector<QStringList> csvRows; // the same rows with the CSV's amounts
    QStringList totals;               // empty: no totals line
    QStringList csvTotals;
    QVector<bool> rightAligned; // per column
    QVector<double> widthsMm;
};

// The summary by category: Categoria, Versamenti, Prelievi, Quota dei prelievi, Movimenti, one row
// per category in the rules' order with "Senza categoria" last, then the totals.
CategoryTextTable categoryTable(const categories::CategorySummary& summary);

// The deductible expenses of a year grouped by category: for each, its movements (Data,
// Descrizione, Importo, Conto) and a line with its total; the total of all last.
CategoryTextTable deductibleTable(const QVector<categories::CategoryMovement>& movements);

// A category's movements: Data, Descrizione, Registro, Importo, Conto, and their total.
CategoryTextTable categoryMovementsTable(const QVector<categories::CategoryMovement>& movements);

// The period as titles name it: "Anno 2026", "Tutti gli anni".
QString categoryPeriodName(std::optional<int> year);

// The report the preview shows and prints, titled as given, with the date of printing.
platform::ReportDocument categoryDocument(const CategoryTextTable& table, const QString& title,
                                          const QStringList& headings, const QDate& printedOn);

// The table as CSV for an Italian spreadsheet (';', decimal comma, no grouping, a header row),
// UTF-8; written whole into a host file, or not at all.
QByteArray categoryCsv(const CategoryTextTable& table);
platform::Status saveCategoryCsv(const CategoryTextTable& table, const QString& hostFile);

} // namespace printing
