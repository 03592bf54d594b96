#pragma once

#include <QString>
#include <csignal>
#include <sys/resource.h>

struct sqlite3;

namespace testsupport
{

// A disk with no room left, while the object lives, for every thread of this process:
// - SQLite's writes fail as on a full disk, with SQLITE_FULL (what SQLite makes of ENOSPC): every
//   connection of this process goes through a file layer of the test that refuses each write,
//   so a connection opened before the disk filled up meets it too;
// - other writes into regular files fail in the kernel (a file size limit of zero, RLIMIT_FSIZE,
//   with its signal ignored, so a write fails with EFBIG where a full disk gives ENOSPC). Files
//   may still be made empty, renamed and removed, as on a full disk.
// Works as any user, in any container: no file system is mounted. With room, a file may grow
// to that many bytes before its writes fail, as on a disk that fills up while a file is written.
class DiskWithoutRoom
{
public:
    explicit DiskWithoutRoom(rlim_t room = 0);
    ~DiskWithoutRoom();
    DiskWithoutRoom(const DiskWithoutRoom&) = delete;
    DiskWithoutRoom& operator=(const DiskWithoutRoom&) = delete;

    // Frees the room again before the object goes, as a user who deleted a few files.
    void makeRoom();

private:
    rlimit saved_{};
    struct sigaction savedSignal_ {
    };
    bool full_ = false;
};

// A connection that holds an account file open, as the window does while a disk fills up: the
// file's log and its index are in place, so another connection of the program reads the file
// without making them anew. (Made anew, the index is first sized by a truncation that a file
// size limit refuses and a full disk does not.)
class FileHeldOpen
{
public:
    explicit FileHeldOpen(const QString& hostFile);
    ~FileHeldOpen();
    FileHeldOpen(const FileHeldOpen&) = delete;
    FileHeldOpen& operator=(const FileHeldOpen&) = delete;

private:
    sqlite3* db_ = nullptr;
};

} // namespace testsupport
