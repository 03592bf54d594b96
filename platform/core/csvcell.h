#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform
{

// Spreadsheet programs run a CSV cell that starts with '=', '+', '-' or '@' as a formula, and some
// skip a leading tab or line end before one. Such a cell is exported with an apostrophe before it,
// the spreadsheets' mark for "text follows", and quoted. A cell that starts with an apostrophe of
// its own gets one more, so that every text survives the way back: the import takes off the first
// apostrophe of a cell only where the export would have put one (before one of those characters,
// or before a second apostrophe). Plain cells, and numbers the export writes as numbers, are left
// as they are.
bool csvCellNeedsApostrophe(QByteArrayView cell);

// A cell of a CSV file with the apostrophe the export put before it taken off; any other cell as
// it is.
QByteArrayView csvCellWithoutApostrophe(QByteArrayView cell);

// A field of a CSV line with separator between fields: quoted, with each quote inside doubled,
// when it holds the separator, a quote or a line end; as it is otherwise. No apostrophe is put
// before it: the printed tables' fields are labels and amounts ("-12,34") read back as numbers.
QString csvField(const QString& text, QChar separator);

// A text field of a printed table (a label, a category, a movement's description, which may come
// from a bank's file): as csvField, with the export's apostrophe before a text a spreadsheet would
// run as a formula ("=HYPERLINK(...)", "+39 02...", "@SUM"). A text that is a plain number as the
// tables write amounts ("-1234,56", "-1.234,56") stays as it is, so that it is read back as one.
QString csvTextField(const QString& text, QChar separator);

} // namespace platform
