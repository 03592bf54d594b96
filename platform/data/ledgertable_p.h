#pragma once

#include "platform/core/result.h"

#include <QString>
#include <QStringList>

namespace platform
{

class SqliteConnection;

// The names of the date, description and amount fields of a ledger table: its first three
// fields. An Error in Italian when the table is missing or has fewer fields.
Result<QStringList> ledgerFields(SqliteConnection& connection, const QString& table);

} // namespace platform
