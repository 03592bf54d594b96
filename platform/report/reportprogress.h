#pragma once

#include <atomic>

namespace platform
{

// How far a report's painting has gone, read from another thread: the pages to paint (0 until
// known), the pages painted, and the ask to stop. The painter sets the counts and looks at the
// ask before each page; anyone may ask it to stop.
class PageProgress
{
public:
    void setPages(int pages) { pages_.store(pages, std::memory_order_relaxed); }
    void setDone(int done) { done_.store(done, std::memory_order_relaxed); }
    int pages() const { return pages_.load(std::memory_order_relaxed); }
    int done() const { return done_.load(std::memory_order_relaxed); }

    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> pages_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace platform
