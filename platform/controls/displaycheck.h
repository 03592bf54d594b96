#pragma once

#include <QString>

namespace platform
{

// The Italian message for a start without any display.
QString noDisplayMessage();

// Whether a display can be hoped for, asked before the application object exists: an X server
// (DISPLAY), a Wayland compositor (WAYLAND_DISPLAY) or a toolkit platform named on purpose
// (QT_QPA_PLATFORM, e.g. offscreen). Without any, the toolkit would abort in English with a core
// dump.
bool displayAvailable();

// Until the returned guard ends, a toolkit failure to open its platform (a DISPLAY naming no
// running server) prints noDisplayMessage() on standard error and ends the process with status 1
// instead of aborting.
class DisplayFailureGuard
{
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

} // namespace platform
