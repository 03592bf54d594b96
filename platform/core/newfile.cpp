/*
 * Builds a file under a hidden temporary name beside its target and moves it there in one step. An
 * open descriptor carries both the bytes and an flock, so the lock lasts as long as the object can
 * still write. Creation first clears leftovers of the same target; then come the writes, a flush
 * and one placing, which ends the object's use. Failures become an Error with an Italian message
 * and a technical detail, and whatever was not placed is unlinked on destruction.
 */
#include "platform/core/newfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr int kRandomLength = 6; // the XXXXXX of mkstemp

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A disk without room refuses a file the same way whichever call meets it first: the name
// (no inode left), a write, or the flush. A quota and a file size limit are no room either.
bool noRoom(int code)
{
    return code == ENOSPC || code == EDQUOT || code == EFBIG;
}

// A code of 0 means the cause is no errno value, which gives the general message; a code that
// noRoom() accepts gives the advice to free space instead.
Error writeFailed(const QString& target, const QString& detail, int code = 0)
{
    if (noRoom(code))
        return Error{QStringLiteral("Impossibile scrivere il file \"%1\": il disco è pieno: "
                                    "liberare spazio sul disco e riprovare.")
                         .arg(target),
                     detail};
    return Error{QStringLiteral("Impossibile scrivere il file \"%1\".").arg(target), detail};
}

QString temporaryPrefix(const QString& target)
{
    // For a target "a.db" this gives ".a.db.in-creazione-", 19 characters. create() and
    // removeAbandoned() must both build names from it, or leftovers would not be found.
    return QLatin1Char('.') + QFileInfo(target).fileName() + QStringLiteral(".in-creazione-");
}

void unlinkQuietly(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

void removeWithCompanions(const QString& path)
{
    unlinkQuietly(path);
    for (const char* suffix : kCompanionSuffixes)
        unlinkQuietly(path + QLatin1String(suffix));
}

// Whether a temporary is still being built: its writer holds an flock on it until it is placed
// or discarded, and the kernel drops the lock when the writer dies.
bool heldByItsWriter(const QString& path)
{
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, which counts as not held, so the link
    // itself gets unlinked. Other failures, such as a refused permission, count as held and the
    // file stays.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno != ENOENT && errno != ELOOP;
    // An flock belongs to the open file, not the process, so a NewFile still alive in this same
    // process also shows as held. If the lock is obtained here, the close drops it again.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

NewFile::NewFile(QString target, QString temporary, int fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd)
{
}

Result<std::unique_ptr<NewFile>> NewFile::create(const QString& target)
{
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return writeFailed(target, QStringLiteral("no folder ") + info.absolutePath());
    removeAbandoned(target);

    QByteArray name = QFile::encodeName(info.absoluteDir().filePath(temporaryPrefix(target)) +
                                        QStringLiteral("XXXXXX"));
    // mkostemp writes the chosen characters over the X's in name, so name holds the real path from
    // here on.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        // errno is copied before the message is built, since the calls that build it may change
        // it.
        const int code = errno;
        return writeFailed(
            target,
            QStringLiteral("mkstemp %1: %2").arg(QFile::decodeName(name), systemError(code)), code);
    }
    // From here the object owns the descriptor and the name, so an early return closes the one and
    // unlinks the other.
    std::unique_ptr<NewFile> file(new NewFile(target, QFile::decodeName(name), fd));
    // The umask may have taken bits from mkstemp's mode, never added any: fchmod sets 0600 in any
    // case. The lock marks the temporary as being built (see removeAbandoned).
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::flock(fd, LOCK_EX) != 0)
        return writeFailed(
            target, QStringLiteral("preparing %1: %2").arg(file->temporary_, systemError(errno)));
    return file;
}

NewFile::~NewFile()
{
    discard();
}

QString NewFile::temporaryName() const
{
    return QFileInfo(temporary_).fileName();
}

void NewFile::discard()
{
    // The name is unlinked while the lock is still held; closing the descriptor then releases the
    // lock. A second call finds fd_ at -1 and closes nothing.
    if (!placed_)
        removeWithCompanions(temporary_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Status NewFile::write(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t size = size_t(bytes.size());
    // One call may take only part of the bytes: if 4096 of 10000 are taken, the next round starts
    // at the remaining 5904. An interrupted call is repeated, and empty input succeeds without a
    // call.
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            const int code = errno;
            if (code == EINTR)
                continue;
            return writeFailed(
                target_, QStringLiteral("write %1: %2").arg(temporary_, systemError(code)), code);
        }
        data += n;
        size -= size_t(n);
    }
    return {};
}

Status NewFile::flush()
{
    // fsync covers what every descriptor of the file wrote, SQLite's included.
    if (::fsync(fd_) != 0) {
        const int code = errno;
        return writeFailed(target_,
                           QStringLiteral("fsync %1: %2").arg(temporary_, systemError(code)), code);
    }
    return {};
}

void NewFile::syncFolder() const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(target_).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file already has its final name by now, so a failure here is not reported.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

Result<bool> NewFile::placeWithoutReplacing()
{
    // A descriptor of -1 means the temporary was discarded, as after a failed rename, so another
    // attempt needs a new NewFile.
    if (placed_ || fd_ < 0)
        return writeFailed(target_, QStringLiteral("%1 already placed").arg(temporary_));
    // The contents must reach the disk before the name does, or a crash could leave the target's
    // name on an incomplete file.
    if (const auto flushed = flush(); !flushed)
        return flushed.error();
    const QByteArray from = QFile::encodeName(temporary_);
    const QByteArray to = QFile::encodeName(target_);
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    int code = rc == 0 ? 0 : errno;
    if (rc != 0 && (code == EINVAL || code == ENOSYS || code == ENOTSUP)) {
        // A file system without the no-replace rename: a hard link is made only where nothing
        // is, and the temporary's name then goes.
        rc = ::link(from.constData(), to.constData());
        code = rc == 0 ? 0 : errno;
        if (rc == 0)
            ::unlink(from.constData());
    }
    if (rc != 0) {
        // code was saved above, so the system calls made by discard() cannot disturb the test for
        // EEXIST.
        discard();
        if (code == EEXIST)
            return false;
        return writeFailed(
            target_,
            QStringLiteral("placing %1 at %2: %3").arg(temporary_, target_, systemError(code)));
    }
    // Set before discard(), which then skips the unlinking and only closes the descriptor.
    placed_ = true;
    syncFolder();
    discard();
    return true;
}

Status NewFile::placeReplacing()
{
    if (placed_ || fd_ < 0)
        return writeFailed(target_, QStringLiteral("%1 already placed").arg(temporary_));
    if (const auto flushed = flush(); !flushed)
        return flushed.error();
    // Plain rename swaps the name atomically and works because both names are in the same folder.
    if (::rename(QFile::encodeName(temporary_).constData(),
                 QFile::encodeName(target_).constData()) != 0) {
        const int code = errno;
        discard();
        return writeFailed(
            target_,
            QStringLiteral("rename %1 to %2: %3").arg(temporary_, target_, systemError(code)));
    }
    placed_ = true;
    syncFolder();
    discard();
    return {};
}

int NewFile::removeAbandoned(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString prefix = temporaryPrefix(target);
    const QStringList entries =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString& entry : entries) {
        // The wildcard ignores case and may match more than the literal prefix, so the prefix is
        // compared again. Names too short to hold the six random characters are passed over.
        if (entry.size() < prefix.size() + kRandomLength || !entry.startsWith(prefix))
            continue;
        // With the 19-character prefix of "a.db", the first 25 characters of
        // ".a.db.in-creazione-Ab12Cd-wal" name the temporary that this companion belongs to.
        const QString base = folder.filePath(entry.left(prefix.size() + kRandomLength));
        const QString path = folder.filePath(entry);
        if (path == base) {
            if (heldByItsWriter(base))
                continue;
            removeWithCompanions(base);
            // Only temporaries are counted, not their companions.
            ++removed;
        } else if (!QFileInfo(base).exists() && !QFileInfo(base).isSymLink()) {
            // A companion whose temporary went already.
            unlinkQuietly(path);
        }
    }
    return removed;
}

Result<bool> writeNewFile(const QString& target, const QByteArray& bytes)
{
    auto file = NewFile::create(target);
    if (!file)
        return file.error();
    // On this return the unique_ptr destroys the NewFile, which removes the partly written
    // temporary.
    if (const auto written = file.value()->write(bytes); !written)
        return written.error();
    return file.value()->placeWithoutReplacing();
}

Status writeFileReplacing(const QString& target, const QByteArray& bytes)
{
    auto file = NewFile::create(target);
    if (!file)
        return file.error();
    if (const auto written = file.value()->write(bytes); !written)
        return written;
    // The target is first touched here, so an error in the steps above leaves the old file alone.
    return file.value()->placeReplacing();
}

} // namespace platform
