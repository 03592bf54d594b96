#include "platform/data/sqliteconnection.h"

#include "sqlitefailure_p.h"

#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace platform
{

namespace
{

QString sqliteDetail(sqlite3* db, int rc, const char* what)
{
    QString detail = QString::fromUtf8(what ? what : "sqlite");
    detail += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc));
    if (db) {
        const char* message = sqlite3_errmsg(db);
        if (message && *message)
            detail += QStringLiteral(" (") + QString::fromUtf8(message) + QLatin1Char(')');
    }
    return detail;
}

// What a result code means, by the kind the user is told of; extended codes by their primary one.
SqliteFailure failureOf(int resultCode)
{
    if (resultCode == SQLITE_READONLY_DIRECTORY || resultCode == SQLITE_READONLY_CANTINIT)
        return SqliteFailure::FolderNotWritable;
    switch (resultCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return SqliteFailure::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SqliteFailure::Busy;
    case SQLITE_FULL:
        return SqliteFailure::DiskFull;
    case SQLITE_READONLY:
        return SqliteFailure::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return SqliteFailure::Denied;
    case SQLITE_CANTOPEN:
        return SqliteFailure::CannotOpen;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SqliteFailure::Damaged;
    case SQLITE_IOERR:
        return SqliteFailure::DiskError;
    case SQLITE_NOMEM:
        return SqliteFailure::NoMemory;
    default:
        return SqliteFailure::Other;
    }
}

} // namespace

// --- SqliteStatement ---

SqliteStatement::~SqliteStatement()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)),
      programPath_(std::move(other.programPath_))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        if (stmt_)
            sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = std::exchange(other.db_, nullptr);
        programPath_ = std::move(other.programPath_);
    }
    return *this;
}

Error SqliteStatement::failure(int rc, const char* what) const
{
    QString detail = sqliteDetail(db_, rc, what);
    if (stmt_)
        detail += QStringLiteral(" in: ") + QString::fromUtf8(sqlite3_sql(stmt_));
    return accessFailure(programPath_, failureOf(rc), detail);
}

Status SqliteStatement::bound(int rc) const
{
    if (rc != SQLITE_OK)
        return failure(rc, "bind");
    return {};
}

Status SqliteStatement::bindNull(int index)
{
    return bound(sqlite3_bind_null(stmt_, index));
}

Status SqliteStatement::bindInt64(int index, std::int64_t value)
{
    return bound(sqlite3_bind_int64(stmt_, index, value));
}

Status SqliteStatement::bindDouble(int index, double value)
{
    return bound(sqlite3_bind_double(stmt_, index, value));
}

Status SqliteStatement::bindText(int index, const QByteArray& utf8)
{
    return bound(
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

Status SqliteStatement::bindBlob(int index, const QByteArray& bytes)
{
    return bound(
        sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT));
}

// A view of nothing is bound as an empty text or blob, as a null QByteArray is, never as NULL.
Status SqliteStatement::bindTextUncopied(int index, QByteArrayView utf8)
{
    return bound(sqlite3_bind_text(stmt_, index, utf8.data() ? utf8.data() : "", int(utf8.size()),
                                   SQLITE_STATIC));
}

Status SqliteStatement::bindBlobUncopied(int index, QByteArrayView bytes)
{
    return bound(sqlite3_bind_blob(stmt_, index, bytes.data() ? bytes.data() : "",
                                   int(bytes.size()), SQLITE_STATIC));
}

Result<bool> SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Error error = failure(rc, "step");
    sqlite3_reset(stmt_);
    return error;
}

Status SqliteStatement::run()
{
    for (;;) {
        auto stepped = step();
        if (!stepped)
            return stepped.error();
        if (!stepped.value())
            break;
    }
    reset();
    return {};
}

void SqliteStatement::reset()
{
    if (stmt_) {
        // The result of reset repeats the last step's error, already reported by step().
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

static_assert(int(SqliteType::Integer) == SQLITE_INTEGER &&
              int(SqliteType::Float) == SQLITE_FLOAT && int(SqliteType::Text) == SQLITE_TEXT &&
              int(SqliteType::Blob) == SQLITE_BLOB && int(SqliteType::Null) == SQLITE_NULL);

SqliteType SqliteStatement::columnType(int column) const
{
    return SqliteType(sqlite3_column_type(stmt_, column));
}

std::int64_t SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::columnDouble(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

QString SqliteStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView SqliteStatement::columnUtf8(int column) const
{
    return columnCell(column).utf8();
}

// Every connection is opened with SQLITE_OPEN_NOMUTEX: a column's value reads as any value.
SqliteCell SqliteStatement::columnCell(int column) const
{
    return SqliteCell(sqlite3_column_value(stmt_, column));
}

SqliteType SqliteCell::type() const
{
    return SqliteType(sqlite3_value_type(value_));
}

double SqliteCell::number() const
{
    return sqlite3_value_double(value_);
}

QByteArrayView SqliteCell::utf8() const
{
    // The text first, then its length: the order SQLite asks for after a conversion.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value_));
    return QByteArrayView(text, sqlite3_value_bytes(value_));
}

QByteArrayView SqliteStatement::columnBlob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(stmt_, column));
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QByteArray SqliteStatement::columnDeclaredType(int column) const
{
    return QByteArray(sqlite3_column_decltype(stmt_, column));
}

// --- Reading without leaving anything beside the file ---

namespace
{

constexpr const char* kBeside[] = {"-wal", "-shm", "-journal"};

bool anythingBeside(const QString& host)
{
    return std::any_of(std::begin(kBeside), std::end(kBeside), [&](const char* suffix) {
        const QFileInfo info(host + QLatin1String(suffix));
        return info.exists() || info.isSymLink();
    });
}

// Opens the host file read-only (see OpenMode::ReadOnly): *tidy tells whether tidyAfterReading
// must run once the connection is closed.
int openForReading(const QString& host, int extraFlags, sqlite3** db, bool* tidy)
{
    const bool alone = !anythingBeside(host);
    QByteArray uri = QUrl::fromLocalFile(host).toEncoded() + QByteArrayLiteral("?mode=ro");
    const bool immutable = alone && !QFileInfo(host).isWritable();
    if (immutable)
        uri += QByteArrayLiteral("&immutable=1");
    *tidy = alone && !immutable;
    return sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | extraFlags,
                           nullptr);
}

// Removes the -wal and -shm files a reader made beside the host file, when no connection holds it.
void tidyAfterReading(const QString& host)
{
    if (!QFileInfo::exists(host + QLatin1String("-wal")) &&
        !QFileInfo::exists(host + QLatin1String("-shm")))
        return;
    sqlite3* db = nullptr;
    // Without waiting: a connection held elsewhere keeps the files, whatever the wait.
    if (sqlite3_open_v2(host.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

sqlite3_file* fileOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return nullptr;
    return file && file->pMethods ? file : nullptr;
}

} // namespace

// --- SqliteConnection ---

Result<std::unique_ptr<SqliteConnection>>
SqliteConnection::open(const QString& hostPath, const QString& programPath, OpenMode mode)
{
    // Every connection is used on the user-interface thread alone: no mutex around each call.
    int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateNew)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    bool tidy = false;
    const int rc = mode == OpenMode::ReadOnly
                       ? openForReading(hostPath, flags, &db, &tidy)
                       : sqlite3_open_v2(hostPath.toUtf8().constData(), &db,
                                         flags | SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString detail = sqliteDetail(db, rc, "open") + QStringLiteral(": ") + hostPath;
        sqlite3_close(db);
        if ((rc & 0xff) == SQLITE_CANTOPEN && mode != OpenMode::CreateNew)
            return Error{QStringLiteral("Il file dei dati \"%1\" non esiste o non può essere "
                                        "aperto.")
                             .arg(programPath),
                         detail};
        return Error{openFailure(programPath, failureOf(rc)), detail};
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db, programPath));
    if (tidy)
        connection->tidyHost_ = hostPath;
    sqlite3_update_hook(db, &SqliteConnection::countRowWritten, connection.get());
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs());
    if (mode == OpenMode::ReadOnly || mode == OpenMode::KeepJournal)
        return connection;

    // journal_mode answers with the mode in force; a file that is not a database fails here, and so
    // does one held by another program or one whose folder will not take the log.
    auto pragma = connection->prepare("PRAGMA journal_mode=WAL");
    Status switched;
    if (!pragma) {
        switched = pragma.error();
    } else if (auto stepped = pragma.value().step(); !stepped) {
        switched = stepped.error();
    } else {
        // A connection that cannot make its log keeps the old journal mode and answers with it;
        // it could read, but each write would fail later, after the user has typed a row.
        const auto* mode =
            reinterpret_cast<const char*>(sqlite3_column_text(pragma.value().handle(), 0));
        if (!mode || qstricmp(mode, "wal") != 0)
            return Error{openFailure(programPath, SqliteFailure::FolderNotWritable),
                         QStringLiteral("journal_mode=WAL answered %1: %2")
                             .arg(QString::fromUtf8(mode ? mode : "nothing"), hostPath)};
    }
    if (!switched) {
        const int code = sqlite3_extended_errcode(db);
        return Error{openFailure(programPath, failureOf(code)), switched.error().detail};
    }
    pragma.value().reset();
    return connection;
}

SqliteConnection::~SqliteConnection()
{
    begin_ = SqliteStatement();
    commit_ = SqliteStatement();
    rollback_ = SqliteStatement();
    // Every statement is finalized by its owner before the connection goes (see the header); should
    // one outlive it all the same, the connection closes once that statement is finalized instead
    // of staying open for good.
    sqlite3_close_v2(db_);
    if (!tidyHost_.isEmpty())
        tidyAfterReading(tidyHost_);
}

Result<SqliteStatement> SqliteConnection::prepare(const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return accessFailure(programPath_, failureOf(rc),
                             sqliteDetail(db_, rc, "prepare") + QStringLiteral(" in: ") +
                                 QString::fromUtf8(sql));
    }
    if (!stmt)
        return Error{genericFailure(),
                     QStringLiteral("prepare: empty statement: ") + QString::fromUtf8(sql)};
    return SqliteStatement(stmt, db_, programPath_);
}

Status SqliteConnection::execScript(const QByteArray& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        QString detail = QStringLiteral("exec: ") + QString::fromUtf8(sqlite3_errstr(rc));
        if (message)
            detail += QStringLiteral(" (") + QString::fromUtf8(message) + QLatin1Char(')');
        sqlite3_free(message);
        return accessFailure(programPath_, failureOf(sqlite3_extended_errcode(db_)), detail);
    }
    return {};
}

Status SqliteConnection::runCached(SqliteStatement& slot, const char* sql)
{
    if (!slot.isValid()) {
        auto prepared = prepare(QByteArray(sql));
        if (!prepared)
            return prepared.error();
        slot = std::move(prepared.value());
    }
    return slot.run();
}

bool SqliteConnection::hasMoved() const
{
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}

Status SqliteConnection::begin()
{
    if (hasMoved())
        return Error{QStringLiteral("Il file dei dati \"%1\" è stato spostato o sostituito mentre "
                                    "era aperto: rileggere i dati prima di modificarli.")
                         .arg(programPath_),
                     QStringLiteral("begin: the open file is no longer at its path")};
    return runCached(begin_, "BEGIN IMMEDIATE");
}

Status SqliteConnection::commit()
{
    return runCached(commit_, "COMMIT");
}

void SqliteConnection::rollback()
{
    if (sqlite3_get_autocommit(db_))
        return;
    (void)runCached(rollback_, "ROLLBACK");
}

namespace
{

// Table names are matched by SQLite without regard to the case of ASCII letters only.
std::string asciiLower(std::string name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return name;
}

} // namespace

void SqliteConnection::countRowWritten(void* connection, int, const char* database,
                                       const char* table, sqlite3_int64)
{
    // Attached databases are none of the record sets' tables.
    if (std::strcmp(database, "main") != 0)
        return;
    auto& self = *static_cast<SqliteConnection*>(connection);
    // The rows of one statement come one after another from the same table: its count is at
    // hand, where a lookup for each row of a many-row delete or undo would hash the name again.
    if (self.lastCounted_ && self.lastCounted_->first == table) {
        ++self.lastCounted_->second;
        return;
    }
    auto& counts = self.rowsWritten_;
    // A name already in lower case, as the ledgers' are, is counted without folding it.
    auto it = counts.find(table);
    if (it == counts.end())
        it = counts.try_emplace(asciiLower(table)).first;
    ++it->second;
    self.lastCounted_ = &*it;
}

std::uint64_t SqliteConnection::rowsWritten(const QString& table) const
{
    const auto it = rowsWritten_.find(asciiLower(table.toStdString()));
    return it == rowsWritten_.end() ? 0 : it->second;
}

std::int64_t SqliteConnection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(db_);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(db_);
}

Error SqliteConnection::error(const QString& userMessage, const char* what) const
{
    const int rc = sqlite3_extended_errcode(db_);
    QString message = userMessage;
    if (const QString cause = failureCause(failureOf(rc)); !cause.isEmpty()) {
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        message += QStringLiteral(": ") + cause + QLatin1Char('.');
    }
    return Error{message, sqliteDetail(db_, rc, what)};
}

SqliteFailure SqliteConnection::lastFailure() const
{
    return failureOf(sqlite3_extended_errcode(db_));
}

QString SqliteConnection::lastFailureCause() const
{
    return failureCause(lastFailure());
}

Result<qint64> SqliteConnection::fileSize() const
{
    sqlite3_file* file = fileOf(db_);
    sqlite3_int64 bytes = 0;
    const int rc = file ? file->pMethods->xFileSize(file, &bytes) : SQLITE_CANTOPEN;
    if (rc != SQLITE_OK)
        return Error{genericFailure(),
                     QStringLiteral("size of %1: %2")
                         .arg(programPath_, QString::fromUtf8(sqlite3_errstr(rc)))};
    return qint64(bytes);
}

Result<QByteArray> SqliteConnection::readBytes(qint64 offset, qint64 length) const
{
    auto size = fileSize();
    if (!size)
        return size.error();
    QByteArray bytes(std::clamp<qint64>(size.value() - offset, 0, length), Qt::Uninitialized);
    if (bytes.isEmpty())
        return bytes;
    sqlite3_file* file = fileOf(db_);
    if (const int rc = file->pMethods->xRead(file, bytes.data(), int(bytes.size()), offset);
        rc != SQLITE_OK)
        return Error{genericFailure(),
                     QStringLiteral("read of %1: %2")
                         .arg(programPath_, QString::fromUtf8(sqlite3_errstr(rc)))};
    return bytes;
}

Status SqliteConnection::copyTo(SqliteConnection& target)
{
    sqlite3_backup* backup = sqlite3_backup_init(target.db_, "main", db_, "main");
    if (!backup)
        return target.error(genericFailure(), "backup_init");
    int rc = SQLITE_OK;
    // Busy or locked only while a writer holds the file for a moment: the copy waits and goes
    // on; a write by another connection between steps restarts the copy by itself.
    for (int attempt = 0; attempt < 200; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(25);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        return accessFailure(programPath_, failureOf(rc == SQLITE_DONE ? finished : rc),
                             sqliteDetail(target.db_, rc, "backup_step"));
    }
    return {};
}

QByteArray sqliteHeader()
{
    static const QByteArray header("SQLite format 3", 16);
    return header;
}

QByteArray quoteIdentifier(const QString& name)
{
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// --- SqliteTransaction ---

SqliteTransaction::~SqliteTransaction()
{
    if (open_)
        connection_.rollback();
}

Status SqliteTransaction::begin()
{
    Status status = connection_.begin();
    open_ = status.ok();
    return status;
}

Status SqliteTransaction::commit()
{
    Status status = connection_.commit();
    if (status.ok())
        open_ = false;
    return status;
}

} // namespace platform
