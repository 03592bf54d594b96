#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace bench
{

// The number of rows one iteration of a case handles, kept as the "rows" counter; the table of
// time per row takes only the cases that set it.
void setRowsPerIteration(benchmark::State& state, double rows);

// Time per row of every case beside its floor's (a bare SQLite scan of the same rows) at each
// size, and how both grow from one size to the next. Medians when the runs are repeated.
class RowCosts
{
public:
    void add(const benchmark::BenchmarkReporter::Run& run);
    void print(std::ostream& out) const;

private:
    struct Cost {
        double nanosecondsPerRow = 0;
        bool median = false;
    };
    // By case name, then by size (the first argument).
    std::map<std::string, std::map<long long, Cost>> costs_;
};

} // namespace bench
