#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform
{

// A file built under a temporary name in the folder of the name it is meant for, then put in
// place whole: a crash at any instant leaves at that name either nothing (or what was there) or
// the complete file, never a part of one. The temporary is the user's alone (0600 whatever the
// umask) and hidden (".<name>.in-creazione-XXXXXX").
//
// While it is being built, the temporary is held by an flock of this process. A temporary whose
// writer died (killed, crashed) is no longer held: the next NewFile for the same name removes it,
// with the SQLite companions ("-wal", "-shm", "-journal") a database left beside it.
class NewFile
{
public:
    // Starts a file meant for the host path target; the target's folder must exist. Nothing
    // is checked at the target yet: only placing decides.
    static Result<std::unique_ptr<NewFile>> create(const QString& target);

    // Removes the temporary (and its SQLite companions) unless it was placed.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const QString& target() const { return target_; }
    // The host path of the temporary, for writers that open the file by name (SQLite).
    const QString& temporaryPath() const { return temporary_; }
    // The file name of the temporary, without its folder.
    QString temporaryName() const;

    // Appends bytes to the temporary.
    Status write(const QByteArray& bytes);

    // Flushes the temporary to disk and gives it the target's name, then flushes the folder.
    // Never replaces: false, with the temporary removed and the target untouched, when anything
    // is at the target (a link to nothing included).
    Result<bool> placeWithoutReplacing();
    // The same, but atomically replacing what is at the target: a reader sees the old file or
    // the new one.
    Status placeReplacing();

    // The temporaries of target left by writers that no longer run, removed; returns how many.
    static int removeAbandoned(const QString& target);

private:
    NewFile(QString target, QString temporary, int fd);
    Status flush();
    void syncFolder() const;
    void discard();

    QString target_;
    QString temporary_;
    int fd_ = -1;
    bool placed_ = false;
};

// Writes bytes into a new file at the host path target through NewFile: false when anything is
// already at the target, which is left as it was.
Result<bool> writeNewFile(const QString& target, const QByteArray& bytes);

// Writes bytes through NewFile in place of whatever is at the host path target: a kill leaves the
// old file or the new one whole; an error leaves the old one.
Status writeFileReplacing(const QString& target, const QByteArray& bytes);

} // namespace platform
