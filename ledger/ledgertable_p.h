#pragma once

#include "platform/core/result.h"

#include <QString>
#include <QStringList>

namespace platform
{
class SqliteConnection;
} // namespace platform

namespace ledger
{

// The names of the date, description and amount fields of a ledger table: its first three
// fields. An Error in Italian when the table is missing or has fewer fields.
platform::Result<QStringList> ledgerFields(platform::SqliteConnection& connection,
                                           const QString& table);

} // namespace ledger
