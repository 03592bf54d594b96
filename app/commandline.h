#pragma once

#include <QIODevice>
#include <QStringList>
#include <optional>

namespace app
{

// The program's command line, read before anything else (the display, the data-folder lock), so
// it answers in a terminal also where no window can open or one is already open. arguments
// without the program name. Nothing when the window is to start; otherwise the exit code, with
// the answer written: --help and --version on out (0), an unknown option or an argument, with a
// pointer to --help, on err (2). All in Italian.
std::optional<int> answerCommandLine(const QStringList& arguments, QIODevice& out, QIODevice& err);

// The same over main()'s argv, on standard output and standard error.
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace app
