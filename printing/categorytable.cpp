/*
 * Turns category figures and movements into tables of ready text, and those into a printable
 * document or a CSV file. The three table builders fill printed rows and CSV rows side by side,
 * the same cells in both save for the amounts, which each form writes in its own way. Sums are
 * taken from the amounts themselves, not from their formatted text. categoryDocument then lays out
 * the printed rows and categoryCsv joins the CSV ones, so one table serves both outputs; nothing
 * is kept between calls.
 */
#include "printing/categorytable.h"

#include "ledger/ledgerexport.h"
#include "platform/core/csvcell.h"
#include "platform/core/displayformat.h"
#include "platform/core/newfile.h"
#include "textcolumns_p.h"

#include <cmath>

namespace printing
{

namespace
{

QString euro(const ledger::Figure& figure)
{
    return platform::formatNumber(figure, QStringLiteral("#,##0.00"));
}

QString csvAmount(const ledger::Figure& figure)
{
    return ledger::exportedAmount(figure);
}

QString dateText(const QDate& date)
{
    return date.isValid() ? platform::shortDate(date) : QStringLiteral("senza data");
}

QString ledgerName(ledger::Ledger l)
{
    return l == ledger::Ledger::Deposits ? QStringLiteral("versamenti")
                                         : QStringLiteral("prelievi");
}

// A part's percentage of the whole, blank when either is zero or negative, which also keeps a zero
// whole out of the division: 25 of 200 gives 12.5.
QString share(double part, double whole)
{
    if (whole <= 0 || part <= 0)
        return QString();
    return platform::formatNumber(100.0 * part / whole, QStringLiteral("0.0")) +
           QStringLiteral(" %");
}

} // namespace

QString categoryPeriodName(std::optional<int> year)
{
    return year ? QStringLiteral("Anno %1").arg(*year) : QStringLiteral("Tutti gli anni");
}

CategoryTextTable categoryTable(const categories::CategorySummary& summary)
{
    CategoryTextTable t;
    t.captions = {QStringLiteral("Categoria"), QStringLiteral("Versamenti"),
                  QStringLiteral("Prelievi"), QStringLiteral("Quota dei prelievi"),
                  QStringLiteral("Movimenti")};
    t.rightAligned = {false, true, true, true, true};
    t.widthsMm = {60, 34, 34, 30, 24};
    ledger::CompensatedSum deposits, withdrawals;
    int movements = 0;
    for (const categories::CategoryFigures& f : summary.figures()) {
        deposits.add(f.deposits);
        withdrawals.add(f.withdrawals);
        movements += f.movements;
    }
    // The whole must be known before the first row is written, hence two passes over the figures.
    // Without a value it counts as 0, and every share is left blank.
    const double whole = withdrawals.value().value_or(0.0);
    for (const categories::CategoryFigures& f : summary.figures()) {
        const QString part = share(f.withdrawals.value().value_or(0.0), whole);
        t.rows.push_back({f.category, euro(f.deposits.value()), euro(f.withdrawals.value()), part,
                          QString::number(f.movements)});
        t.csvRows.push_back({f.category, csvAmount(f.deposits.value()),
                             csvAmount(f.withdrawals.value()), part, QString::number(f.movements)});
    }
    // The share is written as it stands, not summed: three equal categories print 33.3 each, which
    // would add up to 99.9.
    t.totals = {QStringLiteral("Totale"), euro(deposits.value()), euro(withdrawals.value()),
                whole > 0 ? QStringLiteral("100 %") : QString(), QString::number(movements)};
    // The share and the count are taken from the printed totals, so those must be filled first.
    t.csvTotals = {QStringLiteral("Totale"), csvAmount(deposits.value()),
                   csvAmount(withdrawals.value()), t.totals[3], t.totals[4]};
    return t;
}

CategoryTextTable categoryMovementsTable(const QVector<categories::CategoryMovement>& movements)
{
    CategoryTextTable t;
    t.captions = {QStringLiteral("Data"), QStringLiteral("Descrizione"), QStringLiteral("Registro"),
                  QStringLiteral("Importo"), QStringLiteral("Conto")};
    t.rightAligned = {false, false, false, true, false};
    t.widthsMm = {24, 70, 24, 30, 34};
    ledger::CompensatedSum deposits, withdrawals;
    for (const categories::CategoryMovement& m : movements) {
        // simplified() turns line breaks and runs of blanks into single spaces, so a description
        // stays one line of text.
        t.rows.push_back({dateText(m.date), m.description.simplified(), ledgerName(m.ledger),
                          euro(m.amount), m.account});
        t.csvRows.push_back({dateText(m.date), m.description.simplified(), ledgerName(m.ledger),
                             csvAmount(m.amount), m.account});
        (m.ledger == ledger::Ledger::Deposits ? deposits : withdrawals).add(m.amount);
    }
    // The two ledgers are added, not set against each other: deposits of 100 and withdrawals of 30
    // total 130.
    const ledger::Figure total = ledger::add(deposits.value(), withdrawals.value());
    t.totals = {QStringLiteral("Totale"), QString(), QString(), euro(total), QString()};
    t.csvTotals = {QStringLiteral("Totale"), QString(), QString(), csvAmount(total), QString()};
    return t;
}

// The movements grouped by category: a heading row, the category's movements in the order given,
// then its subtotal.
CategoryTextTable deductibleTable(const QVector<categories::CategoryMovement>& movements)
{
    CategoryTextTable t;
    t.captions = {QStringLiteral("Data"), QStringLiteral("Descrizione"), QStringLiteral("Importo"),
                  QStringLiteral("Conto")};
    t.rightAligned = {false, false, true, false};
    t.widthsMm = {26, 86, 32, 38};
    QStringList order;
    for (const categories::CategoryMovement& m : movements)
        if (!order.contains(m.category))
            order << m.category;
    // Sorted without regard to case, but told apart by it: "Casa" and "casa" are two groups. The
    // loop below compares just as exactly, so each movement lands in one group.
    order.sort(Qt::CaseInsensitive);
    ledger::CompensatedSum all;
    for (const QString& category : order) {
        t.rows.push_back({category, QString(), QString(), QString()});
        // A heading has no amount, so the same row serves both forms.
        t.csvRows.push_back(t.rows.back());
        ledger::CompensatedSum sum;
        for (const categories::CategoryMovement& m : movements) {
            if (m.category != category)
                continue;
            sum.add(m.amount);
            t.rows.push_back(
                {dateText(m.date), m.description.simplified(), euro(m.amount), m.account});
            t.csvRows.push_back(
                {dateText(m.date), m.description.simplified(), csvAmount(m.amount), m.account});
        }
        all.add(sum);
        t.rows.push_back(
            {QString(), QStringLiteral("Totale %1").arg(category), euro(sum.value()), QString()});
        t.csvRows.push_back({QString(), QStringLiteral("Totale %1").arg(category),
                             csvAmount(sum.value()), QString()});
    }
    t.totals = {QStringLiteral("Totale"), QString(), euro(all.value()), QString()};
    t.csvTotals = {QStringLiteral("Totale"), QString(), csvAmount(all.value()), QString()};
    return t;
}

platform::ReportDocument categoryDocument(const CategoryTextTable& table, const QString& title,
                                          const QStringList& headings, const QDate& printedOn)
{
    platform::ReportDocument doc;
    doc.title = title;
    doc.headings << QStringLiteral("Stampato il %1").arg(platform::shortDate(printedOn));
    doc.headings << headings;
    std::vector<platform::ReportDocument::Column> columns;
    for (int c = 0; c < table.captions.size(); ++c) {
        platform::ReportDocument::Column column;
        column.caption = table.captions[c];
        column.widthMm = table.widthsMm.value(c, 30);
        column.alignment = table.rightAligned.value(c) ? Qt::AlignRight : Qt::AlignLeft;
        // Only left-aligned columns after the first may wrap: in the movements table the
        // description does, the date and the amount do not.
        column.wraps = !table.rightAligned.value(c) && c > 0;
        columns.push_back(column);
    }
    setTextColumns(doc, columns, table.rows);
    if (!table.totals.isEmpty()) {
        doc.totalsLabel = table.totals[0];
        // The first total becomes the label and a blank takes its place, so the others stay under
        // their columns: in the deductible table the amount keeps index 2.
        doc.totals = QStringList{QString()} + table.totals.mid(1);
    }
    return doc;
}

QByteArray categoryCsv(const CategoryTextTable& table)
{
    const auto line = [](const QStringList& cells) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << platform::csvTextField(cell, QLatin1Char(';'));
        return fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    QString csv = line(table.captions);
    for (const QStringList& row : table.csvRows)
        csv += line(row);
    if (!table.csvTotals.isEmpty())
        csv += line(table.csvTotals);
    return csv.toUtf8();
}

platform::Status saveCategoryCsv(const CategoryTextTable& table, const QString& hostFile)
{
    // The whole text is built before the file is touched; the outcome of the write goes back to
    // the caller.
    return platform::writeFileReplacing(hostFile, categoryCsv(table));
}

} // namespace printing
