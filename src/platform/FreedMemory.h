#pragma once

namespace tivora {

// Gives memory that the allocator keeps after large frees back to the system. A catalogue index is
// hundreds of thousands of small blocks and a few large ones, built and freed on several threads; left
// to itself the allocator keeps their pages, and the program grows with every sign-in or catalogue
// that replaces an index. Does nothing where the allocator needs no help or has no such calls.
class FreedMemory {
public:
    // Once, at the start of the program, before other threads run: large blocks (a megabyte and more)
    // get mappings of their own, which their free returns whole.
    static void configureAllocator();

    // Hands the free pages of every allocator arena back. Takes from a few milliseconds to a few
    // hundred (after a 200 000-item index) and holds each arena's lock while it works on that arena:
    // call it on a pool thread, after a large free, never on the main thread.
    static void releaseToSystem();
};

} // namespace tivora
