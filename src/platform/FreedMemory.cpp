#include "platform/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tivora {

void FreedMemory::configureAllocator() {
#if defined(__GLIBC__)
    // Workaround: glibc raises its threshold for blocks with a mapping of their own each time such a
    // block is freed (up to 32 MB), so after the first index is gone its successors' large blocks come
    // from the arenas, whose pages stay with the process. A fixed threshold keeps every large block in
    // a mapping of its own (and keeps the threshold for trimming a heap's free top at its default).
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void FreedMemory::releaseToSystem() {
#if defined(__GLIBC__)
    // Workaround: glibc hands back only the free top of each heap, and only past a threshold; the free
    // stretches inside its arenas stay resident until malloc_trim returns their pages.
    malloc_trim(0);
#endif
}

} // namespace tivora
