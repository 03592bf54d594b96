#pragma once

// The rows the crash-safety writer adds: each row's values follow from its number, so a row read
// back from the file can be told whole or torn.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace crashsafety
{

inline QDate rowDate(qint64 row)
{
    return QDate(2000, 1, 1).addDays(row % 7300);
}

inline QString rowText(qint64 row)
{
    return QStringLiteral("riga %1").arg(row);
}

inline double rowAmount(qint64 row)
{
    return double(row % 1000000) + 0.25;
}

// In field order of the deposits table: date, description, amount.
inline QVector<QVariant> rowValues(qint64 row)
{
    return {rowDate(row), rowText(row), rowAmount(row)};
}

} // namespace crashsafety
