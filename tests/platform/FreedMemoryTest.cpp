#include "platform/FreedMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace tivora {
namespace {

#if defined(__GLIBC__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(file);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// An index is many small blocks; once it is freed, a few blocks that live on between them (anything
// allocated meanwhile) keep the allocator from shrinking its heap, so it keeps every page. The release
// hands the free pages between them back.
TEST(FreedMemory, ReleaseHandsBackFreePagesBetweenBlocksStillInUse) {
    std::vector<char*> blocks(200000);
    for (char*& block : blocks) {
        block = static_cast<char*>(std::malloc(512));
        std::memset(block, 1, 512);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % 64 != 0) {
            std::free(blocks[i]);
            blocks[i] = nullptr;
        }
    }
    const double before = residentMegabytes();
    FreedMemory::releaseToSystem();
    const double after = residentMegabytes();
    for (char* block : blocks) {
        std::free(block);
    }
    EXPECT_LT(after, before - 50) << "resident " << before << " MB before the release, " << after << " after";
}

#endif

} // namespace
} // namespace tivora
