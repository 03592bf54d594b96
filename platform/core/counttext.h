#pragma once

#include <QString>

namespace platform
{

// The word of two that agrees in number with a count, as Italian has it: the singular for one
// only, the plural for none and for more ("nessun" is the caller's to write).
QString byCount(qint64 count, const QString& one, const QString& many);

// A count and its noun in the agreeing number: "1 movimento", "0 movimenti", "25 movimenti".
// The count is written in plain digits.
QString countText(qint64 count, const QString& one, const QString& many);

} // namespace platform
