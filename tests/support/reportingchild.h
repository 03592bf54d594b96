#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace testsupport
{

// A child process that reports on its standard output, one line at a time, and is killed with
// SIGKILL at a moment the test chooses: the harness of the crash-safety tests. Every line it
// wrote before dying is read, so the test knows what it had done.
class ReportingChild
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts program with the given arguments (argv[0] is the program itself).
    ReportingChild(const char* program, const QByteArrayList& arguments);
    ~ReportingChild();
    ReportingChild(const ReportingChild&) = delete;
    ReportingChild& operator=(const ReportingChild&) = delete;

    bool started() const { return pid_ > 0; }
    // The child's process id while it runs (or until it is reaped), -1 after.
    pid_t pid() const { return pid_; }

    // Reads what the child reports until the deadline or the end of its output.
    void readUntil(Clock::time_point deadline);
    // Reads until the child has reported line; false if it did not by the deadline.
    bool waitForLine(const QByteArray& line, Clock::time_point deadline);
    // Kills the child, waits for it and reads what it had reported before dying. True when the
    // kill ended it, false when it had stopped by itself (a failure of the child).
    bool killAndReap();
    // Sends a signal and returns at once; false when it could not be sent.
    bool signal(int number);
    // Reads what the child reports until it ends by itself, and reaps it: its wait status
    // (WIFEXITED, WEXITSTATUS...), or none when it still ran at the deadline.
    std::optional<int> waitForExit(Clock::time_point deadline);

    // Every whole line reported so far, without its newline.
    const QByteArrayList& lines() const { return lines_; }

private:
    // One read; false at the end of the output.
    bool readSome();

    pid_t pid_ = -1;
    int readEnd_ = -1;
    QByteArray pending_;
    QByteArrayList lines_;
    bool ended_ = false;
};

} // namespace testsupport
