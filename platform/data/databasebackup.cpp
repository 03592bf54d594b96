/*
 * Copies a database through a temporary file beside the target, and holds the checks and the log
 * clean-up that go with replacing a database file. A backup runs in a fixed order: copy, change of
 * journal mode, integrity check, rename. The first failure skips the steps after it, and the
 * temporary file is cleared away in either case. The functions share no state: they open
 * connections of their own and close them by leaving scope.
 */
#include "platform/data/databasebackup.h"

#include "platform/data/sqliteconnection.h"

#include <QFile>
#include <QFileInfo>

namespace platform
{

namespace
{

using OpenMode = SqliteConnection::OpenMode;

// The host path serves as both of open's paths. On failure the caller's message takes the place of
// open's, and the detail is kept.
Result<std::unique_ptr<SqliteConnection>> openAs(const QString& host, OpenMode mode,
                                                 const QString& userMessage)
{
    auto opened = SqliteConnection::open(host, host, mode);
    if (!opened)
        return Error{userMessage, opened.error().detail};
    return opened;
}

// SQL without results; a failure is said with the caller's message and its cause, when the cause
// says something the user can act on (a full disk, above all).
Status exec(SqliteConnection& c, const char* sql, const QString& userMessage)
{
    if (auto ran = c.execScript(QByteArray(sql)); !ran)
        return c.error(userMessage, sql);
    return {};
}

// For "a.db.part" this also removes "a.db.part-journal", "a.db.part-wal" and "a.db.part-shm". The
// results are ignored, as a file that is not there is no failure.
void removeWithCompanions(const QString& host)
{
    QFile::remove(host);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(host + QLatin1String(suffix));
}

// Both connections are local, so they are closed before the caller checks and renames the file.
Status copyInto(const QString& sourceHost, const QString& partHost, const QString& failed)
{
    auto source = openAs(sourceHost, OpenMode::ReadOnly, failed);
    if (!source)
        return source.error();
    // A read that fails here is a file that is no database at all; better said before copying.
    if (auto read = exec(*source.value(), "SELECT count(*) FROM sqlite_schema", failed); !read)
        return read;

    auto target = openAs(partHost, OpenMode::KeepJournal, failed);
    if (!target)
        return target.error();
    if (auto copied = source.value()->copyTo(*target.value()); !copied)
        return restated(copied.error(), failed);
    // The copy keeps the source's write-ahead mode; as a file on its own it wants no log beside it.
    return exec(*target.value(), "PRAGMA journal_mode=DELETE", failed);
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
    // What an interrupted run left goes first: NewOnly below fails on an existing file, and SQLite
    // could replay an old journal into the new copy.
    removeWithCompanions(partHost);
    {
        // The file gets its owner-only permissions before any data is in it. The block closes this
        // descriptor before SQLite opens the file, because closing one drops the locks the process
        // holds on that file.
        QFile part(partHost);
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return Error{failed, QStringLiteral("create %1: %2").arg(partHost, part.errorString())};
    }
    Status status = copyInto(sourceHost, partHost, failed);
    if (status.ok()) {
        // checkIntegrity is given the source's path and would call the source damaged, though it
        // read the copy. So its message is replaced and its detail kept.
        if (auto checked = checkIntegrity(partHost, sourceProgramPath); !checked)
            status = Error{failed, checked.error().detail};
    }
    // QFile::rename does not overwrite: a target that appeared during the copy makes it fail.
    if (status.ok() && !QFile::rename(partHost, targetHost))
        status = Error{failed, QStringLiteral("rename %1 to %2").arg(partHost, targetHost)};
    // After a successful rename the temporary name is gone and this finds no main file to remove;
    // after a failure it clears the partial copy.
    removeWithCompanions(partHost);
    return status;
}

Status checkIntegrity(const QString& host, const QString& programPath)
{
    const QString damaged =
        QStringLiteral("Il file dei dati \"%1\" è danneggiato o non è un file dei dati.")
            .arg(programPath);
    auto c = openAs(host, OpenMode::ReadOnly, damaged);
    if (!c)
        return c.error();
    auto pragma = c.value()->prepare("PRAGMA integrity_check");
    if (!pragma)
        return Error{damaged, pragma.error().detail};
    auto stepped = pragma.value().step();
    if (!stepped || !stepped.value())
        return Error{damaged, stepped ? QStringLiteral("integrity_check: no answer")
                                      : stepped.error().detail};
    // A sound file answers with the single row "ok"; otherwise the rows list the problems, and the
    // first is enough to refuse the file.
    const QString answer = pragma.value().columnText(0);
    if (answer != QLatin1String("ok"))
        return Error{damaged, QStringLiteral("integrity_check: ") + answer};
    return {};
}

// The first table that cannot be counted ends the call with an error, so a caller does not get a
// shorter list whose positions no longer match the tables.
Result<QVector<std::int64_t>> countRows(const QString& host, const QStringList& tables)
{
    const QString unreadable = QStringLiteral("Impossibile leggere il file \"%1\".").arg(host);
    auto c = openAs(host, OpenMode::ReadOnly, unreadable);
    if (!c)
        return c.error();
    QVector<std::int64_t> counts;
    for (const QString& table : tables) {
        // SQL takes no bound parameter for a table name, so the name is quoted into the text.
        auto count = c.value()->prepare("SELECT count(*) FROM " + quoteIdentifier(table));
        if (!count)
            return Error{unreadable, count.error().detail};
        auto stepped = count.value().step();
        if (!stepped || !stepped.value())
            return Error{unreadable, QStringLiteral("count %1: %2")
                                         .arg(table, stepped ? QStringLiteral("no row")
                                                             : stepped.error().detail)};
        counts.push_back(count.value().columnInt64(0));
    }
    return counts;
}

Status checkpointAndClose(const QString& host, const QString& programPath)
{
    const QString failed =
        QStringLiteral("Impossibile chiudere il registro delle modifiche del file dei dati \"%1\".")
            .arg(programPath);
    // Not read-only, since the checkpoint and the change of journal mode both write to the file.
    auto c = openAs(host, OpenMode::KeepJournal, failed);
    if (!c)
        return c.error();
    if (auto done = exec(*c.value(), "PRAGMA wal_checkpoint(TRUNCATE)", failed); !done)
        return done;
    // The last connection of a file in write-ahead mode removes the log as it closes; a file in
    // rollback mode has none.
    return exec(*c.value(), "PRAGMA journal_mode=DELETE", failed);
}

} // namespace platform
