#include "platform/core/datafolderlock.h"

#include "platform/core/programpath.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <cstring>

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

// Why the lock file could not be made. A full disk (or a quota, or a file size limit) refuses the
// first byte of the lock file as it refuses every other write.
QString lockFailureCause(const QString& dataFolder, QLockFile::LockError error, int cause)
{
    if (!QFileInfo(hostPath(dataFolder)).isDir())
        return QStringLiteral("la cartella non esiste");
    if (error == QLockFile::UnknownError && (cause == ENOSPC || cause == EDQUOT || cause == EFBIG))
        return QStringLiteral("il disco è pieno: liberare spazio sul disco e riprovare");
    if (error == QLockFile::PermissionError)
        return QStringLiteral("la cartella non permette di scrivere: dare il permesso di "
                              "scrittura sulla cartella e riprovare");
    return QStringLiteral("la cartella non esiste o non si può scrivere");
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
    errno = 0;
    if (file->tryLock(0))
        return std::unique_ptr<DataFolderLock>(new DataFolderLock(std::move(file)));
    // QLockFile reports a failed write of the lock file as an unknown error; the write's errno
    // is still there to tell a full disk from a folder that takes no file.
    const int cause = errno;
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
    return Error{QStringLiteral("Impossibile bloccare la cartella dei dati %1: %2.")
                     .arg(dataFolder, lockFailureCause(dataFolder, file->error(), cause)),
                 QStringLiteral("lock %1: error %2, %3")
                     .arg(path)
                     .arg(int(file->error()))
                     .arg(QString::fromLocal8Bit(std::strerror(cause)))};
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
