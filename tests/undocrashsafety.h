#pragma once

// What the undo crash-safety test and its writer share: the deposits of an account file reduced
// to one digest, so that a file can be told to be exactly one of the states the writer reported.

#include <QByteArray>
#include <QCryptographicHash>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace undocrashsafety
{

// Every deposit in rowid order, each value with its storage class and its exact bytes (a real
// as its bits, not as text that may round), hashed. Empty if the table cannot be read.
inline QByteArray depositsDigest(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, datavers, causalevers, importovers FROM versamenti "
                           "ORDER BY rowid",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < 4; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            const char tag = char('0' + type);
            hash.addData(QByteArrayView(&tag, 1));
            if (type == SQLITE_INTEGER) {
                const std::int64_t value = sqlite3_column_int64(stmt, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
            } else if (type == SQLITE_FLOAT) {
                const double value = sqlite3_column_double(stmt, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
            } else if (type != SQLITE_NULL) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                const int length = sqlite3_column_bytes(stmt, c);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
                hash.addData(QByteArrayView(bytes, length));
            }
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return {};
    return hash.result().toHex();
}

} // namespace undocrashsafety
