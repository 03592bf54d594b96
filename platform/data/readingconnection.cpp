/*
 * Opens database files read-only and clears away the side files such a reader can leave.
 * openForReading looks beside the file before connecting and reports through tidy whether cleaning
 * is due; ReadingConnection holds that flag and the path until close. Raw reads borrow the file
 * handle inside the live connection, so they work only while it is open.
 */
#include "readingconnection_p.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace platform
{

namespace
{

constexpr const char* kBeside[] = {"-wal", "-shm", "-journal"};

bool anythingBeside(const QString& host)
{
    // exists() follows links, so a dangling link is caught only by isSymLink().
    return std::any_of(std::begin(kBeside), std::end(kBeside), [&](const char* suffix) {
        const QFileInfo info(host + QLatin1String(suffix));
        return info.exists() || info.isSymLink();
    });
}

} // namespace

int openForReading(const QString& host, int extraFlags, sqlite3** db, bool* tidy)
{
    const bool alone = !anythingBeside(host);
    // Encoding keeps a ? or # in the path from ending it early: a?b.db becomes a%3Fb.db.
    QByteArray uri = QUrl::fromLocalFile(host).toEncoded() + QByteArrayLiteral("?mode=ro");
    const bool immutable = alone && !QFileInfo(host).isWritable();
    if (immutable)
        uri += QByteArrayLiteral("&immutable=1");
    *tidy = alone && !immutable;
    const int rc = sqlite3_open_v2(uri.constData(), db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | extraFlags, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_extended_result_codes(*db, 1);
    return rc;
}

void tidyAfterReading(const QString& host)
{
    if (!QFileInfo::exists(host + QLatin1String("-wal")) &&
        !QFileInfo::exists(host + QLatin1String("-shm")))
        return;
    sqlite3* db = nullptr;
    // Without waiting: a connection held elsewhere keeps the files, whatever the wait.
    if (sqlite3_open_v2(host.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    // A failed open can still hand back a handle, so this close runs either way.
    sqlite3_close(db);
}

ReadingConnection::~ReadingConnection()
{
    close();
}

int ReadingConnection::open(const QString& host)
{
    close();
    host_ = host;
    return openForReading(host, SQLITE_OPEN_NOMUTEX, &db_, &tidyOnClose_);
}

void ReadingConnection::close()
{
    if (!db_ && host_.isEmpty())
        return;
    // Must come before tidyAfterReading: while this reader is connected, SQLite keeps the side
    // files.
    sqlite3_close(db_);
    db_ = nullptr;
    if (tidyOnClose_)
        tidyAfterReading(host_);
    tidyOnClose_ = false;
    host_.clear();
}

namespace
{

sqlite3_file* fileOf(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return nullptr;
    return file && file->pMethods ? file : nullptr;
}

} // namespace

int ReadingConnection::fileSize(qint64* size) const
{
    sqlite3_file* file = fileOf(db_);
    if (!file)
        return SQLITE_CANTOPEN;
    sqlite3_int64 bytes = 0;
    const int rc = file->pMethods->xFileSize(file, &bytes);
    *size = bytes;
    return rc;
}

int ReadingConnection::readBytes(qint64 offset, qint64 length, QByteArray* bytes) const
{
    qint64 size = 0;
    if (const int rc = fileSize(&size); rc != SQLITE_OK)
        return rc;
    // With size 100 and length 16, offset 90 gives 10 bytes and offset 120 gives none, so xRead is
    // never asked to pass the end.
    const qint64 wanted = std::clamp<qint64>(size - offset, 0, length);
    bytes->resize(wanted);
    if (wanted == 0)
        return SQLITE_OK;
    sqlite3_file* file = fileOf(db_);
    return file->pMethods->xRead(file, bytes->data(), int(wanted), offset);
}

} // namespace platform
