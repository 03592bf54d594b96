#pragma once

#include "platform/core/result.h"

#include <QString>
#include <functional>

namespace platform
{

// Runs on a database just made, under the program path of its temporary name, before the file
// is given its own name; a failure discards the file.
using DatabaseFill = std::function<Status(const QString& temporaryProgramPath)>;

// Creates a new database file at a program path, readable by the user alone, and runs the SQL
// script in it, in one transaction. Refuses, changing nothing, when anything is at the path (a
// link to nothing included) or a journal, log or index file of an earlier file of that name is
// beside it. The file is built under a temporary name in the same folder and flushed to disk
// before it takes its name (see NewFile): whatever happens, even a kill, the path holds either
// nothing or the whole database, and a failure leaves nothing behind.
Status createDatabase(const QString& programPath, const QString& script);
// The same, with fill run on the new database before it takes its name, so the file appears
// already holding what fill wrote.
Status createDatabase(const QString& programPath, const QString& script, const DatabaseFill& fill);

// Whether the file at a program path holds nothing at all: zero bytes, or an SQLite database
// without a single table, index, view or trigger, and no journal or log beside it. It only reads.
// An Error in Italian, naming the file, says why it is not blank (or cannot be read).
Status checkBlankDatabase(const QString& programPath);

// Replaces a blank file (see checkBlankDatabase) by a new database made as createDatabase makes
// it; the swap is one rename, so the path holds the blank file or the new one, never a part.
// Anything else at the path is refused and left as it was.
Status recreateBlankDatabase(const QString& programPath, const QString& script,
                             const DatabaseFill& fill = {});

// Whether a program path names an existing file.
bool fileExists(const QString& programPath);

} // namespace platform
