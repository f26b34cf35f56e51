#pragma once

namespace tivora {

// Gives memory that the allocator keeps after large frees back to the system. Freeing a catalogue
// index leaves hundreds of megabytes in the allocator's free lists, spread over the arenas of the
// threads that built it; without this the program keeps its largest size for good. Does nothing where
// the allocator has no such call. Takes a few milliseconds and briefly holds each arena's lock: call it
// on a pool thread, after the free.
class FreedMemory {
public:
    static void releaseToSystem();
};

} // namespace tivora
