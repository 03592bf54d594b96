#pragma once

#include "recurring/recurringplan.h"

#include <QDate>
#include <optional>
#include <vector>

namespace recurring
{

// The dates a movement falls due within [first, last], both included, in order: every one, three,
// six or twelve months from the month of its first date, on its day or, in a month with fewer
// days, on the month's last day (31 gives 30 April and 28 or 29 February); none before its first
// date or after its last.
std::vector<QDate> datesDue(const RecurringMovement& movement, const QDate& first,
                            const QDate& last);

// The first date due on or after day; nothing once the movement has ended.
std::optional<QDate> nextDateDue(const RecurringMovement& movement, const QDate& day);

} // namespace recurring
