/*
 * Learns a ledger table's first three column names by preparing a query and reading the
 * statement's column metadata; the statement is never stepped, so no row is fetched.
 */
#include "ledgertable_p.h"
#include "platform/data/sqliteconnection.h"

#include <sqlite3.h>

namespace platform
{

Result<QStringList> ledgerFields(SqliteConnection& connection, const QString& table)
{
    const Error missing{QStringLiteral("Il file dei dati \"%1\" non ha la tabella %2 con data, "
                                       "descrizione e importo.")
                            .arg(connection.programPath(), table),
                        QStringLiteral("table %1 lacks the three ledger fields").arg(table)};
    auto prepared = connection.prepare("SELECT * FROM " + quoteIdentifier(table) + " LIMIT 0");
    // Whatever makes the prepare fail, the user sees the same message, while the detail keeps the
    // connection's own error.
    if (!prepared)
        return Error{missing.userMessage, prepared.error().detail};
    sqlite3_stmt* stmt = prepared.value().handle();
    if (sqlite3_column_count(stmt) < 3)
        return missing;
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    return names;
}

} // namespace platform
