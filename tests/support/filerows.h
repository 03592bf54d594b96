#pragma once

#include <QString>
#include <QStringList>

namespace testsupport
{

// How a REAL cell reads back as text.
enum class Reals {
    // As SQLite writes it: "1000.0", "20.25"; the storage type shows.
    AsStored,
    // With two decimals, as amounts are compared with what a user sees: "1000.00".
    TwoDecimals,
};

// The rows a query gives on the file at a program path ("C:\Quilvarasto\04827.mdb"), read through
// a read-only connection of its own, so what the program under test holds in memory plays no
// part. Each row is its cells joined by '|': "NULL" for no value, a blob as its bytes. A file that
// does not open or a query that does not prepare fails the test and gives no rows.
QStringList fileRows(const QString& programPath, const QString& sql, Reals reals = Reals::AsStored);

} // namespace testsupport
