#include "platform/core/nocoredump.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform
{

bool forbidCoreDumps()
{
    // Not dumpable first: it holds also where the core limit does not (a core pattern that pipes
    // the dump to a program ignores the limit).
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    return undumpable && limited;
}

} // namespace platform
