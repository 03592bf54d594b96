#pragma once

namespace platform
{

// Gives every block of kLargeBlockBytes or more its own mapping for the rest of the process, so
// freeing it hands its pages back to the system at once. Called first thing in main, before any
// thread is started. Returns whether the C library took the setting; a program goes on either
// way (where the library is not glibc nothing is asked).
//
// Without it glibc raises that threshold each time such a block is freed, up to 32 MB: after the
// first ledger is let go, the next one's texts and a sort's buffers come from the heaps instead.
// The main heap gives free space back when asked (malloc_trim), but the heap of a reading thread
// keeps its free top resident, so going from a large account to an empty one and back left the
// program holding an eighth more than at its first idle (20 MB with a million rows a ledger). A
// fixed threshold costs a large block its pages from the system at every use, as the first read
// already did.
bool mapLargeBlocksApart();

inline constexpr int kLargeBlockBytes = 128 * 1024;
// The free space a heap keeps at its top before it gives it back: room for the working buffers a
// long job takes and frees over and over, little beside a ledger's rows.
inline constexpr int kHeapTopKeptBytes = 2 * 1024 * 1024;

} // namespace platform
