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
    // Setting the threshold also turns off glibc's sliding of it and of the trim threshold, which
    // then stays at 128 KB: every free at a heap's top above that gives pages back, and the next
    // allocation takes them again, page fault by page fault (a PDF saved page by page took half as
    // long again). A free top is kept up to kHeapTopKeptBytes instead.
    const bool trim = mallopt(M_TRIM_THRESHOLD, kHeapTopKeptBytes) == 1;
    return mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1 && trim;
#else
    return false;
#endif
}

} // namespace platform
