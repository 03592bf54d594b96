#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace platform
{

// A connection that only reads a database file and leaves nothing beside it that was not there.
//
// Opened read-only through a URI (mode=ro), so SQLite never creates, converts or writes the file
// and takes its locks as any reader does: a program writing the file is waited for, and its log
// is read. A reader of a file in WAL mode makes the -wal and -shm files when they are missing and,
// being read-only, cannot remove them as it closes; so when it made them, a connection that may
// write opens the file once more after the reader has closed, reads the schema's version and
// closes: SQLite removes both only when no connection of any program holds the file, and writes
// nothing when the log is empty. A file the user cannot write, with nothing beside it, is read as
// immutable: nothing can be writing it, and SQLite could not remove what it made.
//
// The bytes of the file itself are read through the connection's own file handle (readBytes),
// never through a descriptor of another: on Linux closing any descriptor of a file drops every
// lock this process holds on it, the locks of SQLite's other connections included.
class ReadingConnection
{
public:
    ReadingConnection() = default;
    ~ReadingConnection();
    ReadingConnection(const ReadingConnection&) = delete;
    ReadingConnection& operator=(const ReadingConnection&) = delete;

    // Opens the host file; an SQLite result code. Reads nothing yet: a file that is no database
    // opens, and fails at the first statement.
    int open(const QString& host);
    // Closes now, with the tidying described above; the destructor does the same.
    void close();

    sqlite3* db() const { return db_; }
    // The file's size, and up to length bytes from offset (fewer at the file's end), read through
    // the connection's file handle; an SQLite result code on failure.
    int fileSize(qint64* size) const;
    int readBytes(qint64 offset, qint64 length, QByteArray* bytes) const;

private:
    sqlite3* db_ = nullptr;
    QString host_;
    bool tidyOnClose_ = false;
};

// Opens the host file read-only as ReadingConnection does: *tidy tells whether the caller must
// call tidyAfterReading(host) once the connection is closed.
int openForReading(const QString& host, int extraFlags, sqlite3** db, bool* tidy);
// Removes the -wal and -shm files a reader made beside the host file, when no connection holds it.
void tidyAfterReading(const QString& host);

} // namespace platform
