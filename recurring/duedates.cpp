#include "recurring/duedates.h"

#include <algorithm>

namespace recurring
{

namespace
{

// The date due in the month counted from year 0 (year * 12 + month - 1).
QDate dueIn(int monthIndex, int day)
{
    const int year = monthIndex / 12;
    const int month = monthIndex % 12 + 1;
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

int monthIndexOf(const QDate& date)
{
    return date.year() * 12 + date.month() - 1;
}

} // namespace

std::vector<QDate> datesDue(const RecurringMovement& movement, const QDate& first,
                            const QDate& last)
{
    std::vector<QDate> dates;
    if (!movement.from.isValid() || !first.isValid() || !last.isValid() || last < first ||
        movement.from.year() < 1)
        return dates;
    const int step = movement.monthsApart();
    int index = monthIndexOf(movement.from);
    // Straight to the step just before the first month asked for: a plan begun years ago costs
    // nothing for the years before.
    if (const int ahead = monthIndexOf(first) - index; ahead > step)
        index += (ahead / step - 1) * step;
    const QDate end = movement.until ? std::min(*movement.until, last) : last;
    for (; index / 12 <= 9999; index += step) {
        const QDate due = dueIn(index, movement.day);
        if (due > end)
            break;
        if (due >= movement.from && due >= first)
            dates.push_back(due);
    }
    return dates;
}

std::optional<QDate> nextDateDue(const RecurringMovement& movement, const QDate& day)
{
    const QDate from = std::max(day, movement.from);
    // Within a year and a step every movement falls due once, if it has not ended.
    const auto dates = datesDue(movement, from, from.addMonths(movement.monthsApart() + 1));
    if (dates.empty())
        return std::nullopt;
    return dates.front();
}

} // namespace recurring
