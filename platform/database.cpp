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

void removeDatabaseFiles(const QString& host)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(host + QLatin1String(suffix));
}

} // namespace

Status createDatabase(const QString& programPath, const QString& script)
{
    const QString host = hostPath(programPath);
    const QFileInfo info(host);
    if (info.exists())
        return Error{QStringLiteral("Il file dei dati \"%1\" esiste già.").arg(programPath),
                     QStringLiteral("exists: ") + host};
    if (!info.absoluteDir().exists())
        return Error{
            QStringLiteral("La cartella del file dei dati \"%1\" non esiste.").arg(programPath),
            QStringLiteral("no folder: ") + info.absolutePath()};

    const QString failed =
        QStringLiteral("Impossibile creare il file dei dati \"%1\".").arg(programPath);
    Status status;
    {
        auto opened =
            SqliteConnection::open(host, programPath, SqliteConnection::OpenMode::CreateNew);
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
