#pragma once

#include "statements/movement.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <cstdint>
#include <vector>

namespace statements
{

class StatementTable;

// One row of a table as the bank's file shows it: its cells as text, in column order, and where it
// stands in the file (the text line it starts on, or the sheet's row), from 1, for the messages.
// A view into its table, valid while the table is neither changed nor gone.
class TableRow
{
public:
    std::int64_t line() const;
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The cell of a column, as the file holds it; empty past the row's last cell.
    QStringView cell(qsizetype column) const;
    // The cells copied, for messages and tests.
    QStringList cells() const;

private:
    friend class StatementTable;
    TableRow(const StatementTable* table, qsizetype row) : table_(table), row_(row) {}
    const StatementTable* table_;
    qsizetype row_;
};

// What a tabular statement (CSV, XLSX, XLS, an HTML table) gives: every row of the file or of its
// first sheet that holds a cell, blank cells kept in their places, title rows and footers included:
// finding the header and each column's role is the layout's job (tablelayout.h), not the reader's.
// A spreadsheet's date cell is given as dd/mm/yyyy, a number cell as its plain value with a point
// ("1234.5", "-12"), so the layout reads every format's cells alike.
//
// The cells are held flat, as a bank's file of a hundred thousand lines is read in a blink and
// held in little more than its text: a CSV's cells are spans of the decoded text itself, and only
// a cell the file writes otherwise than it means (doubled quotes) or a spreadsheet's is copied,
// into one buffer of the table's own.
class StatementTable
{
public:
    qsizetype rowCount() const { return qsizetype(rows_.size()); }
    TableRow row(qsizetype row) const { return TableRow(this, row); }

    class RowIterator
    {
    public:
        RowIterator(const StatementTable* table, qsizetype row) : table_(table), row_(row) {}
        TableRow operator*() const { return table_->row(row_); }
        RowIterator& operator++()
        {
            ++row_;
            return *this;
        }
        bool operator!=(const RowIterator& other) const { return row_ != other.row_; }

    private:
        const StatementTable* table_;
        qsizetype row_;
    };
    RowIterator begin() const { return {this, 0}; }
    RowIterator end() const { return {this, rowCount()}; }

    // Building. The text the spans of addSpan are taken from, set before any of them.
    void setText(QString text) { text_ = std::move(text); }
    QStringView text() const { return text_; }
    void beginRow(std::int64_t line);
    void addSpan(qsizetype start, qsizetype length);
    void addCell(QStringView text); // copied
    // The cells of the row begun, so far.
    qsizetype builtCells() const { return qsizetype(cells_.size()) - rows_.back().first; }
    QStringView builtCell(qsizetype column) const { return cellAt(rows_.back().first + column); }
    // Forgets the row begun: a blank row, or one that could not be split.
    void dropRow();
    void appendRow(std::int64_t line, const QStringList& cells);
    // The characters held in the table's own buffer, the copied cells'.
    qsizetype ownText() const { return own_.size(); }

    // The file's text encoding as the reader found it, for the summary ("UTF-8", "Windows-1252",
    // "UTF-16"); empty for a spreadsheet.
    QString encoding;
    // Lines the reader could not split into cells (a quote left open, text after a closing
    // quote), by their line: each refuses the file, as a movement's problem does.
    QVector<StatementProblem> problems;

private:
    friend class TableRow;
    // A cell's place: in text_, or in own_ where the top bit of length is set.
    struct Cell {
        std::uint32_t start;
        std::uint32_t length;
    };
    static constexpr std::uint32_t kOwn = 0x8000'0000u;
    struct Row {
        std::int64_t line;
        qsizetype first;     // its first cell in cells_
        qsizetype ownBefore; // own_'s size when it was begun
    };
    QStringView cellAt(qsizetype index) const
    {
        const Cell c = cells_[std::size_t(index)];
        return (c.length & kOwn) ? QStringView(own_).sliced(c.start, c.length & ~kOwn)
                                 : QStringView(text_).sliced(c.start, c.length);
    }
    qsizetype endOf(qsizetype row) const
    {
        return row + 1 < rowCount() ? rows_[std::size_t(row + 1)].first : qsizetype(cells_.size());
    }

    QString text_;
    QString own_;
    std::vector<Cell> cells_;
    std::vector<Row> rows_;
};

inline std::int64_t TableRow::line() const
{
    return table_->rows_[std::size_t(row_)].line;
}

inline qsizetype TableRow::size() const
{
    return table_->endOf(row_) - table_->rows_[std::size_t(row_)].first;
}

inline QStringView TableRow::cell(qsizetype column) const
{
    if (column < 0 || column >= size())
        return {};
    return table_->cellAt(table_->rows_[std::size_t(row_)].first + column);
}

} // namespace statements
