#pragma once

namespace platform
{

// Keeps this process from ever leaving a core dump: a dump of the window would hold every ledger
// read and, at the login, the typed password. Marks the process not dumpable (which also keeps
// a crash handler of the system from being handed its memory, and other programs of the same
// user from reading it through /proc or a debugger) and sets its core size limit, soft and hard,
// to 0, which the programs it starts inherit. Called first thing in main, before anything is read.
// Returns whether both took effect; a program goes on either way.
bool forbidCoreDumps();

} // namespace platform
