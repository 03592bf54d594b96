#include "childprocess.h"

#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace bench
{

namespace
{

platform::Error failure(const QString& program, const QString& detail)
{
    return platform::Error{QStringLiteral("Impossibile eseguire \"%1\".").arg(program), detail};
}

// The spawn's file actions, destroyed on every path out.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// A process's high-water mark of resident memory (VmHWM), in kilobytes; 0 once it is gone.
long residentPeakKilobytes(pid_t pid)
{
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/status", int(pid));
    std::FILE* status = std::fopen(name, "r");
    if (!status)
        return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kilobytes = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kilobytes;
}

} // namespace

platform::Result<ChildRun> runChild(const QString& program, const QStringList& arguments,
                                    const QString& outputFile)
{
    // posix_spawn rather than QProcess: nothing of an event loop or pipe reading sits between
    // the benchmark's clock and the child.
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    FileActions files;
    const QByteArray output =
        outputFile.isEmpty() ? QByteArray("/dev/null") : outputFile.toLocal8Bit();
    if (posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&files.actions, 1, output.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600) != 0)
        return failure(program, QStringLiteral("file actions"));

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (const int rc = posix_spawn(&child, argv[0], &files.actions, nullptr, argv.data(), environ);
        rc != 0)
        return failure(program, QStringLiteral("posix_spawn: %1").arg(rc));
    // The child's peak is read from /proc while it runs: wait4's ru_maxrss would count the
    // benchmark's own memory, which the child's address space held until its exec.
    std::atomic<bool> exited{false};
    std::atomic<long> peakKilobytes{0};
    std::thread watcher([&] {
        while (!exited.load()) {
            peakKilobytes = std::max(peakKilobytes.load(), residentPeakKilobytes(child));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int status = 0;
    const pid_t waited = waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    exited = true;
    watcher.join();
    if (waited != child)
        return failure(program, QStringLiteral("waitpid failed"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failure(program, QStringLiteral("exit status %1 of %2")
                                    .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                                    .arg(arguments.join(QLatin1Char(' '))));
    ChildRun run;
    run.seconds = std::chrono::duration<double>(end - start).count();
    run.peakMegabytes = double(peakKilobytes.load()) / 1024.0;
    return run;
}

QString sqliteShell()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

} // namespace bench
