#include "platform/data/sqliteconnection.h"

#include "readingconnection_p.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace platform
{

namespace
{

int busyTimeout = 5000;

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

const QString kGenericFailure = QStringLiteral("Errore nell'accesso al file dei dati.");

// The message of a failure with a cause; restated() reads the cause back out of it.
QString failureWithCause(const QString& programPath, const QString& cause)
{
    return QStringLiteral("Errore nell'accesso al file dei dati \"%1\": %2.")
        .arg(programPath, cause);
}

// Why a file could not be opened for the window: its cause, or that it is not a ledger file.
QString openFailure(const QString& programPath, int rc);

// "5 secondi", "1 secondo", "0,25 secondi".
QString waitText()
{
    const double seconds = busyTimeout / 1000.0;
    const QString number = QLocale(QLocale::Italian).toString(seconds, 'g', 3);
    return number + (seconds == 1.0 ? QStringLiteral(" secondo") : QStringLiteral(" secondi"));
}

} // namespace

namespace
{

QString openFailure(const QString& programPath, int rc)
{
    const QString cause = failureCause(rc);
    if (cause.isEmpty())
        return QStringLiteral("Il file \"%1\" non è un file dei dati valido.").arg(programPath);
    return QStringLiteral("Impossibile aprire il file dei dati \"%1\": %2.")
        .arg(programPath, cause);
}

} // namespace

int busyTimeoutMs()
{
    return busyTimeout;
}

void setBusyTimeoutMs(int milliseconds)
{
    busyTimeout = std::max(0, milliseconds);
}

QString failureCause(int resultCode)
{
    if (resultCode == SQLITE_READONLY_DIRECTORY || resultCode == SQLITE_READONLY_CANTINIT)
        return QStringLiteral("la cartella che lo contiene non permette di scrivere, e accanto al "
                              "file non si può creare il registro delle modifiche (-wal): dare il "
                              "permesso di scrittura sulla cartella e riprovare");
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("il file è in uso da un altro programma e dopo un'attesa di %1 è "
                              "ancora bloccato: chiudere l'altro programma e riprovare")
            .arg(waitText());
    case SQLITE_FULL:
        return QStringLiteral("il disco è pieno: liberare spazio sul disco e riprovare");
    case SQLITE_READONLY:
        return QStringLiteral("il file è di sola lettura: togliere la sola lettura e riprovare");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("mancano i permessi per leggere o scrivere il file");
    case SQLITE_CANTOPEN:
        return QStringLiteral("il file, o i file di appoggio che il programma crea accanto, non "
                              "si possono aprire: controllare i permessi del file e della sua "
                              "cartella");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("il file è danneggiato: ripristinare una copia di sicurezza");
    case SQLITE_IOERR:
        return QStringLiteral("il disco ha dato un errore di lettura o di scrittura");
    case SQLITE_NOMEM:
        return QStringLiteral("la memoria non basta");
    default:
        return {};
    }
}

Error restated(Error failure, const QString& userMessage)
{
    static const QRegularExpression withCause(
        QStringLiteral("^Errore nell'accesso al file dei dati \"[^\"]*\": (.*)\\.$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = withCause.match(failure.userMessage);
    QString message = userMessage;
    if (match.hasMatch()) {
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        message += QStringLiteral(": ") + match.captured(1) + QLatin1Char('.');
    }
    failure.userMessage = message;
    return failure;
}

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
    const QString cause = failureCause(rc);
    return Error{cause.isEmpty() ? kGenericFailure : failureWithCause(programPath_, cause), detail};
}

Status SqliteStatement::bindNull(int index)
{
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK)
        return failure(rc, "bind");
    return {};
}

Status SqliteStatement::bindInt64(int index, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        return failure(rc, "bind");
    return {};
}

Status SqliteStatement::bindDouble(int index, double value)
{
    const int rc = sqlite3_bind_double(stmt_, index, value);
    if (rc != SQLITE_OK)
        return failure(rc, "bind");
    return {};
}

Status SqliteStatement::bindText(int index, const QByteArray& utf8)
{
    const int rc =
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return failure(rc, "bind");
    return {};
}

Status SqliteStatement::bindBlob(int index, const QByteArray& bytes)
{
    const int rc =
        sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return failure(rc, "bind");
    return {};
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

std::int64_t SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

QString SqliteStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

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
        return Error{openFailure(programPath, rc), detail};
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db, programPath));
    if (tidy)
        connection->tidyHost_ = hostPath;
    sqlite3_update_hook(db, &SqliteConnection::countRowWritten, connection.get());
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeout);
    if (mode == OpenMode::ReadOnly)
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
            return Error{openFailure(programPath, SQLITE_READONLY_DIRECTORY),
                         QStringLiteral("journal_mode=WAL answered %1: %2")
                             .arg(QString::fromUtf8(mode ? mode : "nothing"), hostPath)};
    }
    if (!switched) {
        const int code = sqlite3_extended_errcode(db);
        return Error{openFailure(programPath, code), switched.error().detail};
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
        const QString cause = failureCause(rc);
        return Error{cause.isEmpty() ? kGenericFailure : failureWithCause(programPath_, cause),
                     sqliteDetail(db_, rc, "prepare") + QStringLiteral(" in: ") +
                         QString::fromUtf8(sql)};
    }
    if (!stmt)
        return Error{kGenericFailure,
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
        const QString cause = failureCause(sqlite3_extended_errcode(db_));
        return Error{cause.isEmpty() ? kGenericFailure : failureWithCause(programPath_, cause),
                     detail};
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
    auto& counts = static_cast<SqliteConnection*>(connection)->rowsWritten_;
    // A name already in lower case, as the ledgers' are, is counted without folding it.
    if (const auto it = counts.find(table); it != counts.end()) {
        ++it->second;
        return;
    }
    ++counts[asciiLower(table)];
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
    if (const QString cause = failureCause(rc); !cause.isEmpty()) {
        if (message.endsWith(QLatin1Char('.')))
            message.chop(1);
        message += QStringLiteral(": ") + cause + QLatin1Char('.');
    }
    return Error{message, sqliteDetail(db_, rc, what)};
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
