#pragma once

#include "platform/result.h"

#include <QString>

namespace platform
{

// Creates a new database file at a program path and runs the SQL script in it, in one
// transaction. Refuses, changing nothing, when the file already exists; a failed script leaves no
// file behind.
Status createDatabase(const QString& programPath, const QString& script);

// Whether a program path names an existing file.
bool fileExists(const QString& programPath);

} // namespace platform
