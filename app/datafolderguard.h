#pragma once

#include "platform/core/result.h"

#include <memory>

class QObject;

namespace platform
{
class DataFolderLock;
}

namespace app
{

// One program at a time on the data folder: the lock is taken before the login and held for as
// long as the main window lives.
//
// Refused, with the lock's Italian message, only when another running program holds it; nothing
// is created or changed then. A folder that is missing or cannot be written gives a null lock:
// the start-up check and the opening of the accounts name that cause, and in such a folder no
// ledger can be written anyway.
platform::Result<std::unique_ptr<platform::DataFolderLock>> lockDataFolder();

// Keeps the lock (null is allowed) until owner is destroyed.
void holdLockWith(QObject* owner, std::unique_ptr<platform::DataFolderLock> lock);

} // namespace app
