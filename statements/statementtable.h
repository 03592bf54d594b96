#pragma once

#include "statements/movement.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace statements
{

// One row of a table as the bank's file shows it: its cells as text, in column order, and where it
// stands in the file (the text line it starts on, or the sheet's row), from 1, for the messages.
struct TableRow {
    std::int64_t line = 0;
    QStringList cells;
};

// What a tabular statement (CSV, XLSX, XLS, an HTML table) gives: every row of the file or of its
// first sheet that holds a cell, blank cells kept in their places, title rows and footers included:
// finding the header and each column's role is the layout's job (tablelayout.h), not the reader's.
// A spreadsheet's date cell is given as dd/mm/yyyy, a number cell as its plain value with a point
// ("1234.5", "-12"), so the layout reads every format's cells alike.
struct StatementTable {
    QVector<TableRow> rows;
    // The file's text encoding as the reader found it, for the summary ("UTF-8", "Windows-1252",
    // "UTF-16"); empty for a spreadsheet.
    QString encoding;
    // Lines the reader could not split into cells (a quote left open, text after a closing
    // quote), by their line: each refuses the file, as a movement's problem does.
    QVector<StatementProblem> problems;
};

} // namespace statements
