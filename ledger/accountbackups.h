#pragma once

#include "platform/core/result.h"
#include "platform/data/databasecheck.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace ledger
{

// The rotating copies of the account files, kept in the folder "backup" inside the data folder.
// A copy is named after its account file and the local time it was taken:
// "04827-20240105-143012.mdb" for C:\Quilvarasto\04827.mdb.
struct BackupCopy {
    QString fileName;
    QString hostPath;
    QString account; // the account file's name without ".mdb": "04827"
    QDateTime taken;
    qint64 size = 0;
};

// The host folder of the copies of the account files of a data folder in program form.
QString backupFolder(const QString& dataFolder);

// The name a copy of an account gets when taken at a time.
QString backupFileName(const QString& account, const QDateTime& taken);

// The copies in the backup folder, newest first; only those of one account when account is not
// empty. Files of other names are not copies and are left out.
QVector<BackupCopy> listBackups(const QString& dataFolder, const QString& account = QString());

// The rotation rule: of one account's copies, the ten newest stay, and so does the newest copy
// of each of the twelve months up to the month of now; every other copy is to be removed.
// Returns the copies to remove.
QVector<BackupCopy> copiesToRemove(QVector<BackupCopy> copies, const QDateTime& now);

struct BackupOutcome {
    enum class Kind { Made, Unchanged, NoFile };
    Kind kind = Kind::Made;
    QString copy; // the host path of the new copy, or of the newest one equal to it
    int removed = 0;
};

// Takes a copy of an account file (program path) at time now, unless the newest copy has the
// same content, then applies the rotation rule to that account's copies. A missing account file
// is not a failure (NoFile): there is nothing to keep.
platform::Result<BackupOutcome> backupAccount(const QString& accountFile, const QDateTime& now);

// The two steps of backupAccount, for a caller that decides after the copy whether it stays (an
// import that may still fail): copyAccount takes the copy, or finds it equal to the newest one
// (removed set to 0), and keepCopy, given what copyAccount gave, applies the rotation rule when
// there was a file to copy (removed: how many copies it removed). A copy of kind Made that is not
// to stay is the caller's to remove.
platform::Result<BackupOutcome> copyAccount(const QString& accountFile, const QDateTime& now);
platform::Result<BackupOutcome> keepCopy(platform::Result<BackupOutcome> copied,
                                         const QString& accountFile, const QDateTime& now);

// The account a copy's file name is of: "04827" for "04827-20240105-143012.mdb"; for a file named
// otherwise, its name without the suffix ("04827" for "04827.mdb").
QString accountOfCopy(const QString& fileName);

// Puts a copy back in place of its account file. Copies the chosen copy beside the account file
// and checks it as the window checks an account file (tables: the tables and leading fields it
// must hold, see checkDatabaseFile), then copies the current file (as backupAccount does) and
// renames the checked copy over the file, so a failure at any point leaves the account file as it
// was. Refuses while a program holds the data folder. Which account the copy is of is the
// caller's to decide (accountOfCopy).
platform::Result<BackupOutcome> restoreAccount(const QString& accountFile,
                                               const QString& copyHostPath, const QDateTime& now,
                                               const QList<platform::RequiredTable>& tables);

} // namespace ledger
