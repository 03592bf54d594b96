/*
 * Takes the lock on the data folder and ties its release to the destruction of a QObject. The lock
 * from lockDataFolder is meant to go on to holdLockWith, which moves it into a child of the owner.
 */
#include "app/datafolderguard.h"

#include "ledger/accounttable.h"
#include "platform/core/datafolderlock.h"

#include <QObject>

namespace app
{

namespace
{

// The lock as a child of the object whose life it lasts.
class HeldLock : public QObject
{
public:
    HeldLock(QObject* owner, std::unique_ptr<platform::DataFolderLock> lock)
        : QObject(owner), lock_(std::move(lock))
    {
    }

private:
    std::unique_ptr<platform::DataFolderLock> lock_;
};

QString dataFolder()
{
    return QString::fromLatin1(ledger::kDataFolder);
}

} // namespace

platform::Result<std::unique_ptr<platform::DataFolderLock>> lockDataFolder()
{
    const QString folder = dataFolder();
    auto lock = platform::DataFolderLock::acquire(folder);
    if (lock)
        return std::move(lock.value());
    // Asked only after a failure, to tell a lock that is held from any other cause.
    if (platform::DataFolderLock::isHeld(folder))
        return lock.error();
    return std::unique_ptr<platform::DataFolderLock>();
}

void holdLockWith(QObject* owner, std::unique_ptr<platform::DataFolderLock> lock)
{
    // Qt deletes this child in the owner's base-class destructor, after the destructors of derived
    // classes have run, so the lock outlasts their clean-up.
    if (owner && lock)
        new HeldLock(owner, std::move(lock));
}

} // namespace app
