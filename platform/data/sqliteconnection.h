#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace platform
{

class SqliteConnection;

// How long a connection or a check waits for a file held by another program before giving up,
// in milliseconds. One value for the whole process; tests shorten it so a lock is found quickly.
int busyTimeoutMs();
void setBusyTimeoutMs(int milliseconds);

// What kind of failure a result code is: what the user is told of it (failureCause), and what a
// caller that tells more answers to.
enum class SqliteFailure {
    None,
    Busy, // held by another program past the busy wait
    DiskFull,
    ReadOnly,          // the file is read-only
    FolderNotWritable, // the log (-wal) cannot be made beside the file
    Denied,            // no permission
    CannotOpen,        // the file or a file beside it will not open
    Damaged,           // not a database, or a damaged one
    DiskError,
    NoMemory,
    Other, // nothing the user can act on
};

// A column's storage class in the row a step made ready (SQLite's own numbering).
enum class SqliteType { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };

// What a failure means for the user, as the end of an Italian sentence ("il disco è pieno..."),
// naming what to do where something can be done; empty for None and Other.
QString failureCause(SqliteFailure kind);

// A failure of a statement or a connection said again with the caller's own message, keeping its
// cause: "Impossibile salvare la riga nel file dei dati: il disco è pieno: ...". A failure without
// a cause gets the caller's message alone.
Error restated(Error failure, const QString& userMessage);

// One column of the row a step made ready, taken from the statement once: its class, then its
// number or its text converted as SQLite converts them. A read of many rows asks the statement
// once per column instead of once for the class and again for each form of the value. Valid
// until the next step or reset; the bytes of utf8 until then or another conversion.
class SqliteCell
{
public:
    SqliteType type() const;
    double number() const;
    QByteArrayView utf8() const;

private:
    friend class SqliteStatement;
    explicit SqliteCell(sqlite3_value* value) : value_(value) {}
    sqlite3_value* value_;
};

// A prepared statement, finalized on destruction. Bindings are 1-based as in SQLite. Every call
// that can fail reports it; the error detail carries SQLite's message.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }
    // For tests that read a statement with SQLite's own calls.
    sqlite3_stmt* handle() const { return stmt_; }

    Status bindNull(int index);
    Status bindInt64(int index, std::int64_t value);
    Status bindDouble(int index, double value);
    // The text is copied by SQLite (SQLITE_TRANSIENT).
    Status bindText(int index, const QByteArray& utf8);
    // The bytes as a blob, copied too.
    Status bindBlob(int index, const QByteArray& bytes);
    // The text or bytes bound where they lie, not copied (SQLITE_STATIC), for bytes the caller
    // keeps unchanged until the statement has run and been reset (or bound again), as run() does
    // at its end: a statement run for each of many rows would copy and free every text it
    // writes. An empty view is an empty text or blob, as for bindText, never NULL.
    Status bindTextUncopied(int index, QByteArrayView utf8);
    Status bindBlobUncopied(int index, QByteArrayView bytes);

    // One step: true when a row is ready, false when the statement is done.
    Result<bool> step();
    // Runs a statement that returns no rows to its end.
    Status run();
    // Ready for another run: resets and clears the bindings.
    void reset();

    // The columns of the row a step made ready, 0-based as in SQLite, converted as SQLite
    // converts them: an integer, a real, and text as UTF-8 (a null is 0 and a null string). The
    // bytes of columnUtf8 and columnBlob stay valid until the next step, reset or conversion of
    // that column.
    SqliteType columnType(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QByteArrayView columnUtf8(int column) const;
    QByteArrayView columnBlob(int column) const;
    SqliteCell columnCell(int column) const;
    // The statement's columns: how many, their names, and a column's declared type in its table
    // (empty for an expression).
    int columnCount() const;
    QString columnName(int column) const;
    QByteArray columnDeclaredType(int column) const;

private:
    friend class SqliteConnection;
    SqliteStatement(sqlite3_stmt* stmt, sqlite3* db, QString programPath)
        : stmt_(stmt), db_(db), programPath_(std::move(programPath))
    {
    }
    Error failure(int rc, const char* what) const;
    // A bind's result code as a status.
    Status bound(int rc) const;

    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
    // The file as the user knows it, for the message of a failure.
    QString programPath_;
};

// One open SQLite database, closed on destruction. Statements prepared from it must be destroyed
// before it; holders of statements therefore keep the connection alive through a shared_ptr.
class SqliteConnection
{
public:
    enum class OpenMode { ExistingFile, CreateNew, ReadOnly, KeepJournal };

    // Opens the host file. ExistingFile never creates it (a missing file is an Error that names
    // programPath, as the user knows it); CreateNew creates it; both run the connection in WAL
    // mode, so several connections may hold the same file. The switch to WAL is a write when the
    // file is not yet in that mode: a caller that must not write into a file that is not a
    // database checks it first (databasecheck.h). KeepJournal opens an existing file for writing
    // and leaves its journal mode as it is (a copy being made, a log being closed).
    //
    // ReadOnly only reads: it never creates, converts or writes the file, and reads nothing at
    // open (a file that is no database opens, and fails at the first statement). SQLite takes its
    // locks as any reader does: a program writing the file is waited for, and its log is read. A
    // reader of a file in WAL mode makes the -wal and -shm files when they are missing and, being
    // read-only, cannot remove them as it closes; so when it made them, a connection that may
    // write opens the file once more after the reader has closed, reads the schema's version and
    // closes: SQLite removes both only when no connection of any program holds the file, and
    // writes nothing when the log is empty. A file the user cannot write, with nothing beside it,
    // is read as immutable: nothing can be writing it, and SQLite could not remove what it made.
    // begin() cannot be used on it.
    //
    // Every connection waits busyTimeoutMs() for a file held by another program. A failure names
    // the file and its cause (failureCause).
    static Result<std::unique_ptr<SqliteConnection>>
    open(const QString& hostPath, const QString& programPath, OpenMode mode);

    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    const QString& programPath() const { return programPath_; }

    Result<SqliteStatement> prepare(const QByteArray& sql);
    // Runs SQL text of one or more statements without results (a schema script).
    Status execScript(const QByteArray& sql);

    // Whether the file at the path opened is no longer the one this connection holds: removed,
    // renamed, or replaced by another file (as a restored copy or a sync tool does).
    bool hasMoved() const;

    // BEGIN IMMEDIATE / COMMIT / ROLLBACK with statements prepared once. begin refuses when the
    // file has moved, since what is written would reach only the file no longer at the path.
    Status begin();
    Status commit();
    // Never fails from the caller's view: a failed rollback leaves SQLite to roll back itself.
    void rollback();

    std::int64_t lastInsertRowid() const;
    int changes() const;
    // Rows inserted, updated or deleted in a table (named without regard to case) through this
    // connection since it was opened, counted whether the transaction then committed or not: the
    // rows of the statements and of their triggers, as SQLite reports them to its update hook.
    // Not counted are rows a REPLACE conflict removes and those of a DELETE without WHERE, which
    // SQLite clears without reporting them one by one. A holder of rows in memory compares it with
    // what its own writes account for, to know nobody else on the connection changed the table.
    std::uint64_t rowsWritten(const QString& table) const;

    // An Error with the given Italian message, followed by the cause of the connection's last
    // failure where it names one, and the last SQLite message as detail.
    Error error(const QString& userMessage, const char* what = nullptr) const;
    // The kind of the connection's last failure, and its cause as failureCause says it.
    SqliteFailure lastFailure() const;
    QString lastFailureCause() const;

    // The file's size, and up to length bytes from offset (fewer at the file's end), read through
    // the connection's own file handle: the bytes of a database file this process holds are never
    // read through a descriptor of another, whose close on Linux would drop every lock this process
    // holds on the file, the locks of SQLite's other connections included.
    Result<qint64> fileSize() const;
    Result<QByteArray> readBytes(qint64 offset, qint64 length) const;

    // Copies the whole database into target's (an online backup): a writer holding the file for a
    // moment is waited for, and a write by another connection between steps restarts the copy.
    Status copyTo(SqliteConnection& target);

private:
    SqliteConnection(sqlite3* db, QString programPath)
        : db_(db), programPath_(std::move(programPath))
    {
    }
    Status runCached(SqliteStatement& slot, const char* sql);
    static void countRowWritten(void* connection, int operation, const char* database,
                                const char* table, long long rowid);

    sqlite3* db_ = nullptr;
    QString programPath_;
    SqliteStatement begin_;
    SqliteStatement commit_;
    SqliteStatement rollback_;
    std::unordered_map<std::string, std::uint64_t> rowsWritten_;         // by table, in lower case
    std::pair<const std::string, std::uint64_t>* lastCounted_ = nullptr; // the last one counted
    // A reader that made the log and index beside this file: removed after the close if unused.
    QString tidyHost_;
};

// The 16 bytes every SQLite database file starts with, its final NUL included.
QByteArray sqliteHeader();

// An SQL identifier in double quotes, embedded quotes doubled: "a""b".
QByteArray quoteIdentifier(const QString& name);

// RAII transaction: rolls back unless commit() succeeded.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteConnection& connection) : connection_(connection) {}
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    Status begin();
    Status commit();

private:
    SqliteConnection& connection_;
    bool open_ = false;
};

} // namespace platform
