#pragma once

#include <QDate>
#include <QString>

namespace platform
{

// The text as a file name: characters no desktop takes in a name (/ \ : * ? " < > | and control
// characters) become blanks, runs of blanks one blank, and blanks and dots at either end fall
// away. A caption such as "c/c 4827" thus never makes a folder. Empty when nothing is left.
QString fileNameFromText(const QString& text);

// The folder every file the program proposes goes into: the user's documents folder when it
// exists, the home folder otherwise (a desktop that names none, a new home without it). Nothing
// is created.
QString documentsFolder();

// The name proposed for a report saved or printed to a file, in the documents folder: the ledger,
// the account and the date, as "Versamenti 4827 2026-12-22.pdf". title is the report's title,
// "<account caption> - <ledger>"; the account caption loses its "c/c". suffix without the dot.
QString proposedReportFile(const QString& title, const QDate& date, const QString& suffix);

} // namespace platform
