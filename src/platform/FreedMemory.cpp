#include "platform/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tivora {

void FreedMemory::releaseToSystem() {
#if defined(__GLIBC__)
    // Workaround: glibc returns freed memory only from the top of the main heap, and keeps whole free
    // stretches of every other arena mapped; malloc_trim hands every free page of every arena back.
    malloc_trim(0);
#endif
}

} // namespace tivora
