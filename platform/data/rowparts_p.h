#pragma once

// Work over the rows of a large record set, split among a few threads. Moving a million rows'
// columns into a new order waits on memory, one random read after another; threads reading
// parts apart keep more reads under way at once. Below a few hundred thousand rows the columns
// sit in the cache and starting a thread costs more than it saves, so the work stays here.

#include <algorithm>
#include <barrier>
#include <cstddef>
#include <latch>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace platform
{

inline constexpr std::size_t kRowsForThreads = std::size_t(256) * 1024;
inline constexpr unsigned kMostRowThreads = 4;

// Runs steps one after another, each over the rows [0, n): work(step, part, first, last) for
// parts of the rows that together cover them once, on up to kMostRowThreads threads (this one
// among them) when n is large, here alone otherwise. part numbers the parts in the order of
// their rows, below kMostRowThreads, and a part keeps its rows from step to step. After every
// part of a step is done, between(step) runs alone, before any part of the next. work must be
// safe to run at once over parts apart; neither may throw.
template <typename Work, typename Between>
void forRowPartsInSteps(std::size_t n, std::size_t steps, const Work& work, Between between)
{
    const unsigned wanted =
        n < kRowsForThreads ? 1u
                            : std::clamp(std::thread::hardware_concurrency(), 1u, kMostRowThreads);
    if (wanted == 1) {
        for (std::size_t step = 0; step < steps; ++step) {
            work(step, 0u, std::size_t(0), n);
            between(step);
        }
        return;
    }
    // The threads wait until it is known how many started; the parts are cut for those. Between
    // two steps this thread runs between(step) alone while the others wait: what it takes and
    // gives back of the heap stays with this thread's.
    std::optional<std::barrier<>> stepEdge;
    unsigned threads = 1;
    std::latch go(1);
    const auto part = [&](unsigned t) {
        for (std::size_t step = 0; step < steps; ++step) {
            work(step, t, n * t / threads, n * (t + 1) / threads);
            stepEdge->arrive_and_wait();
            if (t == 0)
                between(step);
            stepEdge->arrive_and_wait();
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned t = 1; t < wanted; ++t)
            helpers.emplace_back([&go, &part, t] {
                go.wait();
                part(t);
            });
    } catch (const std::system_error&) {
        // Fewer threads to be had: the parts are cut for those that started.
    }
    threads = unsigned(helpers.size()) + 1;
    stepEdge.emplace(std::ptrdiff_t(threads));
    go.count_down();
    part(0);
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace platform
