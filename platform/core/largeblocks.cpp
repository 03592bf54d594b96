#include "platform/core/largeblocks.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform
{

bool mapLargeBlocksApart()
{
#ifdef __GLIBC__
    // Setting the threshold also turns off glibc's sliding of it (and of the trim threshold).
    return mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1;
#else
    return false;
#endif
}

} // namespace platform
