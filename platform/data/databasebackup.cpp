#include "platform/data/databasebackup.h"

#include "platform/data/sqliteconnection.h"
#include "readingconnection_p.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace platform
{

namespace
{

constexpr int kBusyTimeoutMs = 5000;

// One raw connection of this file's work, closed on every path out.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
    QString message() const { return QString::fromUtf8(db ? sqlite3_errmsg(db) : "no connection"); }
};

Status openRaw(Connection& c, const QString& host, int flags, const QString& userMessage)
{
    const int rc = sqlite3_open_v2(host.toUtf8().constData(), &c.db,
                                   flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK)
        return Error{userMessage, QStringLiteral("open %1: %2").arg(host, c.message())};
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    return {};
}

// A connection that only reads, and leaves nothing beside the file (see ReadingConnection).
Status openReading(ReadingConnection& c, const QString& host, const QString& userMessage)
{
    if (const int rc = c.open(host); rc != SQLITE_OK)
        return Error{userMessage, QStringLiteral("open %1: %2")
                                      .arg(host, QString::fromUtf8(c.db() ? sqlite3_errmsg(c.db())
                                                                          : sqlite3_errstr(rc)))};
    sqlite3_busy_timeout(c.db(), kBusyTimeoutMs);
    return {};
}

QString messageOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The message with the cause of a failure said after it, when the cause says something the user
// can act on (a full disk, above all).
QString withCause(const QString& userMessage, int rc)
{
    const QString cause = failureCause(rc);
    return cause.isEmpty()
               ? userMessage
               : userMessage.chopped(1) + QStringLiteral(": ") + cause + QLatin1Char('.');
}

Status exec(sqlite3* db, const char* sql, const QString& userMessage)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Error{withCause(userMessage, sqlite3_extended_errcode(db)),
                     QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), messageOf(db))};
    return {};
}

Status exec(Connection& c, const char* sql, const QString& userMessage)
{
    return exec(c.db, sql, userMessage);
}

void removeWithCompanions(const QString& host)
{
    QFile::remove(host);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(host + QLatin1String(suffix));
}

Status copyInto(const QString& sourceHost, const QString& partHost, const QString& failed)
{
    ReadingConnection source;
    if (auto opened = openReading(source, sourceHost, failed); !opened)
        return opened;
    // A read that fails here is a file that is no database at all; better said before copying.
    if (auto read = exec(source.db(), "SELECT count(*) FROM sqlite_schema", failed); !read)
        return read;

    Connection target;
    if (auto opened = openRaw(target, partHost, SQLITE_OPEN_READWRITE, failed); !opened)
        return opened;
    sqlite3_backup* backup = sqlite3_backup_init(target.db, "main", source.db(), "main");
    if (!backup)
        return Error{failed, QStringLiteral("backup_init: ") + target.message()};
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
        return Error{withCause(failed, rc == SQLITE_DONE ? finished : rc),
                     QStringLiteral("backup_step: %1 (%2)")
                         .arg(QString::fromUtf8(sqlite3_errstr(rc)), target.message())};
    }
    // The copy keeps the source's write-ahead mode; as a file on its own it wants no log beside it.
    return exec(target, "PRAGMA journal_mode=DELETE", failed);
}

} // namespace

Status backupDatabase(const QString& sourceHost, const QString& targetHost,
                      const QString& sourceProgramPath)
{
    const QString failed =
        QStringLiteral("Impossibile fare la copia di sicurezza del file dei dati \"%1\".")
            .arg(sourceProgramPath);
    if (!QFileInfo(sourceHost).isFile())
        return Error{QStringLiteral("Il file dei dati \"%1\" non esiste.").arg(sourceProgramPath),
                     QStringLiteral("no file ") + sourceHost};
    if (QFileInfo::exists(targetHost))
        return Error{failed, QStringLiteral("target exists: ") + targetHost};

    const QString partHost = targetHost + QStringLiteral(".part");
    removeWithCompanions(partHost);
    {
        QFile part(partHost);
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return Error{failed, QStringLiteral("create %1: %2").arg(partHost, part.errorString())};
    }
    Status status = copyInto(sourceHost, partHost, failed);
    if (status.ok()) {
        if (auto checked = checkIntegrity(partHost, sourceProgramPath); !checked)
            status = Error{failed, checked.error().detail};
    }
    if (status.ok() && !QFile::rename(partHost, targetHost))
        status = Error{failed, QStringLiteral("rename %1 to %2").arg(partHost, targetHost)};
    removeWithCompanions(partHost);
    return status;
}

Status checkIntegrity(const QString& host, const QString& programPath)
{
    const QString damaged =
        QStringLiteral("Il file dei dati \"%1\" è danneggiato o non è un file dei dati.")
            .arg(programPath);
    ReadingConnection c;
    if (auto opened = openReading(c, host, damaged); !opened)
        return opened;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(c.db(), "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return Error{damaged, QStringLiteral("integrity_check: ") + messageOf(c.db())};
    QString answer;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return Error{damaged, QStringLiteral("integrity_check: ") + messageOf(c.db())};
    if (answer != QLatin1String("ok"))
        return Error{damaged, QStringLiteral("integrity_check: ") + answer};
    return {};
}

Result<QVector<std::int64_t>> countRows(const QString& host, const QStringList& tables)
{
    const QString unreadable = QStringLiteral("Impossibile leggere il file \"%1\".").arg(host);
    ReadingConnection c;
    if (auto opened = openReading(c, host, unreadable); !opened)
        return opened.error();
    QVector<std::int64_t> counts;
    for (const QString& table : tables) {
        const QByteArray sql = "SELECT count(*) FROM " + quoteIdentifier(table);
        sqlite3_stmt* stmt = nullptr;
        std::int64_t n = -1;
        if (sqlite3_prepare_v2(c.db(), sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        if (n < 0)
            return Error{unreadable, QStringLiteral("count %1: %2").arg(table, messageOf(c.db()))};
        counts.push_back(n);
    }
    return counts;
}

Status checkpointAndClose(const QString& host, const QString& programPath)
{
    const QString failed =
        QStringLiteral("Impossibile chiudere il registro delle modifiche del file dei dati \"%1\".")
            .arg(programPath);
    Connection c;
    if (auto opened = openRaw(c, host, SQLITE_OPEN_READWRITE, failed); !opened)
        return opened;
    if (auto done = exec(c, "PRAGMA wal_checkpoint(TRUNCATE)", failed); !done)
        return done;
    // The last connection of a file in write-ahead mode removes the log as it closes; a file in
    // rollback mode has none.
    return exec(c, "PRAGMA journal_mode=DELETE", failed);
}

} // namespace platform
