#pragma once

#include "statements/statementtable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace statements
{

// A file's text and the encoding it was read in, told from its bytes: a byte-order mark (UTF-8,
// UTF-16 of either order); UTF-16 without one where every other byte of its start is a NUL; else
// UTF-8 where the bytes are valid UTF-8; else Windows-1252, the encoding of Italian banks' files
// written on Windows. The mark is not part of the text.
struct DecodedText {
    QString text;
    QString encoding; // "UTF-8", "UTF-16", "Windows-1252"
};
DecodedText decodeStatementText(const QByteArray& bytes);

// The separator of a CSV text: of ';', tab and ',' the one that splits the most of its first lines
// alike into the most cells. Title rows above the table that hold none, and decimal commas in a
// file separated by ';', do not mislead it. ';' where no line shows any.
char findSeparator(QStringView text);

// A CSV file's bytes as a table (statementtable.h): RFC 4180 quotes, doubled quotes and line ends
// inside quotes; each row keeps the line it starts on; rows of nothing but blank cells are left
// out. A cell the program's own export marked with an apostrophe for the spreadsheets comes back
// as it was. One pass over the text: time and memory grow with the file's size.
StatementTable readCsvTable(const QByteArray& bytes, std::optional<char> separator);
// The same, the bytes let go once decoded (the table holds the text instead).
StatementTable readCsvTable(QByteArray&& bytes, std::optional<char> separator);

} // namespace statements
