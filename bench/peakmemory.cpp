#include "peakmemory.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace bench
{

double peakResidentMegabytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

namespace
{

void reportPeakMemory()
{
    std::fprintf(stdout, "Peak resident memory: %.1f MB\n", peakResidentMegabytes());
    std::fflush(stdout);
}

// Printed once the benchmarks have run, whichever were selected.
const bool kRegistered = std::atexit(reportPeakMemory) == 0;

} // namespace

} // namespace bench
