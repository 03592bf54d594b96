#pragma once

#include "platform/core/result.h"

#include <QString>
#include <memory>

class QLockFile;

namespace platform
{

// The lock that lets one program at a time work on a data folder. It is a QLockFile beside the
// account files; a lock left by a program that crashed or was killed is taken over (its process
// no longer runs), so it never blocks the next start.
class DataFolderLock
{
public:
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The lock's host file for a data folder given in program form ("C:\Quilvarasto").
    static QString lockFile(const QString& dataFolder);

    // Takes the lock, held until the object goes. Fails with an Italian message when another
    // program holds it, or when the lock file cannot be written.
    static Result<std::unique_ptr<DataFolderLock>> acquire(const QString& dataFolder);

    // Whether a running program holds the lock now. Changes nothing a running program relies on.
    static bool isHeld(const QString& dataFolder);

private:
    explicit DataFolderLock(std::unique_ptr<QLockFile> file);
    std::unique_ptr<QLockFile> file_;
};

} // namespace platform
