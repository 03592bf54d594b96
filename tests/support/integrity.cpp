/*
 * Opens a database file, has SQLite check it, and gives back the check's lines or an error message
 * as one string.
 */
#include "support/integrity.h"

#include <QStringList>
#include <sqlite3.h>

namespace testsupport
{

QString integrityCheck(const QString& hostFile, const std::function<void(sqlite3*)>& readAfter)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        const QString failure = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return failure;
    }
    // Waits up to 5 seconds for a lock that another connection holds.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    QStringList lines;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    // No line at all means the check did not run, so the connection's error takes its place.
    const QString integrity =
        lines.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : lines.join('\n');
    if (readAfter)
        readAfter(db);
    sqlite3_close(db);
    return integrity;
}

} // namespace testsupport
