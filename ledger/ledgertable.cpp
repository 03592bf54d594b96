/*
 * Finds out which columns a ledger table has by preparing a query on it, without reading a row.
 */
#include "ledgertable_p.h"
#include "platform/data/sqliteconnection.h"

namespace ledger
{

using namespace platform;

Result<QStringList> ledgerFields(SqliteConnection& connection, const QString& table)
{
    const Error missing{QStringLiteral("Il file dei dati \"%1\" non ha la tabella %2 con data, "
                                       "descrizione e importo.")
                            .arg(connection.programPath(), table),
                        QStringLiteral("table %1 lacks the three ledger fields").arg(table)};
    // A missing table already fails in this prepare, so the error keeps the shared Italian message
    // but carries SQLite's own detail.
    auto prepared = connection.prepare("SELECT * FROM " + quoteIdentifier(table) + " LIMIT 0");
    if (!prepared)
        return Error{missing.userMessage, prepared.error().detail};
    const SqliteStatement& columns = prepared.value();
    if (columns.columnCount() < 3)
        return missing;
    QStringList names;
    // Fields are taken by position, whatever their names.
    for (int i = 0; i < 3; ++i)
        names << columns.columnName(i);
    return names;
}

} // namespace ledger
