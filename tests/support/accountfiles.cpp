/*
 * Gives the tests direct access to account files by host path: SQL runs over a short-lived SQLite
 * connection, and raw bytes go through QFile.
 */
#include "support/accountfiles.h"

#include "ledger/schema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport
{

void runSql(const QString& host, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(host.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is copied before it is freed, and the connection is closed before the check,
    // because a failed ASSERT returns at once.
    const std::string why = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

void writeBytes(const QString& host, const QByteArray& bytes)
{
    QFile file(host);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& host)
{
    QFile file(host);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void makeRollbackLedger(const QString& host)
{
    // Removed first, so the schema runs on an empty database.
    QFile::remove(host);
    runSql(host, ledger::kAccountSchema);
    runSql(host, "PRAGMA journal_mode=DELETE");
}

FileHolder::FileHolder(const QString& host)
{
    EXPECT_EQ(sqlite3_open(host.toUtf8().constData(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
}

// Closing the connection rolls back the transaction begun in the constructor, which releases its
// lock.
FileHolder::~FileHolder()
{
    sqlite3_close(db_);
}

} // namespace testsupport
