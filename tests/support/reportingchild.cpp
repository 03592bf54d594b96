/*
 * Starts a child process with its standard output on a pipe, splits what it writes into lines, and
 * reaps it after a kill or an end of its own. readSome does the reading for the methods that wait,
 * filling lines_ and setting ended_ at the end of the output. pid_ holds the child's id until it
 * is reaped and then -1, which tells the destructor that there is nothing left to kill.
 */
#include "support/reportingchild.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport
{

ReportingChild::ReportingChild(const char* program, const QByteArrayList& arguments)
{
    int fds[2];
    // Both ends close on exec, so the child keeps no stray copy of them; the duplicate made on its
    // standard output does not carry that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    readEnd_ = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // posix_spawn takes mutable char pointers, so argv points into this copy of the arguments,
    // which outlives the call.
    QByteArrayList texts = arguments;
    std::vector<char*> argv{const_cast<char*>(program)};
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    // The parent's write end is closed as well, or a read would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
}

ReportingChild::~ReportingChild()
{
    if (pid_ > 0)
        killAndReap();
    if (readEnd_ >= 0)
        ::close(readEnd_);
}

void ReportingChild::readUntil(Clock::time_point deadline)
{
    while (!ended_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd pfd{readEnd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&pfd, 1, int(left.count())) <= 0)
            return;
        if (!readSome())
            return;
    }
}

bool ReportingChild::waitForLine(const QByteArray& line, Clock::time_point deadline)
{
    while (!lines_.contains(line) && !ended_ && Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Waits at least 1 ms, because a remainder below one millisecond is cut to 0.
        pollfd pfd{readEnd_, POLLIN, 0};
        if (::poll(&pfd, 1, int(std::max<long long>(1, left.count()))) > 0 && !readSome())
            break;
    }
    return lines_.contains(line);
}

bool ReportingChild::killAndReap()
{
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // What the child wrote before the kill is still in the pipe, so it is read up to the end of
    // the output.
    while (readSome()) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool ReportingChild::signal(int number)
{
    return pid_ > 0 && ::kill(pid_, number) == 0;
}

std::optional<int> ReportingChild::waitForExit(Clock::time_point deadline)
{
    // The end of the output comes with the end of the child (or of its last descendant).
    readUntil(deadline);
    // The output can end a moment before the child can be reaped, so waitpid is tried every 10 ms
    // until the deadline.
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
        if (reaped == pid_) {
            pid_ = -1;
            return status;
        }
        if (reaped < 0 && errno != EINTR)
            return std::nullopt;
        if (Clock::now() >= deadline)
            return std::nullopt;
        ::usleep(10000);
    }
}

bool ReportingChild::readSome()
{
    char buffer[4096];
    ssize_t got;
    do
        got = ::read(readEnd_, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    pending_.append(buffer, got);
    // A read may stop inside a line: "ab\ncd" gives the line "ab" and leaves "cd" in pending_ for
    // the next read.
    for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
        lines_.append(pending_.left(end));
        pending_.remove(0, end + 1);
    }
    return true;
}

} // namespace testsupport
