/*
 * Turns a ledger summary into the texts of its table, its printed report and its CSV file.
 * summaryTable fixes the captions, the row order and the labels, and both summaryDocument and
 * summaryCsv start from it. The report takes the table's cells as they are, while the CSV formats
 * the summary's figures again, because the table's texts carry grouping. Every function works from
 * its arguments alone, so they can be called in any order.
 */
#include "printing/summarytable.h"

#include "platform/core/csvcell.h"
#include "platform/core/displayformat.h"
#include "platform/core/newfile.h"
#include "textcolumns_p.h"

namespace printing
{

namespace
{

const QString kEuroPattern = QStringLiteral("#,##0.00");
const QString kLirePattern = QStringLiteral("#,##0");

// Red as the main window's balance box: below zero as shown (rounded to cents), or no value.
bool isRed(ledger::Figure balance)
{
    // The check for a value comes first because the figure is dereferenced right after it.
    return !balance || platform::roundedDecimal(*balance, 2).startsWith(QLatin1Char('-'));
}

QStringList euroCells(const ledger::SummaryLine& line)
{
    return {euroText(line.deposits), euroText(line.withdrawals), euroText(line.difference),
            euroText(line.balance)};
}

QString withdrawalLine(const ledger::Withdrawal& w, bool withAccount)
{
    // The three texts go into one arg call, so a "%1" typed in a description is not taken for a
    // place marker. simplified() folds line breaks and runs of blanks, which keeps the withdrawal
    // on one line.
    QString text =
        QStringLiteral("%1  %2  € %3")
            .arg(w.date.isValid() ? platform::shortDate(w.date) : QStringLiteral("senza data"),
                 w.description.simplified(), euroText(w.amount));
    if (withAccount)
        text += QStringLiteral("  (%1)").arg(w.account);
    return text;
}

bool severalAccounts(const ledger::Summary& summary)
{
    // Comparing with the first account is enough to find a second one; an empty list never enters
    // the loop, so front() is not reached.
    for (const ledger::Withdrawal& w : summary.largest) {
        if (w.account != summary.largest.front().account)
            return true;
    }
    return false;
}

QString csvNumber(ledger::Figure figure, int decimals)
{
    // decimals only switches between two places and none: 1 would also give "0.00".
    return platform::formatNumber(figure, decimals ? QStringLiteral("0.00") : QStringLiteral("0"));
}

QString csvLine(const QString& label, const ledger::SummaryLine& line, double factor, int decimals)
{
    // Only the label is passed through csvTextField; the numbers are written bare, and a decimal
    // comma in them does not clash with the ';' separator. The factor is applied before
    // formatting, so lire are rounded once, from the full euro figure.
    QStringList fields{platform::csvTextField(label, QLatin1Char(';'))};
    for (const ledger::Figure f : {line.deposits, line.withdrawals, line.difference, line.balance})
        fields << csvNumber(ledger::times(factor, f), decimals);
    return fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

} // namespace

QString euroText(ledger::Figure figure)
{
    return platform::formatNumber(figure, kEuroPattern);
}

QString lireText(ledger::Figure figure)
{
    return platform::formatNumber(ledger::times(ledger::kLirePerEuro, figure), kLirePattern);
}

QString periodName(const ledger::Summary& summary)
{
    if (!summary.year)
        return QStringLiteral("Tutti gli anni");
    // Padded with zeros to four digits: 987 gives "Anno 0987".
    return QStringLiteral("Anno %1").arg(*summary.year, 4, 10, QLatin1Char('0'));
}

SummaryTable summaryTable(const ledger::Summary& summary)
{
    SummaryTable table;
    // Without a chosen year the lines stand for years instead of months, which changes the first
    // and last captions.
    const bool byYear = !summary.year;
    table.captions = {
        byYear ? QStringLiteral("Anno") : QStringLiteral("Mese"), QStringLiteral("Versamenti"),
        QStringLiteral("Prelievi"), QStringLiteral("Differenza"),
        byYear ? QStringLiteral("Saldo a fine anno") : QStringLiteral("Saldo a fine mese")};
    for (const ledger::SummaryLine& line : summary.lines) {
        // Each line adds one entry to rows and one to redBalance, so the same index reaches both.
        table.rows.push_back(QStringList{line.label} + euroCells(line));
        table.redBalance.push_back(isRed(line.balance));
    }
    table.totals = QStringList{QStringLiteral("Totale")} + euroCells(summary.total);
    // Same five places as the captions; summaryDocument picks its lire figures from here by index.
    table.lire = {QStringLiteral("In lire"), lireText(summary.total.deposits),
                  lireText(summary.total.withdrawals), lireText(summary.total.difference),
                  lireText(summary.total.balance)};
    table.redClosingBalance = isRed(summary.total.balance);
    return table;
}

QString summaryNotes(const ledger::Summary& summary)
{
    QStringList notes;
    // Undated rows are mentioned only when a year is chosen, since the summary of all years
    // includes them.
    if (summary.year && summary.undatedRows > 0)
        notes << (summary.undatedRows == 1
                      ? QStringLiteral("1 movimento senza una data valida non è nei mesi: lo "
                                       "comprende \"Tutti gli anni\".")
                      : QStringLiteral("%1 movimenti senza una data valida non sono nei mesi: li "
                                       "comprende \"Tutti gli anni\".")
                            .arg(summary.undatedRows));
    if (summary.amountsWithoutValue > 0)
        notes << (summary.amountsWithoutValue == 1
                      ? QStringLiteral("1 importo senza valore: le cifre che lo comprendono "
                                       "restano vuote, come i totali della finestra principale.")
                      : QStringLiteral("%1 importi senza valore: le cifre che li comprendono "
                                       "restano vuote, come i totali della finestra principale.")
                            .arg(summary.amountsWithoutValue));
    if (summary.year && summary.total.rows == 0)
        notes << QStringLiteral("Nessun movimento nel %1.").arg(*summary.year);
    return notes.join(QLatin1Char(' '));
}

platform::ReportDocument summaryDocument(const ledger::Summary& summary, const QString& account,
                                         const QDate& printedOn)
{
    const SummaryTable table = summaryTable(summary);
    platform::ReportDocument doc;
    doc.title = QStringLiteral("Riepilogo %1 - %2").arg(account, periodName(summary));
    doc.headings << QStringLiteral("Stampato il %1").arg(platform::shortDate(printedOn));
    if (summary.year)
        doc.headings << QStringLiteral("Saldo all'inizio dell'anno: € %1")
                            .arg(euroText(summary.openingBalance));
    // Places 1, 2 and 4 are deposits, withdrawals and balance; the difference at 3 is left out.
    doc.headings << QStringLiteral("In lire: versamenti %1, prelievi %2, saldo %3")
                        .arg(table.lire[1], table.lire[2], table.lire[4]);
    if (const QString notes = summaryNotes(summary); !notes.isEmpty())
        doc.headings << notes;
    if (!summary.largest.empty()) {
        doc.headings << QStringLiteral("Prelievi maggiori:");
        const bool withAccount = severalAccounts(summary);
        for (const ledger::Withdrawal& w : summary.largest)
            doc.headings << QStringLiteral("    ") + withdrawalLine(w, withAccount);
    }
    // One width per caption, 174 mm in all. The loop runs over the captions, so a sixth one needs
    // a width here or the array is read past its end.
    const double widths[] = {32, 34, 34, 34, 40};
    std::vector<platform::ReportDocument::Column> columns;
    for (int c = 0; c < table.captions.size(); ++c) {
        platform::ReportDocument::Column column;
        column.caption = table.captions[c];
        column.widthMm = widths[c];
        column.alignment = c == 0 ? Qt::AlignLeft : Qt::AlignRight;
        columns.push_back(column);
    }
    setTextColumns(doc, columns, table.rows);
    // The label travels apart from the figures, and an empty first cell takes its place, so the
    // deposits total stays under column 1.
    doc.totalsLabel = table.totals[0];
    doc.totals = QStringList{QString()} + table.totals.mid(1);
    return doc;
}

QByteArray summaryCsv(const ledger::Summary& summary)
{
    const SummaryTable table = summaryTable(summary);
    // The captions are fixed texts without ';', so they are joined unquoted.
    QString csv = table.captions.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const ledger::SummaryLine& line : summary.lines)
        csv += csvLine(line.label, line, 1.0, 2);
    csv += csvLine(table.totals[0], summary.total, 1.0, 2);
    csv += csvLine(table.lire[0], summary.total, ledger::kLirePerEuro, 0);
    return csv.toUtf8();
}

platform::Status saveSummaryCsv(const ledger::Summary& summary, const QString& hostFile)
{
    return platform::writeFileReplacing(hostFile, summaryCsv(summary));
}

} // namespace printing
