#pragma once

#include "platform/result.h"

#include <QString>

namespace platform
{

// Creates a new database file at a program path, readable by the user alone, and runs the SQL
// script in it, in one transaction. Refuses, changing nothing, when anything is at the path (a
// link to nothing included) or a journal, log or index file of an earlier file of that name is
// beside it; a failed script leaves no file behind.
Status createDatabase(const QString& programPath, const QString& script);

// Whether a program path names an existing file.
bool fileExists(const QString& programPath);

} // namespace platform
