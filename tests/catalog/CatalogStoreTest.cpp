#include "catalog/CatalogStore.h"

#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using namespace tivora;

namespace {

struct CompletionRecord {
    std::atomic<int> calls{0};
    std::atomic<bool> onMainThread{false};
    std::atomic<bool> failedWithNoCatalog{false};
};

} // namespace

TEST(CatalogStoreTest, WithoutATokenTheQueryFailsOffTheMainThreadAndStopClearsTheCache) {
    QTemporaryDir home;
    const QString cacheFile = home.filePath(QStringLiteral("cache/catalog.json"));
    UserDefaults defaults(home.filePath(QStringLiteral("settings.conf")));
    QDir().mkpath(home.filePath(QStringLiteral("cache")));
    QFile file(cacheFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    defaults.setValue(CatalogStore::etagKey, QStringLiteral("\"old\""));

    CatalogStore store(CatalogStore::Options{cacheFile, &defaults});
    store.stop();
    EXPECT_FALSE(QFile::exists(cacheFile));
    EXPECT_FALSE(defaults.contains(CatalogStore::etagKey));

    CompletionRecord record;
    store.withIndex([](const CatalogIndex&) { return 1; },
                    [&record](const Expected<int, CatalogStore::StoreError>& result) {
                        record.onMainThread = MainQueue::isMainThread();
                        record.failedWithNoCatalog =
                            !result.has_value() && result.error() == CatalogStore::StoreError::noCatalog;
                        ++record.calls;
                    });
    ASSERT_TRUE(QTest::qWaitFor([&record] { return record.calls > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(record.calls, 1);
    EXPECT_FALSE(record.onMainThread);
    EXPECT_TRUE(record.failedWithNoCatalog);
    EXPECT_EQ(CatalogStore::description(CatalogStore::StoreError::noCatalog),
              QStringLiteral("The product catalogue could not be loaded. Check the network connection."));
}
