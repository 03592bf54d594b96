#pragma once

#include "platform/data/databasecheck.h"

#include <QString>

namespace ledger
{

// Whether the file at a program path is an account file the window can show: an SQLite
// database with both ledgers and their date, description and amount fields in that order. It
// only reads the file; see platform::checkDatabaseFile.
platform::DatabaseCheck checkLedgerFile(const QString& programPath);

// The tables and leading fields checkLedgerFile asks of an account file.
const QList<platform::RequiredTable>& ledgerTables();

} // namespace ledger
