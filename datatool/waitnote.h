#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class QIODevice;

namespace datatool
{

// A line on the error output once a step has lasted longer than kAfterMs ("Ripristino in
// corso…"), so a terminal that waits on a large file is told why; a short step says nothing.
// The line is written by a thread of its own while the step runs on the caller's, and never
// after the note is destroyed: the caller writes its own lines only then.
class WaitNote
{
public:
    static constexpr int kAfterMs = 300;

    WaitNote(QIODevice& err, const QString& text);
    ~WaitNote();
    WaitNote(const WaitNote&) = delete;
    WaitNote& operator=(const WaitNote&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace datatool
