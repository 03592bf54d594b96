// The rules of "Riepilogo" that need no window: the year it opens on, and the scales of its two
// value axes, which must cover their figures and put zero on one grid line.
#include "mainwindow/summarychart.h"
#include "mainwindow/summarywindow.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

struct OpeningCase {
    const char* name;
    std::vector<std::vector<int>> accounts; // months (year*100 + month) per account
    QDate today;
    int opens;
};

class OpeningYear : public testing::TestWithParam<OpeningCase>
{
};

TEST_P(OpeningYear, IsTodaysWithMovementsOfTwoMonthsElseTheLatestEarlierOne)
{
    const OpeningCase& c = GetParam();
    std::vector<ledger::AccountDigest> digests;
    for (const std::vector<int>& months : c.accounts) {
        digests.emplace_back();
        for (const int yearMonth : months)
            digests.back()
                .months[ledger::AccountDigest::monthKey(yearMonth / 100, yearMonth % 100)]
                .rows = 2;
    }
    std::vector<const ledger::AccountDigest*> accounts;
    for (const ledger::AccountDigest& digest : digests)
        accounts.push_back(&digest);
    EXPECT_EQ(mainwindow::openingYear(accounts, c.today), c.opens);
}

const QDate kToday(2027, 6, 15);

const OpeningCase kOpeningCases[] = {
    {"TwoMonthsThisYear", {{202701, 202703, 202605}}, kToday, 2027},
    {"OneMonthThisYearGoesBack", {{202701, 202504}}, kToday, 2025},
    {"OneMonthThisYearAndNothingBefore", {{202701}}, kToday, 2027},
    {"NoMovementsAtAll", {{}}, kToday, 2027},
    {"NothingThisYear", {{202402, 202311}}, kToday, 2024},
    {"AYearAheadIsNeverChosen", {{203001, 203002, 202603}}, kToday, 2026},
    {"OnlyYearsAheadGiveToday", {{203001, 203005}}, kToday, 2027},
    {"AMonthStillToComeCounts", {{202601, 202701, 202712}}, kToday, 2027},
    {"TwoAccountsTogetherMakeTwoMonths", {{202701, 202510}, {202702}}, kToday, 2027},
    {"TheSameMonthInTwoAccountsIsOne", {{202701, 202510}, {202701}}, kToday, 2025},
    {"OnNewYearsDay", {{202612, 202611}}, QDate(2027, 1, 1), 2026},
};

INSTANTIATE_TEST_SUITE_P(Riepilogo, OpeningYear, testing::ValuesIn(kOpeningCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScaleCase {
    const char* name;
    std::vector<std::pair<double, double>> ranges;
    bool oneStep; // figures alike: the axes read alike
};

class AlignedScales : public testing::TestWithParam<ScaleCase>
{
};

TEST_P(AlignedScales, CoverEachRangeWithRoundStepsAndZeroOnOneGridLine)
{
    const ScaleCase& c = GetParam();
    const std::vector<mainwindow::AxisScale> scales = mainwindow::alignedScales(c.ranges);
    ASSERT_EQ(scales.size(), c.ranges.size());
    const int intervals = scales[0].intervals;
    const bool oneSide =
        std::all_of(c.ranges.begin(), c.ranges.end(), [](auto r) { return r.first >= 0; }) ||
        std::all_of(c.ranges.begin(), c.ranges.end(), [](auto r) { return r.second <= 0; });
    // The grid line zero stands on, counted from the bottom.
    const auto zeroLine = [](const mainwindow::AxisScale& s) {
        return (0.0 - s.low) / ((s.high - s.low) / s.intervals);
    };
    for (std::size_t i = 0; i < scales.size(); ++i) {
        const mainwindow::AxisScale& s = scales[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.intervals, intervals);
        EXPECT_GE(s.intervals, mainwindow::kFewestIntervals);
        EXPECT_LE(s.intervals, mainwindow::kMostIntervals);
        // No more than twice the room the figures need when all lie on one side of zero (else
        // the shared zero costs room), but where the round steps leave no choice (below a euro
        // a line).
        const double span = std::max(0.0, c.ranges[i].second) - std::min(0.0, c.ranges[i].first);
        if (span >= 100 && oneSide) {
            EXPECT_LE(s.high - s.low, 2 * span) << s.low << " to " << s.high;
        }
        EXPECT_LE(s.low, std::min(0.0, c.ranges[i].first));
        EXPECT_GE(s.high, std::max(0.0, c.ranges[i].second));
        EXPECT_LT(s.low, s.high);
        const double step = (s.high - s.low) / s.intervals;
        EXPECT_GE(step, 1.0);
        // 1, 2, 2.5 or 5 times a power of ten.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 2.5) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
            << step;
        EXPECT_NEAR(zeroLine(s), std::round(zeroLine(s)), 1e-9);
        EXPECT_NEAR(zeroLine(s), zeroLine(scales[0]), 1e-9);
        EXPECT_EQ(s.high == scales[0].high && s.low == scales[0].low, c.oneStep || i == 0);
    }
}

const ScaleCase kScaleCases[] = {
    {"BothAboveZero", {{0, 2000.5}, {0, 1350}}, true},
    {"ADemoYear", {{0, 1970.5}, {0, 2618.39}}, true},
    {"BalanceBelowZero", {{0, 2000.5}, {-650.5, 1350}}, true},
    {"BalanceAllBelowZero", {{0, 300}, {-12000, -40}}, false},
    {"FlowsSmallBalanceLarge", {{0, 15.49}, {0, 250000}}, false},
    {"EverythingZero", {{0, 0}, {0, 0}}, true},
    {"NoBalanceYet", {{0, 800}, {0, 0}}, true},
    {"CentsOnly", {{0, 0.5}, {-0.5, 0.5}}, true},
    {"BothBelowZero", {{-10, 0}, {-5000, 0}}, false},
    {"YearsOfAFewThousand", {{0, 6100}, {0, 1500}}, false},
};

INSTANTIATE_TEST_SUITE_P(Riepilogo, AlignedScales, testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
