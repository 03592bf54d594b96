#include "ledger/importbackup.h"

#include <QFile>
#include <system_error>

namespace ledger
{

ImportBackup::ImportBackup(const QString& accountFile, const QDateTime& now)
    : accountFile_(accountFile), now_(now)
{
    const auto copy = [accountFile, now] { return copyAccount(accountFile, now); };
    try {
        copy_ = std::async(std::launch::async, copy);
    } catch (const std::system_error&) {
        // No thread to be had: the copy is taken when keep() asks for it, as it was before.
        copy_ = std::async(std::launch::deferred, copy);
    }
}

ImportBackup::~ImportBackup()
{
    if (!copy_.valid())
        return;
    // Not kept: the copy goes, once it is finished (a deferred one is never taken).
    if (copy_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
        return;
    const auto copied = copy_.get();
    if (copied && copied.value().kind == BackupOutcome::Kind::Made)
        QFile::remove(copied.value().copy);
}

platform::Result<BackupOutcome> ImportBackup::keep()
{
    return keepCopy(copy_.get(), accountFile_, now_);
}

} // namespace ledger
