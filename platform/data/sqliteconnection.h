#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform
{

class SqliteConnection;

// How long a connection or a check waits for a file held by another program before giving up,
// in milliseconds. One value for the whole process; tests shorten it so a lock is found quickly.
int busyTimeoutMs();
void setBusyTimeoutMs(int milliseconds);

// What an SQLite result code means for the user, as the end of an Italian sentence ("il disco è
// pieno..."), naming what to do where something can be done; empty for codes that say nothing the
// user can act on. Extended codes are read by their primary code.
QString failureCause(int resultCode);

// A failure of a statement or a connection said again with the caller's own message, keeping its
// cause: "Impossibile salvare la riga nel file dei dati: il disco è pieno: ...". A failure without
// a cause gets the caller's message alone.
Error restated(Error failure, const QString& userMessage);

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
    sqlite3_stmt* handle() const { return stmt_; }

    Status bindNull(int index);
    Status bindInt64(int index, std::int64_t value);
    Status bindDouble(int index, double value);
    // The text is copied by SQLite (SQLITE_TRANSIENT).
    Status bindText(int index, const QByteArray& utf8);
    // The bytes as a blob, copied too.
    Status bindBlob(int index, const QByteArray& bytes);

    // One step: true when a row is ready, false when the statement is done.
    Result<bool> step();
    // Runs a statement that returns no rows to its end.
    Status run();
    // Ready for another run: resets and clears the bindings.
    void reset();

    // The columns of the row a step made ready, 0-based as in SQLite, converted as SQLite
    // converts them: an integer, and text as UTF-8 (a null is 0 and a null string).
    std::int64_t columnInt64(int column) const;
    QString columnText(int column) const;

private:
    friend class SqliteConnection;
    SqliteStatement(sqlite3_stmt* stmt, sqlite3* db, QString programPath)
        : stmt_(stmt), db_(db), programPath_(std::move(programPath))
    {
    }
    Error failure(int rc, const char* what) const;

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
    enum class OpenMode { ExistingFile, CreateNew, ReadOnly };

    // Opens the host file. ExistingFile never creates it (a missing file is an Error that names
    // programPath, as the user knows it); CreateNew creates it. ReadOnly only reads: it never
    // creates, converts or writes the file, keeps its journal mode, and leaves nothing beside it
    // once closed that was not there (see readingconnection_p.h); begin() cannot be used on it. The
    // connection runs in WAL mode with a busy timeout, so several connections may hold the same
    // file. The switch to WAL is a write when the file is not yet in that mode: a caller that must
    // not write into a file that is not a database checks it first (databasecheck.h). A failure
    // names the file and its cause (failureCause).
    static Result<std::unique_ptr<SqliteConnection>>
    open(const QString& hostPath, const QString& programPath, OpenMode mode);

    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }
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
    std::unordered_map<std::string, std::uint64_t> rowsWritten_; // by table, in lower case
    // A reader that made the log and index beside this file: removed after the close if unused.
    QString tidyHost_;
};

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
