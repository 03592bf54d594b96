#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace platform
{

class RecordSet;

// Which values a search looks at, by the kind of their field: the text fields (a description),
// the number fields (an amount), the date fields, or all of them.
enum class FindTarget { Text, Amount, Date, All };

enum class FindDirection { Forward, Backward };

// The row a search found, and the field it matched in.
struct FindHit {
    int row = -1;
    int field = -1;
    // The search went past the last row back to the first (or, backward, past the first to the
    // last) to find it.
    bool wrapped = false;
};

// A search over the rows of a record set as they stand in memory, in the record set's own order
// (an ordering query's order), reading no file. What the user typed is read once, here:
// - text fields: the typed text anywhere in the value, without regard to case or accents;
// - number fields: the amount as the locale's reader takes it ("15,49", "1.500" is fifteen
//   hundred in Italian), equal to the cent;
// - date fields: a date as typed ("13/03/2002") or a month and year ("03/2002").
// A typed text that is no amount (or no date) looks at no number (no date) field.
class RecordFinder
{
public:
    RecordFinder(const QString& typed, FindTarget target);

    // Whether anything can match: a text to look for, or an amount or date read from it.
    bool canMatch() const;
    bool looksAtText() const { return !text_.isEmpty(); }
    bool looksAtAmounts() const { return cents_.has_value(); }
    bool looksAtDates() const { return firstDay_.has_value(); }

    // The first match after row from in the direction given, wrapping round once; row from itself
    // comes last. A from outside the records (the new-row line, recordCount()) starts at the first
    // record going forward and at the last going backward, and is no wrap. Nothing when no row
    // matches.
    std::optional<FindHit> find(const RecordSet& records, int from, FindDirection direction) const;

private:
    QString text_; // trimmed; empty when text fields are not looked at
    std::optional<std::int64_t> cents_;
    std::optional<std::int32_t> firstDay_, lastDay_; // Julian days, both included
};

} // namespace platform
