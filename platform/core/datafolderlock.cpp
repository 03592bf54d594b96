#include "platform/core/datafolderlock.h"

#include "platform/core/programpath.h"

#include <QDir>
#include <QLockFile>

namespace platform
{

namespace
{

const QString kLockName = QStringLiteral(".gestione-cc.lock");

std::unique_ptr<QLockFile> makeLockFile(const QString& dataFolder)
{
    auto file = std::make_unique<QLockFile>(DataFolderLock::lockFile(dataFolder));
    // A lock whose process is gone is removed by tryLock; the stale time only matters for a lock
    // of a process that still runs, which is never taken over.
    file->setStaleLockTime(0);
    return file;
}

} // namespace

DataFolderLock::DataFolderLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}

DataFolderLock::~DataFolderLock() = default;

QString DataFolderLock::lockFile(const QString& dataFolder)
{
    return QDir(hostPath(dataFolder)).filePath(kLockName);
}

Result<std::unique_ptr<DataFolderLock>> DataFolderLock::acquire(const QString& dataFolder)
{
    auto file = makeLockFile(dataFolder);
    if (file->tryLock(0))
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(std::move(file)));
    const QString path = lockFile(dataFolder);
    if (file->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        file->getLockInfo(&pid, &host, &application);
        return Error{QStringLiteral("Gestione Conto Corrente è già aperto su questa cartella dei "
                                    "dati (%1). Usare la finestra già aperta.")
                         .arg(dataFolder),
                     QStringLiteral("lock %1 held by pid %2 on %3").arg(path).arg(pid).arg(host)};
    }
    return Error{QStringLiteral("Impossibile bloccare la cartella dei dati %1: la cartella non "
                                "esiste o non si può scrivere.")
                     .arg(dataFolder),
                 QStringLiteral("lock %1: error %2").arg(path).arg(int(file->error()))};
}

bool DataFolderLock::isHeld(const QString& dataFolder)
{
    auto file = makeLockFile(dataFolder);
    if (file->tryLock(0)) {
        file->unlock();
        return false;
    }
    return file->error() == QLockFile::LockFailedError;
}

} // namespace platform
