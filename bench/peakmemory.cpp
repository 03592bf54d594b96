#include "peakmemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace bench
{

namespace
{

double residentAtReset = -1;

// A "Name:   1234 kB" line of /proc/self/status, in megabytes.
double statusMegabytes(const char* name)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    double megabytes = -1;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            megabytes = std::strtod(line + length + 1, nullptr) / 1024.0;
            break;
        }
    }
    std::fclose(status);
    return megabytes;
}

} // namespace

double peakResidentMegabytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

void resetPeakResident()
{
    // "5" resets the peak resident size of the process (Linux 4.0 and later).
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    residentAtReset = statusMegabytes("VmRSS");
}

double peakResidentSinceResetMegabytes()
{
    return statusMegabytes("VmHWM");
}

double residentAtResetMegabytes()
{
    return residentAtReset;
}

double residentMegabytes()
{
    // The second field of statm: resident pages.
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    if (!(statm >> size >> resident))
        return -1;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

namespace
{

// On standard error, so a JSON report on standard output stays JSON.
void reportPeakMemory()
{
    std::fprintf(stderr, "Peak resident memory: %.1f MB\n", peakResidentMegabytes());
    std::fflush(stderr);
}

// Printed once the benchmarks have run, whichever were selected.
const bool kRegistered = std::atexit(reportPeakMemory) == 0;

} // namespace

} // namespace bench
