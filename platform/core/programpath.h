#pragma once

#include "platform/core/result.h"

#include <QChar>
#include <QString>

namespace platform
{

// Paths in the program keep their own form: a drive letter, backslashes, any case
// ("C:\Quilvarasto\04827.mdb"). Each drive letter stands for a host folder; drive C is
// drive_c in the user's application data folder unless set otherwise (tests set their own).

void setDriveRoot(QChar drive, const QString& hostFolder);
QString driveRoot(QChar drive);

// The default host folder of drive C: ~/.local/share/gestione-cc/drive_c.
QString defaultDriveRoot();

// The host path of a program path. A relative path is taken from the current directory. Each
// component is matched without regard to case against what exists on disk; components that do
// not exist keep the case given, so a path to a file still to be created resolves too.
QString hostPath(const QString& programPath);

// The current directory, in program form. Changing it to a folder that does not exist fails and
// leaves it as it was.
Status setCurrentDirectory(const QString& programPath);
QString currentDirectory();

} // namespace platform
