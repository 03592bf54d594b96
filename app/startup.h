#pragma once

#include <memory>

namespace mainwindow
{
class MainWindow;
class AccountPrefetch;
} // namespace mainwindow

namespace platform
{
class DataFolderLock;
}

namespace app
{

// The program's start-up: checks that the data and the password setting are in place, asks for the
// access password and, once it is accepted, opens the main window.
struct Startup {
    // The command line is answered first (commandline.h); argv[0] alone reaches the toolkit.
    static int main(int argc, char** argv);

    // The start-up inside a running application: the data folder's lock (held by another
    // program, it is shown and gives exit code 1), the checks (pieces only missing are offered to
    // the first-run dialog, whose cancelling ends with exit code 0; any other failure is shown and
    // gives exit code 1), the login shown modally (the first account's ledgers read meanwhile on
    // threads of their own, shown to nobody) and, only once it is accepted, the main window
    // shown, which holds the lock for its life. Null when the program is to end at once, with
    // *exitCode telling how; the main window is then never created.
    static std::unique_ptr<mainwindow::MainWindow> startUp(int* exitCode);

    // What follows an accepted password: the main window made (the first account read, or taken
    // from firstRead when given and still the file's), given the lock (null is allowed) to hold,
    // shown, the movements due proposed over it and the backup copies started.
    static std::unique_ptr<mainwindow::MainWindow>
    openMainWindow(std::unique_ptr<platform::DataFolderLock> lock,
                   mainwindow::AccountPrefetch* firstRead = nullptr);
};

} // namespace app
