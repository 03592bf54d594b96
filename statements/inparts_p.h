#pragma once

// Work over many rows or movements that are each read apart from the others, done in parts on
// threads of their own, each part's result kept apart by its number and joined in order by the
// caller.

#include <QtGlobal>
#include <algorithm>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace statements
{

// Below this many items a part, the threads cost more than they save.
inline constexpr qsizetype kItemsPerPart = 16384;
inline constexpr unsigned kMostParts = 4;

// Runs part(k, begin, end) for the parts k of the items [first, end), the last on this thread,
// and returns their number (1 to kMostParts). A thread that cannot be started runs its part here.
template <typename Part> int inParts(qsizetype first, qsizetype end, const Part& part)
{
    const qsizetype items = std::max<qsizetype>(0, end - first);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int parts =
        int(std::clamp<qsizetype>(items / kItemsPerPart, 1, std::min(cores, kMostParts)));
    std::vector<std::future<void>> others;
    for (int k = 0; k + 1 < parts; ++k) {
        const qsizetype b = first + items * k / parts, e = first + items * (k + 1) / parts;
        const auto run = [&part, k, b, e] { part(k, b, e); };
        try {
            others.push_back(std::async(std::launch::async, run));
        } catch (const std::system_error&) {
            others.push_back(std::async(std::launch::deferred, run));
        }
    }
    part(parts - 1, first + items * (parts - 1) / parts, end);
    for (std::future<void>& other : others)
        other.get();
    return parts;
}

} // namespace statements
