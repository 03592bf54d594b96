// Steps over the rows in parts: in every step the parts cover the rows once, in the order of
// their numbers, each part keeps its rows from step to step, and the step's end runs after all
// its parts and before any of the next, whether the rows are few (here alone) or many (threads).
#include "rowparts_p.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace
{

struct Part {
    std::size_t step;
    unsigned part;
    std::size_t first;
    std::size_t last;
};

void expectStepsInParts(std::size_t n)
{
    constexpr std::size_t kSteps = 5;
    std::mutex mutex;
    std::vector<Part> parts;
    std::vector<std::size_t> ended;
    std::vector<std::vector<Part>> byStep(kSteps);
    platform::forRowPartsInSteps(
        n, kSteps,
        [&](std::size_t step, unsigned part, std::size_t first, std::size_t last) {
            const std::lock_guard lock(mutex);
            // Nothing of a step before the end of the one before it.
            EXPECT_EQ(ended.size(), step);
            parts.push_back({step, part, first, last});
        },
        [&](std::size_t step) {
            const std::lock_guard lock(mutex);
            ended.push_back(step);
        });
    ASSERT_EQ(ended, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    for (const Part& part : parts)
        byStep[part.step].push_back(part);
    for (std::vector<Part>& ofStep : byStep)
        std::sort(ofStep.begin(), ofStep.end(),
                  [](const Part& a, const Part& b) { return a.part < b.part; });
    for (std::size_t step = 0; step < kSteps; ++step) {
        const std::vector<Part>& ofStep = byStep[step];
        ASSERT_FALSE(ofStep.empty());
        ASSERT_LE(ofStep.size(), platform::kMostRowThreads);
        ASSERT_EQ(ofStep.size(), byStep[0].size()) << "step " << step;
        std::size_t covered = 0;
        for (std::size_t p = 0; p < ofStep.size(); ++p) {
            EXPECT_EQ(ofStep[p].part, p);
            EXPECT_EQ(ofStep[p].first, covered);
            EXPECT_EQ(ofStep[p].first, byStep[0][p].first) << "part " << p << " moved";
            EXPECT_EQ(ofStep[p].last, byStep[0][p].last) << "part " << p << " moved";
            covered = ofStep[p].last;
        }
        EXPECT_EQ(covered, n) << "step " << step;
    }
}

TEST(RowParts, FewRowsAreDoneHereInOnePart)
{
    expectStepsInParts(1000);
    expectStepsInParts(0);
}

TEST(RowParts, ManyRowsAreDoneInPartsThatKeepTheirRows)
{
    expectStepsInParts(3 * platform::kRowsForThreads + 7);
}

// With more than one processor, many rows are done in more than one part.
TEST(RowParts, ManyRowsAreSplit)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor";
    std::mutex mutex;
    std::vector<unsigned> parts;
    platform::forRowPartsInSteps(
        platform::kRowsForThreads, 1,
        [&](std::size_t, unsigned part, std::size_t, std::size_t) {
            const std::lock_guard lock(mutex);
            parts.push_back(part);
        },
        [](std::size_t) {});
    EXPECT_GT(parts.size(), 1u);
}

} // namespace
