#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace statements
{

// How the dates of an import file are written. Auto reads a four-digit first part as year first
// (2024-01-05) and anything else day first, the Italian way (05/01/2024, 5.1.24).
enum class DateForm { Auto, DayMonthYear, MonthDayYear, YearMonthDay };

// A date of an import file as ISO text (yyyy-mm-dd); empty text gives empty ISO text (no date).
// Parts may be separated by '/', '.', '-' or a QIF apostrophe; a two-digit year is 2000 to 2069
// or 1970 to 1999. Nothing on failure, with the reason in *why.
std::optional<QByteArray> readDate(QByteArrayView text, DateForm form, QString* why);
// The same into *iso, in the buffer it holds (a reader of many rows allocates nothing): false on
// failure, *iso then unspecified.
bool readDate(QByteArrayView text, DateForm form, QByteArray* iso, QString* why);

// An amount of an import file in cents, exact: a sign (before the digits, or after them as in
// "1.234,56-"), digits grouped by the other mark or not, at most two decimals after decimalMark and
// at least one where the mark is written ("1," is refused); "€", "EUR" or "Euro" before or after it
// are the euro's marks and read as nothing. Where only the other mark appears once with one or two
// digits after it, it is the decimal mark (12.50 in a file with decimal comma). Empty text is an
// empty amount: the outer optional holds, the inner is empty. Amounts of ten thousand billion or
// more are refused, as everywhere in the program.
std::optional<std::optional<std::int64_t>> readAmount(QByteArrayView text, char decimalMark,
                                                      QString* why);

// Whether bytes are valid UTF-8.
bool isUtf8(QByteArrayView bytes);

} // namespace statements
