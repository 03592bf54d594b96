#pragma once

class QWidget;

namespace app
{

// The system's requests to end the program end it as the close box does: SIGTERM (a logout, a
// shutdown, a service manager), SIGHUP (the terminal or the session gone), SIGINT (Ctrl+C) and the
// desktop session's end (the session manager's request to save) close the window, which writes
// the row being typed, closes the files and ends the program with exit code 0. A row that cannot
// be written keeps the window open with its message, as at the close box; the session manager is
// then asked to cancel the logout.
//
// The signal handlers only write the signal's number into a pipe (all a handler may safely do);
// the window is closed from the event loop, which reads the pipe. Installed once, for one window,
// for as long as it lives; a request arriving when it is gone ends nothing.
void closeOnShutdownRequests(QWidget* window);

} // namespace app
