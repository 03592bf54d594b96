#pragma once

namespace bench
{

// The peak resident memory of this process so far, in megabytes (getrusage ru_maxrss).
double peakResidentMegabytes();

} // namespace bench
