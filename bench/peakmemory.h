#pragma once

namespace bench
{

// The peak resident memory of this process so far, in megabytes (getrusage ru_maxrss).
double peakResidentMegabytes();

// Sets the kernel's high-water mark of resident memory back to what is resident now, so that
// peakResidentSinceResetMegabytes tells the peak of one benchmark case rather than of the run.
// ru_maxrss above is not reset by this.
void resetPeakResident();

// The high-water mark of resident memory (VmHWM) since the last resetPeakResident, and the
// resident memory at that reset, in megabytes; -1 where /proc does not tell.
double peakResidentSinceResetMegabytes();
double residentAtResetMegabytes();
// The resident memory of this process now, in megabytes (/proc/self/statm).
double residentMegabytes();

} // namespace bench
