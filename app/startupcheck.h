#pragma once

#include "platform/result.h"

namespace app
{

// Whether everything the program reads at start-up is in place: the data folder, the three account
// files and a usable access password setting. The Error's message, in Italian, names every piece
// that is missing and how to set it up. Only looks: nothing is created or changed.
platform::Status checkStartup();

} // namespace app
