/*
 * Picks the noun form by testing the count against exactly 1, so 0 and negative counts take the
 * plural.
 */
#include "platform/core/counttext.h"

namespace platform
{

QString byCount(qint64 count, const QString& one, const QString& many)
{
    return count == 1 ? one : many;
}

QString countText(qint64 count, const QString& one, const QString& many)
{
    return QString::number(count) + QLatin1Char(' ') + byCount(count, one, many);
}

} // namespace platform
