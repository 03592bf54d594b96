/*
 * Turns finished benchmark runs into a table of nanoseconds per row, with each case set against
 * the case named as its floor. A case stores its row count as a counter while it runs; add() reads
 * that counter back from the finished run and files the cost by function name and size, and
 * print() walks what was filed. Floors are ordinary cases kept in the same map, so ratios appear
 * only when the floor ran at the same size and was added before printing.
 */
#include "rowcost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench
{

namespace
{

// The floor each case is held against: both ledgers for the cases that read both, the deposits
// ledger for those that read or walk one.
const char* floorOf(const std::string& name)
{
    // Matched as prefixes, so "ReportPreview" covers ReportPreviewCounted too. The slash in
    // "Summary/" keeps that entry from catching SummaryFloor, which would otherwise become its own
    // floor.
    static const std::pair<const char*, const char*> kFloors[] = {
        {"AccountSelection", "RawScan"},        {"RefreshBothLedgers", "RawScan"},
        {"HeaderSort", "RawScanDeposits"},      {"RefreshSorted", "RawScanDeposits"},
        {"LedgerRecompute", "RawScanDeposits"}, {"FindNoMatch", "RawScanDeposits"},
        {"WalkAmounts", "RawScanDeposits"},     {"Summary/", "SummaryFloor"},
        {"SummaryOpen", "SummaryFloor"},        {"AccountSwitchBack", "AccountSelection"},
        {"ReportPreview", "RawScanDeposits"},   {"LoginToIdle", "RawScan"},
    };
    for (const auto& [prefix, floor] : kFloors) {
        if (name.rfind(prefix, 0) == 0)
            return floor;
    }
    // A case with no floor is still printed, with its floor columns blank.
    return nullptr;
}

} // namespace

void setRowsPerIteration(benchmark::State& state, double rows)
{
    state.counters["rows"] = rows;
}

void RowCosts::add(const benchmark::BenchmarkReporter::Run& run)
{
    if (run.error_occurred)
        return;
    const bool median = run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate;
    // Repeated runs also yield mean and deviation aggregates; only the median is a cost worth
    // keeping.
    if (median && run.aggregate_name != "median")
        return;
    const auto rows = run.counters.find("rows");
    // Also keeps the division by rows below from meeting a zero.
    if (rows == run.counters.end() || rows->second.value <= 0)
        return;
    // atoll stops at the first slash, so "100000/3" files under 100000; a case without arguments
    // files under 0.
    const long long size = std::atoll(run.run_name.args.c_str());
    Cost& cost = costs_[run.run_name.function_name][size];
    // A median, once there, stands for the repetitions.
    if (cost.median && !median)
        return;
    // The adjusted time is per iteration in the case's own unit. 50 ms over 1,000,000 rows: 50 /
    // 1e3 = 0.05 s, then 0.05 * 1e9 / 1,000,000 = 50 ns per row.
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    cost.nanosecondsPerRow = seconds * 1e9 / rows->second.value;
    cost.median = median;
}

void RowCosts::print(std::ostream& out) const
{
    if (costs_.empty())
        return;
    char line[200];
    out << "\nTime per row (ns), case beside its floor; growth = per-row cost at a size over the "
           "one before\n";
    std::snprintf(line, sizeof line, "%-28s %9s %9s %9s %7s %8s %8s %7s\n", "case", "rows", "case",
                  "floor", "ratio", "growth", "floor gr", "gr/fl");
    out << line;
    for (const auto& [name, sizes] : costs_) {
        const char* floor = floorOf(name);
        const auto floorSizes = floor ? costs_.find(floor) : costs_.end();
        double previous = 0;
        double previousFloor = 0;
        // Sizes come out ascending because the map is ordered, which makes "previous" the next
        // smaller size.
        for (const auto& [size, cost] : sizes) {
            double floorCost = 0;
            if (floorSizes != costs_.end()) {
                if (const auto it = floorSizes->second.find(size); it != floorSizes->second.end())
                    floorCost = it->second.nanosecondsPerRow;
            }
            char ratio[16] = "";
            char growth[16] = "";
            char floorGrowth[16] = "";
            char relative[16] = "";
            if (floorCost > 0)
                std::snprintf(ratio, sizeof ratio, "%.2f", cost.nanosecondsPerRow / floorCost);
            if (previous > 0) {
                const double g = cost.nanosecondsPerRow / previous;
                std::snprintf(growth, sizeof growth, "%.2f", g);
                // From 40 to 50 ns the growth is 1.25; if the floor stays at 20 ns its growth is
                // 1.00, and the last column shows 1.25.
                if (previousFloor > 0 && floorCost > 0) {
                    const double fg = floorCost / previousFloor;
                    std::snprintf(floorGrowth, sizeof floorGrowth, "%.2f", fg);
                    std::snprintf(relative, sizeof relative, "%.2f", g / fg);
                }
            }
            char floorText[16] = "";
            if (floorCost > 0)
                std::snprintf(floorText, sizeof floorText, "%.1f", floorCost);
            std::snprintf(line, sizeof line, "%-28s %9lld %9.1f %9s %7s %8s %8s %7s\n",
                          name.c_str(), size, cost.nanosecondsPerRow, floorText, ratio, growth,
                          floorGrowth, relative);
            out << line;
            previous = cost.nanosecondsPerRow;
            // A size without a floor stores 0 here, which also blanks the floor growth of the
            // following size.
            previousFloor = floorCost;
        }
    }
    out.flush();
}

} // namespace bench
