#include "catalog/CatalogStoreBackend.h"

#include "catalog-gen/CatalogGenerator.h"
#include "catalog/CatalogIndex.h"
#include "catalog/Parallel.h"
#include "support/ThreadStartFailure.h"

#include <gtest/gtest.h>

using namespace tivora;

namespace {

const QString memoryText = QStringLiteral("There is not enough memory to read the catalogue.");

// The decoder and the index builder work on threads of their own; when one cannot start, the catalogue
// fails for want of memory, with the memory text, and the caller goes on.
TEST(CatalogStoreBackendTest, AThreadThatCannotStartFailsTheCatalogueForWantOfMemory) {
    const std::string json = gen::generateCatalogJson(2000, 12, 42);
    const QByteArray bytes(json.data(), static_cast<qsizetype>(json.size()));
    auto decoded = CatalogStoreBackend::decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error().description.toStdString();

    const test::ThreadStartFailure noThreads;
    // The index builder always sorts on a thread of its own; the decoder only with processors to spare.
    const auto indexed = CatalogStoreBackend::makeIndex(*decoded, true);
    ASSERT_FALSE(indexed);
    EXPECT_EQ(indexed.error().description, memoryText);
    EXPECT_TRUE(indexed.error().outOfMemory);
    if (workerCount() > 1) {
        const auto failed = CatalogStoreBackend::decode(bytes);
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error().description, memoryText);
        EXPECT_TRUE(failed.error().outOfMemory);
    }
}

} // namespace
