#pragma once

class QWidget;

namespace app
{

// Starts the backup copies of every account file after a login, on a thread of their own with
// their own connections, so the main window is usable at once. When a copy fails, one Italian
// message is shown over the window on the interface thread and the program goes on. The work is
// owned by the window: closing it waits for a copy under way to end.
void startBackupsAfterLogin(QWidget* window);

} // namespace app
