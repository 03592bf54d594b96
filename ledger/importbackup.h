#pragma once

#include "ledger/accountbackups.h"
#include "platform/core/result.h"

#include <QDateTime>
#include <QString>
#include <future>

namespace ledger
{

// The backup copy an import takes before it commits, made on a thread of its own while the rows
// are read, compared and written. The import holds the file's write lock from its start to its
// commit, so nobody changes the file meanwhile and the copy, taken through a reader of its own,
// holds the account as it was before the import, whenever it is taken: the same copy as one taken
// just before the commit, complete and checked (backupDatabase). Start it once the import holds
// the lock; commit only after keep() succeeded. A copy not kept (the import failed) is removed
// again as this goes, and the older copies are left as they were.
class ImportBackup
{
public:
    ImportBackup(const QString& accountFile, const QDateTime& now);
    ~ImportBackup();
    ImportBackup(const ImportBackup&) = delete;
    ImportBackup& operator=(const ImportBackup&) = delete;

    // Waits for the copy; once it is there, applies the rotation rule (as backupAccount does)
    // and keeps it. The copy's failure, as backupAccount says it.
    platform::Result<BackupOutcome> keep();

private:
    QString accountFile_;
    QDateTime now_;
    std::future<platform::Result<BackupOutcome>> copy_;
};

} // namespace ledger
