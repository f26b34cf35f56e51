#pragma once

#include <cstddef>

namespace tivora {

// Asks the system to map the pages of a freshly reserved block before it is filled, in large pages
// where it can. Filling tens of
// megabytes page by page costs one fault per page, which is slow (very slow in virtual machines);
// populating the block in one call is several times faster. Does nothing where the system cannot do
// it, and for small blocks.
class MemoryPrefault {
public:
    static void forWriting(void* begin, std::size_t bytes);
};

} // namespace tivora
