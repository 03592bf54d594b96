#include "datatool/waitnote.h"

#include <QIODevice>
#include <chrono>

namespace datatool
{

WaitNote::WaitNote(QIODevice& err, const QString& text)
{
    thread_ = std::thread([this, &err, line = text.toUtf8() + '\n'] {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_for(lock, std::chrono::milliseconds(kAfterMs),
                                [this] { return done_; })) {
            err.write(line);
            // stderr is unbuffered, a file or pipe given in its place may not be.
            (void)err.waitForBytesWritten(0);
        }
    });
}

WaitNote::~WaitNote()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}

} // namespace datatool
