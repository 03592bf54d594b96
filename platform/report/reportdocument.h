#pragma once

#include "platform/core/result.h"
#include "platform/data/recordsnapshot.h"
#include "platform/report/reporttemplate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

class DataSource;

// A report ready to be laid out: the printed rows' values and their print order, kept apart from
// the ledger file, which is closed again once the document is made, so painting asks nothing of it,
// and from the window's rows, whose later edits it does not see.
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

    // One column's values, row by row: no value, a date (day number), a number, or a text
    // (UTF-8). Either shared with the ledger's rows (a snapshot of the record set the report was
    // made from, and the rows it prints, taken once for every column), so that a report of a
    // million rows copies none of them; or kept here, appended one by one (a table made for
    // printing). The values never change once made, and may be read on any thread.
    class Values
    {
    public:
        using Cell = RecordSnapshot::Cell;

        Values() = default;
        // The cells of a field of the snapshot at rows (the snapshot's row indexes, row i of the
        // values at rows[i]); null rows for every row of the snapshot in its order.
        Values(std::shared_ptr<const RecordSnapshot> snapshot, int field,
               std::shared_ptr<const std::vector<int>> rows);

        void reserve(qsizetype rows);
        void appendNull() { push(Kind::Null); }
        void appendNumber(double number) { push(Kind::Number, number); }
        void appendDate(std::int32_t julianDay) { push(Kind::Date, double(julianDay)); }
        void appendText(QStringView text);
        void appendText(std::string_view utf8);

        // A row's value in place; a text's bytes valid while the values live.
        Cell cell(int row) const
        {
            if (snapshot_)
                return snapshot_->cell(field_, rows_ ? (*rows_)[std::size_t(row)] : row);
            return keptCell(std::size_t(row));
        }
        QVariant value(int row) const;
        // The text of a row that holds one as UTF-8, without a copy; nothing for any other value
        // (a value that does not fit its field too: value() gives it).
        std::optional<std::string_view> utf8(int row) const;
        // The number of a row that holds one (not a date); nothing otherwise.
        std::optional<double> number(int row) const;
        // The day number of a row that holds a date; nothing otherwise.
        std::optional<std::int32_t> day(int row) const;
        // Asks for a row's values to be brought into the cache, for a read soon after.
        void prefetch(int row) const
        {
            const std::size_t at = std::size_t(row);
            if (snapshot_) {
                if (!rows_)
                    snapshot_->prefetch(field_, row);
                else if (at < rows_->size())
                    __builtin_prefetch(rows_->data() + at);
                return;
            }
            __builtin_prefetch(kinds_.data() + at);
            if (at < numbers_.size())
                __builtin_prefetch(numbers_.data() + at);
            if (at < textEnds_.size())
                __builtin_prefetch(textEnds_.data() + at);
        }

    private:
        enum class Kind : std::uint8_t { Null, Date, Number, Text };
        // A row of a kind; a text row once its text is in text_.
        void push(Kind kind, double number = 0);
        void beginText();
        Cell keptCell(std::size_t row) const;

        // Shared: the snapshot, the field and the rows.
        std::shared_ptr<const RecordSnapshot> snapshot_;
        int field_ = 0;
        std::shared_ptr<const std::vector<int>> rows_;
        // Kept.
        std::vector<Kind> kinds_;
        std::vector<double> numbers_;       // the number, or the date's day number
        std::vector<std::size_t> textEnds_; // where each row's text ends in text_ (all rows)
        std::string text_;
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
    // The text of a text column's cell as UTF-8 without a copy; nothing where the cell needs
    // formatting (cellAt then).
    std::optional<std::string_view> plainTextAt(int place, int column) const;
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
