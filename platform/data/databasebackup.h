#pragma once

#include "platform/core/result.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform
{

// Copies a database file with SQLite's online backup, so the copy is consistent even while
// another connection (the program's window) has the file open and writes to it. The copy is
// made under a temporary name beside the target, switched to a plain rollback journal so it is
// one self-contained file, checked with PRAGMA integrity_check and only then renamed to the
// target, readable by the user alone. A failure leaves no target and no temporary file behind.
// Works on its own connections, so it may run on any thread.
Status backupDatabase(const QString& sourceHost, const QString& targetHost,
                      const QString& sourceProgramPath);

// PRAGMA integrity_check on a file opened read-only: an Error naming the file with SQLite's
// first complaint as detail when the answer is not "ok".
Status checkIntegrity(const QString& host, const QString& programPath);

// The number of rows of each table, in the order given, read from a file opened read-only.
Result<QVector<std::int64_t>> countRows(const QString& host, const QStringList& tables);

// Checkpoints a file's write-ahead log into the file itself and removes the log, so that
// replacing the file cannot leave a log of the old file beside the new one. The file must not be
// open in a running program.
Status checkpointAndClose(const QString& host, const QString& programPath);

} // namespace platform
