#pragma once

#include <QByteArrayView>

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

} // namespace platform
