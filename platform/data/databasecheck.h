#pragma once

#include "platform/core/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform
{

// A table a database file must hold, with the names of its first columns in order (names are
// matched without regard to case, as SQLite matches them).
struct RequiredTable {
    QString name;
    QStringList leadingColumns;
};

// Why a database file cannot be used, most basic cause first.
enum class FileProblem {
    None,
    Missing,        // nothing at the path
    NotReadable,    // no permission to read it
    Empty,          // zero bytes
    NotDatabase,    // not an SQLite database (another kind of file, or a folder)
    Damaged,        // an SQLite header, but the file cannot be read through
    Locked,         // held by another program past the busy wait
    NoTables,       // a database without any of the required tables
    MissingTable,   // some required tables, not all
    MissingColumns, // a required table without its leading columns
};

struct DatabaseCheck {
    FileProblem problem = FileProblem::None;
    // Names the file and the cause, in Italian; empty when problem is None.
    Error error;
    bool ok() const { return problem == FileProblem::None; }
};

// Checks that the file at a program path is a database holding the required tables. It only
// reads: no byte of the file changes, nothing is created beside it, and a missing file stays
// missing.
DatabaseCheck checkDatabaseFile(const QString& programPath, const QList<RequiredTable>& tables);

// Whether a program that opens the file at a program path can write into it: the file is not
// read-only, and its folder takes the files a connection makes beside it (the -wal log and the
// -shm index). Only looks at the permissions; the Error's message names the file and what to do.
Status checkWritable(const QString& programPath);

} // namespace platform
