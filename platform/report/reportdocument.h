#pragma once

#include "platform/core/result.h"
#include "platform/report/reporttemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace platform
{

// A report ready to be laid out: every text already formatted, so painting asks nothing of the
// ledger file, which is closed again once the document is made.
struct ReportDocument {
    struct Column {
        QString caption;
        double widthMm = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool wraps = false; // long text continues on further lines instead of running over
    };

    QString title;
    QStringList headings; // lines under the title: date of printing, the selection
    QVector<Column> columns;
    QVector<QString> cells; // row by row, columns.size() cells per row
    int rowCount = 0;
    QStringList totals; // one text per column (empty where the column has none); empty: no line
    QString totalsLabel;

    // Where the rows come from, for saving them as CSV: the ledger file (program path), its table
    // and the first date of a print-from selection. csvExportable is false for a selection the
    // export cannot repeat (any other formula).
    QString database;
    QString table;
    std::optional<QDate> fromDate;
    bool csvExportable = false;

    const QString& cell(int row, int column) const
    {
        return cells[qsizetype(row) * columns.size() + column];
    }
};

// Runs a template: reads it, reads its table from its database file, keeps the records the
// formula selects (every record for an empty formula), sorts them as the template says and
// formats every cell. printedOn is the date of printing shown in the headings.
//
// Fails, with an Italian message naming the template or the formula's fault, when the template
// is missing or unreadable, its database or table cannot be read, it names a field the table
// lacks, or the formula cannot be compiled for the template's table.
Result<ReportDocument> prepareReport(const QString& templatePath, const QString& formula,
                                     const QDate& printedOn);

} // namespace platform
