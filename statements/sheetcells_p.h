#pragma once

// What the spreadsheet readers (XLSX, XLS, an HTML table) share: the limits that keep a hostile
// file from taking the machine, the cells' text as statementtable.h gives it, and the rows built
// cell by cell in their column places.

#include "platform/core/result.h"
#include "statements/statementtable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace statements::sheet
{

// The most uncompressed bytes read of one part of a workbook (or of a whole HTML page): a bank's
// statement of a year is a few MiB; beyond this the file is refused, not read.
inline constexpr std::int64_t kMaxPartBytes = 64 * 1024 * 1024;
// The most cells read, and the most cell places a table holds (blanks between cells included).
inline constexpr std::int64_t kMaxCells = 2'000'000;

// A number as plain text with a point and no exponent ("-1234.5", "1850", "0.1"), rounded to the
// fifteen significant digits a spreadsheet shows, so a sum's binary rest (611.8399999999999)
// reads as the sheet shows it (611.84). Empty for an infinity or NaN.
QString plainNumber(double value);
// The number in text such as "-1.5E-3"; nothing when the text is not wholly a number.
std::optional<double> numberIn(QStringView text);
// A date as dd/mm/yyyy.
QString dayMonthYear(const QDate& date);
// The day of a spreadsheet's serial date number: days from 1900 (where 60 stands for a 29
// February 1900 that never was, and so is no date) or, with date1904, from 1 January 1904.
// Nothing for a number before the first day or after 31/12/9999.
std::optional<QDate> serialDate(double serial, bool date1904);
// The time of day of a serial number's fraction, as hh:mm:ss.
QString serialTime(double serial);

// The refusals every reader gives alike.
platform::Error tooManyCells(const QString& what);
platform::Error tooLarge(const QString& what);

// Builds a table row by row: each cell set in its column (0-based, in any order), trimmed; a row
// without any non-blank cell is left out, the blanks after a row's last cell dropped. The cell
// places held stay within kMaxCells, and their text within kMaxPartBytes characters: a cell that
// would pass either fails the collector instead of allocating.
class RowCollector
{
public:
    void beginRow(std::int64_t line);
    // False, and the collector failed, when the cell's place passes the limit.
    bool set(std::int64_t column, const QString& text);
    void endRow();
    bool failed() const { return failed_; }
    StatementTable take() { return std::move(table_); }

private:
    StatementTable table_;
    std::int64_t line_ = 0;
    QStringList row_;
    std::int64_t places_ = 0;
    std::int64_t text_ = 0; // the characters of the cells set, past rows' and this one's
    bool failed_ = false;
};

} // namespace statements::sheet
