#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace testsupport
{

// Runs SQL on a host file through a connection of its own; the file is created when missing.
void runSql(const QString& host, const char* sql);
void writeBytes(const QString& host, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString& host);
// The names in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);
// Replaces the file by a ledger in the rollback journal mode, as another program may leave it.
void makeRollbackLedger(const QString& host);

// Another program in the middle of a write, for as long as the object lives: an exclusive lock
// on a file in the rollback mode (readers wait), or the write lock of a file in WAL mode
// (readers go on, writers wait).
class FileHolder
{
public:
    explicit FileHolder(const QString& host);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

private:
    sqlite3* db_ = nullptr;
};

} // namespace testsupport
