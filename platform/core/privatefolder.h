#pragma once

#include "platform/core/result.h"

#include <QString>

namespace platform
{

// Makes a host folder and each missing folder above it, every one made here 0700 whatever the
// umask (mkdir's mode may lose bits to the umask, never gain any: a chmod follows), then sets
// the folder itself to 0700 if it was there already. Folders that were there above it are left
// as they are. The Error's detail names the folder and the cause; its message is for the caller
// to set.
Status makePrivateFolder(const QString& hostFolder);

} // namespace platform
