#pragma once

#include "platform/core/result.h"

#include <QString>
#include <QStringList>

namespace bench
{

// What one run of another program cost, as the kernel accounts it for the child alone.
struct ChildRun {
    double seconds = 0;       // wall time from spawn to exit
    double peakMegabytes = 0; // the child's peak resident memory (VmHWM, read while it runs)
};

// Runs a program with arguments and waits for it; standard input is empty, standard output
// goes to outputFile (a host path, created or truncated) or is dropped when outputFile is
// empty, standard error stays the benchmark's. An exit status other than 0 is an Error.
platform::Result<ChildRun> runChild(const QString& program, const QStringList& arguments,
                                    const QString& outputFile = QString());

// The sqlite3 shell found on PATH, or an empty string when it is not installed.
QString sqliteShell();

} // namespace bench
