/*
 * Makes writes fail as if the disk were full, by two routes at once. At start-up a file layer is
 * registered as SQLite's default; it forwards calls to the previous default but refuses writes
 * while a shared flag is set. DiskWithoutRoom sets that flag and lowers the process's file size
 * limit for other writes, and makeRoom undoes both. FileHeldOpen keeps a connection open in WAL
 * mode meanwhile.
 */
#include "diskwithoutroom.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport
{

namespace
{

// Atomic because connections on other threads read it while a test changes it.
std::atomic<bool> sqliteDiskFull{false};

// The file layer: the system's own, with each write refused while the disk is full. The file of
// the layer below sits right after the layer's own record.
struct LayerFile {
    // Must stay first: SQLite passes a pointer to this base, and the layer casts it back to
    // LayerFile.
    sqlite3_file base;
    sqlite3_file* below;
};

sqlite3_vfs* lower = nullptr;

sqlite3_file* below(sqlite3_file* f)
{
    return reinterpret_cast<LayerFile*>(f)->below;
}

int layerClose(sqlite3_file* f)
{
    return below(f)->pMethods->xClose(below(f));
}
int layerRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return below(f)->pMethods->xRead(below(f), data, amount, offset);
}
// The flag is read at each write, not at open, so it also reaches files that are already open.
// Truncation and syncing still pass through.
int layerWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (sqliteDiskFull)
        return SQLITE_FULL;
    return below(f)->pMethods->xWrite(below(f), data, amount, offset);
}
int layerTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return below(f)->pMethods->xTruncate(below(f), size);
}
int layerSync(sqlite3_file* f, int flags)
{
    return below(f)->pMethods->xSync(below(f), flags);
}
int layerFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return below(f)->pMethods->xFileSize(below(f), size);
}
int layerLock(sqlite3_file* f, int level)
{
    return below(f)->pMethods->xLock(below(f), level);
}
int layerUnlock(sqlite3_file* f, int level)
{
    return below(f)->pMethods->xUnlock(below(f), level);
}
int layerCheckReservedLock(sqlite3_file* f, int* out)
{
    return below(f)->pMethods->xCheckReservedLock(below(f), out);
}
int layerFileControl(sqlite3_file* f, int op, void* arg)
{
    return below(f)->pMethods->xFileControl(below(f), op, arg);
}
int layerSectorSize(sqlite3_file* f)
{
    return below(f)->pMethods->xSectorSize(below(f));
}
int layerDeviceCharacteristics(sqlite3_file* f)
{
    return below(f)->pMethods->xDeviceCharacteristics(below(f));
}
int layerShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return below(f)->pMethods->xShmMap(below(f), region, size, extend, out);
}
int layerShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return below(f)->pMethods->xShmLock(below(f), offset, n, flags);
}
void layerShmBarrier(sqlite3_file* f)
{
    below(f)->pMethods->xShmBarrier(below(f));
}
int layerShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return below(f)->pMethods->xShmUnmap(below(f), deleteFlag);
}
int layerFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return below(f)->pMethods->xFetch(below(f), offset, amount, out);
}
int layerUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return below(f)->pMethods->xUnfetch(below(f), offset, page);
}

// The entries are matched by position. Version 3 of the table is the one that includes xFetch and
// xUnfetch after the shared memory methods.
const sqlite3_io_methods kLayerMethods = {
    3,
    layerClose,
    layerRead,
    layerWrite,
    layerTruncate,
    layerSync,
    layerFileSize,
    layerLock,
    layerUnlock,
    layerCheckReservedLock,
    layerFileControl,
    layerSectorSize,
    layerDeviceCharacteristics,
    layerShmMap,
    layerShmLock,
    layerShmBarrier,
    layerShmUnmap,
    layerFetch,
    layerUnfetch,
};

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* layer = reinterpret_cast<LayerFile*>(file);
    // This space exists because szOsFile, set in registerLayer, covers both records.
    layer->below = reinterpret_cast<sqlite3_file*>(layer + 1);
    // Cleared first, so a failed open that sets no methods is seen as nothing to close.
    layer->below->pMethods = nullptr;
    const int rc = lower->xOpen(lower, name, layer->below, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    layer->base.pMethods = layer->below->pMethods ? &kLayerMethods : nullptr;
    return rc;
}

// Put in place once, before any connection of the test opens, as the default for every one.
bool registerLayer()
{
    // Static because SQLite keeps the pointer after registration instead of copying the record.
    static sqlite3_vfs layer;
    lower = sqlite3_vfs_find(nullptr);
    if (!lower)
        return false;
    // Copying the record keeps the lower layer's other functions, such as deleting files and
    // resolving paths; only opening is replaced.
    layer = *lower;
    layer.zName = "testsupport-disk";
    layer.szOsFile = int(sizeof(LayerFile)) + lower->szOsFile;
    layer.xOpen = layerOpen;
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
}

// Initialising this constant is what runs the registration.
const bool layerInPlace = registerLayer();

} // namespace

DiskWithoutRoom::DiskWithoutRoom(rlim_t room)
{
    EXPECT_TRUE(layerInPlace);
    struct sigaction ignore {
    };
    // By default this signal ends the process; ignored, it lets the write return an error.
    ignore.sa_handler = SIG_IGN;
    EXPECT_EQ(::sigaction(SIGXFSZ, &ignore, &savedSignal_), 0);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    // Just the soft limit is lowered. Lowering the hard one too would keep an ordinary user from
    // raising it again.
    rlimit none = saved_;
    none.rlim_cur = room;
    full_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    EXPECT_TRUE(full_);
    // SQLite's writes are refused whatever the room: with 4096, other files may grow to 4096
    // bytes, but SQLite cannot write even one.
    sqliteDiskFull = true;
}

DiskWithoutRoom::~DiskWithoutRoom()
{
    // The limit is lifted before the signal's old action returns, so no write can meet the limit
    // with the default action in place. After an earlier makeRoom, full_ is false and the limit is
    // left alone.
    makeRoom();
    ::sigaction(SIGXFSZ, &savedSignal_, nullptr);
}

void DiskWithoutRoom::makeRoom()
{
    sqliteDiskFull = false;
    // The soft limit goes back up to the hard limit it came from, which any process may do.
    if (full_) {
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &saved_), 0);
    }
    full_ = false;
}

FileHeldOpen::FileHeldOpen(const QString& hostFile)
{
    // Without the create flag, a missing file is a failure here rather than a new empty database.
    EXPECT_EQ(sqlite3_open_v2(hostFile.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // The SELECT makes the connection really read the file, which a change of mode alone need not
    // do when the file is already in WAL mode.
    EXPECT_EQ(sqlite3_exec(db_, "PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_schema",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

FileHeldOpen::~FileHeldOpen()
{
    sqlite3_close(db_);
}

} // namespace testsupport
