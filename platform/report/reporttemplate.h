#pragma once

// Report templates: small UTF-8 text files, one setting per line, that tell the report engine
// what to print and where the data is. Blank lines and lines starting with # are ignored; every
// other line is "key = value", keys taken without regard to case, blanks around values dropped.
//
//   report   = 1                                  format version; must come first
//   title    = c/c 4827 - Versamenti              heading of every page
//   database = C:\Quilvarasto\04827.mdb           the ledger file, in program path form
//   table    = versamenti                         the table printed
//   column   = datavers | Data | 25 | left | date one line per column, left to right:
//   column   = causalevers | Causale | 120 | left | text
//   column   = importovers | Importo | 35 | right | #,##0.00
//   sort     = datavers ascending                 zero or more keys, first one first
//   total    = importovers                        zero or more columns summed at the end
//
// A column is field | caption | width in millimetres | left, center or right | format, where the
// format is "text" (long text wraps inside the column), "date" (the locale's short date) or a
// number pattern made of # 0 , . ("#,##0.00"). Captions may not contain "|". A sort key is a
// field and "ascending" (the default) or "descending"; records without a value come last. A total
// names a column with a number pattern; it sums the printed records that have a value there.
// A field is sorted on, and totalled, at most once. The database is a file of drive C (or relative
// to the current directory), written with backslashes and without "..".
// title, database, table and at least one column are required; report, title, database and table
// appear once. Any other key is refused, so a misspelt line is reported rather than ignored.

#include "platform/core/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

namespace platform
{

enum class ColumnFormat { Text, Date, Number };

struct ReportColumn {
    QString field;
    QString caption;
    double widthMm = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    ColumnFormat format = ColumnFormat::Text;
    QString numberPattern; // for ColumnFormat::Number
};

struct ReportSortKey {
    QString field;
    bool descending = false;
};

struct ReportTemplate {
    QString title;
    QString database; // program path
    QString table;
    QVector<ReportColumn> columns;
    QVector<ReportSortKey> sort;
    QStringList totals; // fields of columns
};

// Parses template text. The error's user message reads "riga N: <fault>".
Result<ReportTemplate> parseReportTemplate(const QString& text);

// Reads and parses the template file at a program path. Errors name the file: a missing file,
// one that cannot be read, one that is not UTF-8 text, and every parse fault with its line.
Result<ReportTemplate> loadReportTemplate(const QString& programPath);

// The text of a template, in the form parseReportTemplate reads back to the same template.
QString reportTemplateText(const ReportTemplate& report);

} // namespace platform
