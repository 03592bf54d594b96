#pragma once

// The typed cells of a record set: a value as the grid gives it, turned into the form the file
// and memory keep for its field's kind, and the calendar arithmetic of the ISO dates the file
// stores.

#include "platform/core/result.h"
#include "platform/data/recordchange.h"
#include "platform/data/recordset.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <limits>
#include <optional>

namespace platform
{

// No value in a number field: SQLite stores NaN as NULL.
inline constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
// Amounts are shown to the cent; one of ten thousand billion or more is never stored.
inline constexpr double kLargestAmount = 1e13;

// A value ready for the file and for memory.
struct RecordCell {
    enum class Kind { Null, Number, Date, Text, Raw };
    Kind kind = Kind::Null;
    double number = 0;
    std::int32_t day = 0;
    QByteArray text; // Text and Raw as UTF-8; Date as ISO text
};

// The kind of a field from its declared SQL type.
FieldKind fieldKindOf(const QString& declaredType);
// Whether a declared SQL type gives its column SQLite's REAL affinity, under which the file
// keeps every number of the column as a real, an integer given included.
bool hasRealAffinity(const QString& declaredType);

// "yyyy-mm-dd" to a Julian day; nothing for anything else or a date that does not exist.
std::optional<std::int32_t> isoDateToJulianDay(const char* text, int length);
// A Julian day of the years 1 to 9999 as "yyyy-mm-dd": the one text isoDateToJulianDay turns
// into that day.
QByteArray julianDayToIsoDate(std::int32_t day);

// A value given for a field (a null QVariant for no value), as the cell the field keeps: a text
// in a date or amount field is refused with an Italian message, unless it is exactly storedRaw,
// the text the file holds there in place of a value of the field's kind, which stays as it is.
Result<RecordCell> cellOf(const Field& field, const QVariant& value, const QString* storedRaw);

// Whether two cells hold the same value; a date by its day alone.
bool sameCell(const RecordCell& a, const RecordCell& b);

// A value as the file stores it, as the cell a field of the kind keeps of it (what a read of the
// file gives): a value that does not fit the kind is its text, kept raw.
RecordCell cellOfStored(FieldKind kind, const StoredValue& value);

// A cell in the form it is bound for the file: a number as a real, a date as its ISO text.
StoredValue storedOfCell(const RecordCell& cell);

} // namespace platform
