#pragma once

#include "platform/core/result.h"
#include "platform/report/reporttemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace platform
{

class DataSource;

// A report ready to be laid out: the printed rows' values and their print order, kept apart from
// the ledger file, which is closed again once the document is made, so painting asks nothing of it.
// A cell becomes text only when it is asked for (cell()): a layout formats the rows of the page it
// draws, and a document of a million rows holds a few numbers and one block of text per column
// instead of a string object per cell.
struct ReportDocument {
    struct Column {
        QString caption;
        double widthMm = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool wraps = false; // long text continues on further lines instead of running over
        ColumnFormat format = ColumnFormat::Text;
        QString numberPattern; // for ColumnFormat::Number
    };

    // One column's values, row by row, as the ledger gave them: no value, a date
    // (day number), a number, or a text (a slice of one block of UTF-16).
    class Values
    {
    public:
        void reserve(qsizetype rows);
        void appendNull() { push(Kind::Null); }
        void appendNumber(double number) { push(Kind::Number, number); }
        void appendDate(std::int32_t julianDay) { push(Kind::Date, double(julianDay)); }
        void appendText(QStringView text);
        void appendText(std::string_view utf8);
        QVariant value(int row) const;
        // The text of a row that holds one, without a copy; empty for any other value. Valid
        // while the values live.
        QStringView text(int row) const;
        // The number of a row that holds one (not a date); nothing otherwise.
        std::optional<double> number(int row) const;
        // Asks for a row's values to be brought into the cache, for a read soon after.
        void prefetch(int row) const
        {
            const std::size_t at = std::size_t(row);
            __builtin_prefetch(kinds_.data() + at);
            if (at < numbers_.size())
                __builtin_prefetch(numbers_.data() + at);
            if (at < textEnds_.size())
                __builtin_prefetch(textEnds_.data() + at);
        }
        // The day number of a row that holds a date; nothing otherwise.
        std::optional<std::int32_t> day(int row) const;

    private:
        enum class Kind : std::uint8_t { Null, Date, Number, Text };
        // A row of a kind; a text row once its text is in text_.
        void push(Kind kind, double number = 0);
        void beginText();

        std::vector<Kind> kinds_;
        std::vector<double> numbers_;     // the number, or the date's day number
        std::vector<qsizetype> textEnds_; // where each row's text ends in text_ (all rows)
        QString text_;
        bool hasText_ = false;
    };

    QString title;
    QStringList headings; // lines under the title: date of printing, the selection
    QVector<Column> columns;
    std::vector<Values> values; // one per column, in the ledger's order
    std::vector<int> order;     // print order: for each printed row, its place in values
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
    // The rows were a held data source's (prepareReport), not read from the file.
    bool fromHeldRows = false;

    // A cell as printed: a date in the short form, a number in its column's pattern, text as it
    // stands; empty for no value. Formatted at each call.
    QString cell(int row, int column) const { return cellAt(order[std::size_t(row)], column); }
    // The same by the place the row's values are kept at (order[row]): a walk over every row in
    // this order reads the values from end to end.
    QString cellAt(int place, int column) const;
    // The text of a text column's cell without a copy; a null view where the cell needs
    // formatting (cellAt then).
    QStringView plainTextAt(int place, int column) const;
};

// The data sources whose rows a report may print instead of reading its ledger again: those a
// window shows. One serves a template over its table of the same file only while its rows are
// still the file's (RecordSet::holdsTheFile); the report is then the one a read would give.
using HeldSources = std::function<std::vector<const DataSource*>()>;

// Runs a template: reads it, takes its table from a held data source or reads it from its
// database file, keeps the records the formula selects (every record for an empty formula),
// sorts them as the template says and keeps their printed columns. printedOn is the date of
// printing shown in the headings.
//
// Fails, with an Italian message naming the template or the formula's fault, when the template
// is missing or unreadable, its database or table cannot be read, it names a field the table
// lacks, or the formula cannot be compiled for the template's table.
Result<ReportDocument> prepareReport(const QString& templatePath, const QString& formula,
                                     const QDate& printedOn, const HeldSources& held = {});

} // namespace platform
