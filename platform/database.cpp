#include "platform/database.h"

#include "platform/programpath.h"
#include "platform/sqliteconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform
{

namespace
{

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Whether anything is at the host path, a link to nothing included.
bool occupied(const QString& host)
{
    const QFileInfo info(host);
    return info.exists() || info.isSymLink();
}

void removeDatabaseFiles(const QString& host)
{
    QFile::remove(host);
    for (const char* suffix : kCompanionSuffixes)
        QFile::remove(host + QLatin1String(suffix));
}

} // namespace

Status createDatabase(const QString& programPath, const QString& script)
{
    const QString host = hostPath(programPath);
    const QFileInfo info(host);
    const Error exists{QStringLiteral("Il file dei dati \"%1\" esiste già.").arg(programPath),
                       QStringLiteral("exists: ") + host};
    if (occupied(host))
        return exists;
    if (!info.absoluteDir().exists())
        return Error{
            QStringLiteral("La cartella del file dei dati \"%1\" non esiste.").arg(programPath),
            QStringLiteral("no folder: ") + info.absolutePath()};
    // A journal or write-ahead log left by an earlier file of that name may hold its last rows;
    // SQLite would delete it, or replay it into the new file.
    for (const char* suffix : kCompanionSuffixes) {
        if (occupied(host + QLatin1String(suffix)))
            return Error{QStringLiteral("Accanto al file dei dati \"%1\" c'è ancora il file \"%2\" "
                                        "di un file dei dati precedente: il nuovo file non viene "
                                        "creato.")
                             .arg(programPath, info.fileName() + QLatin1String(suffix)),
                         QStringLiteral("exists: ") + host + QLatin1String(suffix)};
    }

    const QString failed =
        QStringLiteral("Impossibile creare il file dei dati \"%1\".").arg(programPath);
    // Made here and only here, exclusively: a file or link that appeared since the check above
    // is left alone, and only what this call made is removed on a failure.
    QFile created(host);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (occupied(host))
            return exists;
        return Error{failed, QStringLiteral("create %1: %2").arg(host, created.errorString())};
    }
    created.close();

    Status status;
    {
        auto opened =
            SqliteConnection::open(host, programPath, SqliteConnection::OpenMode::ExistingFile);
        if (!opened) {
            status = Error{failed, opened.error().detail};
        } else {
            SqliteConnection& connection = *opened.value();
            SqliteTransaction transaction(connection);
            if (auto begun = transaction.begin(); !begun)
                status = Error{failed, begun.error().detail};
            else if (auto ran = connection.execScript(script.toUtf8()); !ran)
                status = Error{failed, ran.error().detail};
            else if (auto committed = transaction.commit(); !committed)
                status = Error{failed, committed.error().detail};
        }
    }
    // The connection is closed here, so the half-made file can go.
    if (!status.ok())
        removeDatabaseFiles(host);
    return status;
}

bool fileExists(const QString& programPath)
{
    return QFileInfo(hostPath(programPath)).isFile();
}

} // namespace platform
