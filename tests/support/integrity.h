#pragma once

#include <QString>
#include <functional>

struct sqlite3;

namespace testsupport
{

// Opens a host file read-write, as the program's next start would, so that a write-ahead log left
// over is taken in first, and runs SQLite's integrity check: its lines ("ok" for a sound file), or
// SQLite's message when the file does not open or cannot be checked. readAfter, when given, reads
// the file through the same connection before it closes; it is not called for a file that did
// not open.
QString integrityCheck(const QString& hostFile,
                       const std::function<void(sqlite3*)>& readAfter = {});

} // namespace testsupport
