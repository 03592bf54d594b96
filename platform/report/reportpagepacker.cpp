/*
 * Runs a queue of bounded length from which helper threads take pages, and a map keyed by page
 * number from which the results leave in order. One mutex guards both, with the count taken and
 * the stop flag; one condition variable serves every waiter, so each change wakes all of them to
 * test their own condition again.
 */
#include "reportpagepacker_p.h"

namespace platform
{

namespace
{
// Pages waiting to be packed, for each helper: enough to keep it busy, few enough to hold little.
constexpr std::size_t kWaitingPerHelper = 4;
} // namespace

PagePacker::PagePacker(int pages, int helpers, Pack pack)
    : pages_(pages), pack_(std::move(pack)), room_(kWaitingPerHelper * std::size_t(helpers))
{
    for (int i = 0; i < helpers; ++i)
        helpers_.emplace_back([this] { help(); });
}

PagePacker::~PagePacker()
{
    // Helpers waiting for work return only once the flag is set, so joining first would never end.
    stop();
    for (std::thread& helper : helpers_)
        helper.join();
}

void PagePacker::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

bool PagePacker::put(int index, QByteArray content)
{
    // Without helpers room_ is 0, so the wait below could end only by stopping.
    if (helpers_.empty()) {
        PackedPage page = pack_(index, content);
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return false;
            packed_.emplace(index, std::move(page));
        }
        changed_.notify_all();
        return true;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || waiting_.size() < room_; });
    if (stopping_)
        return false;
    waiting_.emplace_back(index, std::move(content));
    lock.unlock();
    changed_.notify_all();
    return true;
}

std::optional<PackedPage> PagePacker::next()
{
    std::unique_lock lock(mutex_);
    if (taken_ >= pages_)
        return std::nullopt;
    // Waits for one exact number: with page 0 taken and page 2 packed, it sleeps until page 1
    // arrives.
    changed_.wait(lock, [&] { return stopping_ || packed_.count(taken_) > 0; });
    if (stopping_)
        return std::nullopt;
    const auto found = packed_.find(taken_);
    PackedPage page = std::move(found->second);
    packed_.erase(found);
    ++taken_;
    return page;
}

void PagePacker::help()
{
    for (;;) {
        std::pair<int, QByteArray> task;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (stopping_)
                return;
            task = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // The queue has room again, so a blocked put can go on while this page is packed outside
        // the lock.
        changed_.notify_all();
        PackedPage page = pack_(task.first, task.second);
        {
            const std::lock_guard lock(mutex_);
            packed_.emplace(task.first, std::move(page));
        }
        changed_.notify_all();
    }
}

} // namespace platform
