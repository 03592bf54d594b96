#pragma once

#include <QString>

namespace platform
{

// The folder of the data installed with the programs (the default report templates): the
// executable's folder followed by "../share/gestione-cc", so an install under any prefix works,
// and the build tree's own data folder when that is missing. Empty when neither exists; a caller
// then does without the installed data.
QString installedDataFolder();

// The same lookup from a given executable folder; installedDataFolder() passes the running one.
QString installedDataFolder(const QString& executableFolder);

} // namespace platform
