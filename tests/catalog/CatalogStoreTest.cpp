#include "catalog/CatalogStore.h"

#include "catalog-gen/CatalogGenerator.h"
#include "catalog/CatalogIndex.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerPool.h"
#include "support/DevBackend.h"
#include "support/ThreadStartFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/resource.h>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

QByteArray catalogJson(const char* itemName, double cost = 800) {
    return QStringLiteral(R"({"version":1,"generated":"2026-01-01","locations":[{"code":"L1","name":"Lund"}],
        "groups":[{"code":"G","name":"Phones"}],"classes":[],
        "items":[{"code":"A1","name":"%1","group":"G","price":1000,"cost":%2,"supplier":"s","type":"t",
                  "classes":[],"stock":{"L1":[3,1,0]}}]})")
        .arg(QString::fromUtf8(itemName))
        .arg(cost)
        .toUtf8();
}

// Keeps every thread of the worker pool busy until it goes, so that a test sees what a call did on
// its caller's thread alone. The pool's threads may still be inside `acquire` when it is gone: the
// semaphores belong to them as much as to it.
class PoolBlocker {
public:
    PoolBlocker() {
        WorkerPool& pool = WorkerPool::shared();
        m_count = pool.maxThreadCount();
        for (int i = 0; i < m_count; ++i) {
            EXPECT_TRUE(pool.start([gates = m_gates] {
                gates->started.release();
                gates->release.acquire();
            }));
        }
        m_gates->started.acquire(m_count);
    }
    ~PoolBlocker() { m_gates->release.release(m_count); }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

private:
    struct Gates {
        QSemaphore started;
        QSemaphore release;
    };
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
    int m_count = 0;
};

// A store on files of its own, against a development backend, with the notifications and log lines it
// causes counted.
class CatalogStoreTest : public ::testing::Test {
protected:
    CatalogStoreTest() {
        cacheFile = home.filePath(QStringLiteral("cache/com.kelmo.Tivora/catalog.json"));
        backend.server().setCatalog(catalogJson("iPhone 15"));
        for (const QString& name :
             {NotificationNames::catalogDidChange, NotificationNames::catalogStatusDidChange,
              NotificationNames::sessionRejected}) {
            notifications.addObserver(name, &observerContext, [this](const Notification& n) {
                std::lock_guard lock(mutex);
                posted << n.name;
                postedOffMain = postedOffMain || !MainQueue::isMainThread();
            });
            NotificationCenter::defaultCenter().addObserver(name, &observerContext,
                                                            [this](const Notification&) {
                                                                std::lock_guard lock(mutex);
                                                                ++postedOnDefaultCenter;
                                                            });
        }
        Log::setSink([this](const QString& line) {
            std::lock_guard lock(mutex);
            logLines << line;
        });
    }
    ~CatalogStoreTest() override {
        Log::setSink({});
        EXPECT_EQ(postedOnDefaultCenter, 0) << "the store posts only on the centre it was given";
    }

    std::unique_ptr<CatalogStore> makeStore(std::chrono::milliseconds interval = 120s) {
        return std::make_unique<CatalogStore>(notifications,
                                              CatalogStore::Options{cacheFile, &defaults, interval});
    }

    // Runs the event loop until the refresh ends and gives its index.
    static CatalogStore::IndexPointer await(QFuture<CatalogStore::IndexPointer> future,
                                            int timeoutMs = 20000) {
        EXPECT_TRUE(QTest::qWaitFor([&future] { return future.isFinished(); }, timeoutMs));
        return future.isFinished() ? future.result() : nullptr;
    }

    int count(const QString& name) {
        std::lock_guard lock(mutex);
        return static_cast<int>(posted.count(name));
    }
    QStringList lines() {
        std::lock_guard lock(mutex);
        return logLines;
    }
    // Forgets the requests the backend saw and the lines the store logged, so that a table's next row
    // counts only its own.
    void forgetRequestsAndLines() {
        backend.server().clearRequests();
        std::lock_guard lock(mutex);
        logLines.clear();
    }
    QList<dev::RequestRecord> catalogRequests() {
        QList<dev::RequestRecord> list;
        for (const auto& request : backend.server().requests()) {
            if (request.path == QLatin1String("/api/catalog")) {
                list << request;
            }
        }
        return list;
    }
    QByteArray cacheFileBytes() const {
        QFile file(cacheFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QString cacheFile;
    UserDefaults defaults{home.filePath(QStringLiteral("settings.conf"))};
    test::DevBackend backend;
    NotificationCenter notifications;
    QObject observerContext;
    std::mutex mutex;
    QStringList posted;
    bool postedOffMain = false;
    int postedOnDefaultCenter = 0;
    QStringList logLines;
};

TEST_F(CatalogStoreTest, FollowsTheBackendThroughEveryKindOfAnswer) {
    auto store = makeStore();
    dev::DevServer& server = backend.server();

    // No cache: the first request is unconditional; the 200 is stored in memory, file and defaults.
    store->start(backend.token(), true);
    const auto first = await(store->index());
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitFor([this] { return count(NotificationNames::catalogDidChange) == 1; }, 5000));
    EXPECT_EQ(first->entries().size(), 1u);
    EXPECT_EQ(cacheFileBytes(), server.catalog(true));
    EXPECT_EQ(defaults.string(CatalogStore::etagKey), server.entityTag(true));
    EXPECT_EQ(count(NotificationNames::catalogStatusDidChange), 1);
    ASSERT_TRUE(store->lastChecked().has_value());
    EXPECT_TRUE(store->sourceOK());
    ASSERT_EQ(catalogRequests().size(), 1);
    EXPECT_FALSE(catalogRequests().at(0).ifNoneMatch.has_value());

    // 304 without a checked date and with a failing source: the index stays, only the status changes.
    const QDateTime checkedBefore = *store->lastChecked();
    server.addFault(QStringLiteral("api/catalog"),
                    dev::Fault{.omitHeaders = {QStringLiteral("X-Catalog-Checked")},
                               .setHeaders = {{QStringLiteral("X-Catalog-Ok"), QStringLiteral("0")}}});
    EXPECT_EQ(await(store->index()), first);
    EXPECT_EQ(catalogRequests().last().ifNoneMatch, server.entityTag(true));
    EXPECT_EQ(count(NotificationNames::catalogStatusDidChange), 2);
    EXPECT_EQ(store->lastChecked(), checkedBefore);
    EXPECT_FALSE(store->sourceOK());

    // An undecodable 200 changes nothing and logs one line.
    server.addFault(QStringLiteral("api/catalog"),
                    dev::Fault{.status = 200, .body = QByteArray(R"({"version":1,"items":[)")});
    EXPECT_EQ(await(store->index()), first);
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines().at(0).startsWith(QLatin1String("CatalogStore: refresh failed: ")));
    EXPECT_EQ(count(NotificationNames::catalogStatusDidChange), 2);
    EXPECT_EQ(count(NotificationNames::catalogDidChange), 1);
    EXPECT_EQ(defaults.string(CatalogStore::etagKey), server.entityTag(true));

    // A new catalogue without an entity tag: stored, and the key is gone, so the next request is
    // unconditional.
    server.setCatalog(catalogJson("iPhone 16"));
    server.addFault(QStringLiteral("api/catalog"), dev::Fault{.omitHeaders = {QStringLiteral("ETag")}});
    const auto second = await(store->index());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->entries().at(0).item->name, QStringLiteral("iPhone 16"));
    EXPECT_FALSE(defaults.contains(CatalogStore::etagKey));
    EXPECT_EQ(cacheFileBytes(), server.catalog(true));
    ASSERT_TRUE(QTest::qWaitFor([this] { return count(NotificationNames::catalogDidChange) == 2; }, 5000));
    EXPECT_TRUE(store->sourceOK());

    // 500: one line, nothing else.
    server.addFault(QStringLiteral("api/catalog"), dev::Fault{.status = 500});
    EXPECT_EQ(await(store->index()), second);
    EXPECT_FALSE(catalogRequests().last().ifNoneMatch.has_value());
    EXPECT_EQ(lines().size(), 2);

    // 401: "SessionRejected" once, nothing else.
    server.addFault(QStringLiteral("api/catalog"), dev::Fault{.status = 401});
    EXPECT_EQ(await(store->index()), second);
    ASSERT_TRUE(QTest::qWaitFor([this] { return count(NotificationNames::sessionRejected) == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(count(NotificationNames::sessionRejected), 1);
    EXPECT_EQ(count(NotificationNames::catalogStatusDidChange), 3);
    EXPECT_EQ(count(NotificationNames::catalogDidChange), 2);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(store->currentIndex(), second);
    EXPECT_FALSE(postedOffMain);
}

TEST_F(CatalogStoreTest, StartsFromTheCacheFileAndAsksWithItsStoredTag) {
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    QFile file(cacheFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(backend.server().catalog(true));
    file.close();
    defaults.setValue(CatalogStore::etagKey, backend.server().entityTag(true));

    // The backend is slow: the cached catalogue answers before it does.
    backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 1500});
    auto store = makeStore();
    store->start(backend.token(), true);
    std::atomic<int> calls{0};
    std::atomic<bool> found{false};
    std::atomic<int> answeredBefore{-1};
    store->withIndex([](const CatalogIndex& index) { return index.entries().size(); },
                     [&](const Expected<std::size_t, CatalogStore::StoreError>& result) {
                         answeredBefore = static_cast<int>(catalogRequests().size());
                         found = result.has_value() && *result == 1;
                         ++calls;
                     });
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls == 1; }, 5000));
    EXPECT_TRUE(found);
    EXPECT_EQ(answeredBefore, 0);

    const auto index = await(store->index());
    ASSERT_TRUE(index);
    ASSERT_EQ(catalogRequests().size(), 1);
    EXPECT_EQ(catalogRequests().at(0).ifNoneMatch, backend.server().entityTag(true));
    EXPECT_EQ(catalogRequests().at(0).status, 304);
    QTest::qWait(50);
    EXPECT_EQ(count(NotificationNames::catalogStatusDidChange), 1);
    EXPECT_EQ(count(NotificationNames::catalogDidChange), 0);
}

TEST_F(CatalogStoreTest, WithoutACacheFileTheFirstRequestCarriesNoTag) {
    defaults.setValue(CatalogStore::etagKey, backend.server().entityTag(true));
    auto store = makeStore();
    store->start(backend.token(), true);
    ASSERT_TRUE(await(store->index()));
    ASSERT_EQ(catalogRequests().size(), 1);
    EXPECT_FALSE(catalogRequests().at(0).ifNoneMatch.has_value());
}

// The stored tag is outside input like any other value on disk: sent back as it stands, a line break
// would add a request header, and a NUL or a huge tag would make every refresh fail for ever. A tag of
// at most 1 KiB without control characters goes out verbatim, quoted or not; anything else is removed,
// and the catalogue comes in full.
TEST_F(CatalogStoreTest, AStoredTagIsSentOnlyWhenItCanGoOutAsItStands) {
    const QString tag = backend.server().entityTag(true);
    const auto quoted = [](qsizetype length) -> QString {
        return QLatin1Char('"') + QString(length - 2, QLatin1Char('a')) + QLatin1Char('"');
    };
    struct Row {
        const char* name;
        QString stored;
        bool sent;
        // What a request with the tag gets: 304 when it names the catalogue the backend has.
        int statusWithTag;
    };
    const Row rows[] = {
        {"valid strong", tag, true, 304},
        {"weak", QStringLiteral("W/") + tag, true, 304},
        {"1 KiB", quoted(1024), true, 200},
        {"unquoted", QStringLiteral("abc"), true, 200},
        {"quote inside", QStringLiteral("\"a\"b\""), true, 200},
        {"CR LF", tag + QStringLiteral("\r\nX-Injected: 1"), false, 0},
        {"NUL", tag.left(3) + QChar(u'\0') + tag.mid(3), false, 0},
        {"DEL", tag.left(3) + QChar(u'\x7f') + tag.mid(3), false, 0},
        {"one byte over 1 KiB", quoted(1025), false, 0},
        {"10 MB", quoted(10 * 1024 * 1024), false, 0},
    };
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(cacheFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(backend.server().catalog(true));
        file.close();
        defaults.setValue(CatalogStore::etagKey, row.stored);
        ASSERT_EQ(defaults.string(CatalogStore::etagKey), row.stored) << "the settings file changed the tag";
        forgetRequestsAndLines();

        // The first answer fails, so what the store kept of the tag shows before a download replaces it.
        backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.status = 503});
        auto store = makeStore();
        store->start(backend.token(), true);
        ASSERT_TRUE(await(store->index()));
        ASSERT_EQ(catalogRequests().size(), 1);
        const dev::RequestRecord first = catalogRequests().at(0);
        EXPECT_FALSE(first.headerNames.contains(QStringLiteral("x-injected")));
        if (row.sent) {
            EXPECT_EQ(first.ifNoneMatch, row.stored);
            EXPECT_EQ(defaults.string(CatalogStore::etagKey), row.stored);
        } else {
            EXPECT_FALSE(first.ifNoneMatch.has_value());
            EXPECT_FALSE(defaults.contains(CatalogStore::etagKey));
            // One line that says so, without the tag.
            ASSERT_FALSE(lines().isEmpty());
            EXPECT_TRUE(lines().at(0).startsWith(QLatin1String("CatalogStore: ")));
            EXPECT_LT(lines().join(QLatin1Char('\n')).size(), 400);
        }

        // The next refresh: a 304 for a tag the backend knows, the whole catalogue otherwise.
        ASSERT_TRUE(await(store->index()));
        ASSERT_EQ(catalogRequests().size(), 2);
        EXPECT_EQ(catalogRequests().at(1).status, row.sent ? row.statusWithTag : 200);
        EXPECT_EQ(defaults.string(CatalogStore::etagKey),
                  row.sent && row.statusWithTag == 304 ? row.stored : tag);
        store.reset();
    }
}

// A tag from the backend is judged by the same rule before it is kept: the backend gets back on the next
// refresh exactly what it sent, quoted or not; a tag with a control character or over 1 KiB is not
// stored (one log line says so), and the next request asks for the whole catalogue.
TEST_F(CatalogStoreTest, ATagFromTheBackendGoesBackAsItCame) {
    struct Row {
        const char* name;
        QString answered;
        bool kept;
    };
    const Row rows[] = {
        {"unquoted", QStringLiteral("v2"), true},
        {"strong", QStringLiteral("\"v3\""), true},
        {"weak", QStringLiteral("W/\"v4\""), true},
        {"control character", QStringLiteral("v\t5"), false},
        {"over 1 KiB", QLatin1Char('"') + QString(2000, QLatin1Char('a')) + QLatin1Char('"'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(cacheFile);
        defaults.remove(CatalogStore::etagKey);
        forgetRequestsAndLines();
        backend.server().addFault(QStringLiteral("api/catalog"),
                                  dev::Fault{.setHeaders = {{QStringLiteral("ETag"), row.answered}}});
        auto store = makeStore();
        store->start(backend.token(), true);
        ASSERT_TRUE(await(store->index()));
        EXPECT_EQ(defaults.contains(CatalogStore::etagKey), row.kept);
        EXPECT_EQ(lines().filter(QStringLiteral("entity tag")).size(), row.kept ? 0 : 1);
        if (row.kept) {
            EXPECT_EQ(defaults.string(CatalogStore::etagKey), row.answered);
        }
        ASSERT_TRUE(await(store->index()));
        ASSERT_EQ(catalogRequests().size(), 2);
        EXPECT_EQ(catalogRequests().at(1).ifNoneMatch,
                  row.kept ? std::optional<QString>(row.answered) : std::nullopt);
        store.reset();
    }
}

TEST_F(CatalogStoreTest, CallersWhileARefreshRunsShareItsOneRequest) {
    backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 300});
    auto store = makeStore();
    store->start(backend.token(), true);
    std::atomic<int> successes{0};
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    for (int i = 0; i < 3; ++i) {
        store->withIndex([](const CatalogIndex& index) { return index.entries().size(); },
                         [&](const Expected<std::size_t, CatalogStore::StoreError>& result) {
                             onMain = onMain || MainQueue::isMainThread();
                             successes += result.has_value() && *result == 1;
                             ++calls;
                         });
    }
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls == 3; }, 20000));
    QTest::qWait(50);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(successes, 3);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(catalogRequests().size(), 1);
}

TEST_F(CatalogStoreTest, StopDeletesFileAndTagAndLaterQueriesFailWithoutARequest) {
    auto store = makeStore();
    store->start(backend.token(), true);
    ASSERT_TRUE(await(store->index()));
    ASSERT_TRUE(QFile::exists(cacheFile));
    {
        // The caller (the main thread at sign-out) does no disk work: file and tag go on the pool.
        PoolBlocker blocker;
        store->stop();
        EXPECT_FALSE(store->currentIndex());
        EXPECT_TRUE(QFile::exists(cacheFile));
        EXPECT_TRUE(defaults.contains(CatalogStore::etagKey));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !QFile::exists(cacheFile) && !defaults.contains(CatalogStore::etagKey); }, 5000));

    std::atomic<int> calls{0};
    std::atomic<bool> noCatalog{false};
    store->withIndex([](const CatalogIndex&) { return 0; },
                     [&](const Expected<int, CatalogStore::StoreError>& r) {
                         noCatalog = !r.has_value() && r.error() == CatalogStore::StoreError::noCatalog;
                         ++calls;
                     });
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls == 1; }, 5000));
    EXPECT_TRUE(noCatalog);
    EXPECT_EQ(catalogRequests().size(), 1);
}

// A user switch: the delete of the first user's file, still waiting for the pool, neither feeds the
// next user's start nor takes away the file and tag that user's download writes.
TEST_F(CatalogStoreTest, ADeleteStillPendingNeitherFeedsNorRemovesTheNextUsersCatalogue) {
    auto store = makeStore();
    store->start(backend.token(), true);
    ASSERT_TRUE(await(store->index()));
    {
        PoolBlocker blocker;
        store->stop();
        store->start(backend.token(false), false);
    }
    const auto index = await(store->index());
    ASSERT_TRUE(index);
    EXPECT_FALSE(index->keepsPurchasePrices());
    ASSERT_EQ(catalogRequests().size(), 2);
    EXPECT_FALSE(catalogRequests().last().ifNoneMatch.has_value());
    QTest::qWait(100);
    EXPECT_EQ(cacheFileBytes(), backend.server().catalog(false));
    EXPECT_EQ(defaults.string(CatalogStore::etagKey), backend.server().entityTag(false));
}

TEST_F(CatalogStoreTest, ARefreshOverlappingStopBringsNothingBack) {
    backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 400});
    auto store = makeStore();
    store->start(backend.token(), true);
    const auto joined = store->index();
    QTest::qWait(100);
    store->stop();
    EXPECT_EQ(await(joined), nullptr);
    // Let the answer arrive and anything it might have queued run.
    QTest::qWait(300);
    EXPECT_FALSE(store->currentIndex());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !QFile::exists(cacheFile); }, 5000));
    EXPECT_FALSE(defaults.contains(CatalogStore::etagKey));
    EXPECT_EQ(count(NotificationNames::catalogDidChange) + count(NotificationNames::catalogStatusDidChange) +
                  count(NotificationNames::sessionRejected),
              0);

    // The next user's first request is their own, unconditional and with their own token.
    store->start(backend.token(false), false);
    const auto index = await(store->index());
    ASSERT_TRUE(index);
    EXPECT_FALSE(index->keepsPurchasePrices());
    EXPECT_EQ(catalogRequests().size(), 2);
    EXPECT_FALSE(catalogRequests().last().ifNoneMatch.has_value());
    EXPECT_EQ(defaults.string(CatalogStore::etagKey), backend.server().entityTag(false));
}

TEST_F(CatalogStoreTest, TheTimerRefreshesUntilStop) {
    auto store = makeStore(150ms);
    store->start(backend.token(), true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return catalogRequests().size() >= 3; }, 5000));
    EXPECT_TRUE(catalogRequests().last().ifNoneMatch.has_value());
    store->stop();
    QTest::qWait(50);
    const auto settled = catalogRequests().size();
    QTest::qWait(400);
    EXPECT_EQ(catalogRequests().size(), settled);
}

TEST_F(CatalogStoreTest, TheCacheIsPrivateAndATagNeverOutlivesAFailedWrite) {
    auto store = makeStore();
    store->start(backend.token(), true);
    ASSERT_TRUE(await(store->index()));
    EXPECT_EQ(QFileInfo(cacheFile).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadUser | QFileDevice::WriteUser);
    const auto folderPermissions = QFileInfo(QFileInfo(cacheFile).absolutePath()).permissions();
    EXPECT_FALSE(folderPermissions & (QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther));

    // A folder that cannot be made (a file stands in its place): the index is still current, but no tag
    // is kept for a file that was not written.
    const QString blocker = home.filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    CatalogStore blocked(notifications,
                         CatalogStore::Options{blocker + QStringLiteral("/catalog.json"), &defaults, 120s});
    defaults.setValue(CatalogStore::etagKey, QStringLiteral("\"older\""));
    blocked.start(backend.token(), true);
    ASSERT_TRUE(await(blocked.index()));
    EXPECT_FALSE(defaults.contains(CatalogStore::etagKey));
}

TEST_F(CatalogStoreTest, AUserWithoutTheCostRightNeverGetsPurchasePrices) {
    auto store = makeStore();
    store->start(backend.token(), true);
    const auto withCost = await(store->index());
    ASSERT_TRUE(withCost);
    EXPECT_TRUE(withCost->search({}).at(0).priceIn.has_value());

    // The same cache file read for a user without the right, and a restart while running: neither
    // index may carry the prices.
    backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 500});
    CatalogStore fromCache(notifications, CatalogStore::Options{cacheFile, &defaults, 120s});
    fromCache.start(backend.token(false), false);
    ASSERT_TRUE(QTest::qWaitFor([&fromCache] { return fromCache.currentIndex() != nullptr; }, 5000));
    EXPECT_FALSE(fromCache.currentIndex()->search({}).at(0).priceIn.has_value());
    const auto costless = await(fromCache.index());
    ASSERT_TRUE(costless);
    EXPECT_FALSE(costless->search({}).at(0).priceIn.has_value());

    store->start(backend.token(false), false);
    EXPECT_FALSE(store->currentIndex() && store->currentIndex()->keepsPurchasePrices());
    const auto restarted = await(store->index());
    ASSERT_TRUE(restarted);
    EXPECT_FALSE(restarted->search({}).at(0).priceIn.has_value());
}

// A byte-order mark before a catalogue is skipped, in a download and in the cache file; the file keeps
// the bytes as they came.
TEST_F(CatalogStoreTest, AByteOrderMarkBeforeTheCatalogueIsSkipped) {
    const QByteArray marked = QByteArray("\xEF\xBB\xBF") + catalogJson("Marked");
    for (const bool inCacheFile : {false, true}) {
        SCOPED_TRACE(inCacheFile ? "cache file" : "download");
        QFile::remove(cacheFile);
        defaults.remove(CatalogStore::etagKey);
        backend.server().setCatalog(catalogJson("Unmarked"));
        if (inCacheFile) {
            QDir().mkpath(QFileInfo(cacheFile).absolutePath());
            QFile file(cacheFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(marked);
            file.close();
            // The backend is slow: what the store has first is the file's.
            backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 1500});
        } else {
            backend.server().addFault(QStringLiteral("api/catalog"),
                                      dev::Fault{.status = 200, .body = marked});
        }
        auto store = makeStore();
        store->start(backend.token(), true);
        const QString name = inCacheFile ? [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentIndex() != nullptr; }, 5000));
            return store->currentIndex() ? store->currentIndex()->entries().at(0).item->name : QString();
        }()
                                         : [&] {
                                               const auto index = await(store->index());
                                               return index ? index->entries().at(0).item->name : QString();
                                           }();
        EXPECT_EQ(name, QStringLiteral("Marked"));
        if (!inCacheFile) {
            EXPECT_EQ(cacheFileBytes(), marked);
        }
        (void)await(store->index());
        store.reset();
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// Names the table a child process runs (CatalogStoreUnderAnAddressSpaceLimit).
constexpr char cappedChildVariable[] = "TIVORA_CAPPED_CATALOG_CHILD";

// Runs one table of CatalogStoreUnderAnAddressSpaceLimit in a child process, whose address space the
// table caps: the child must live through every row and pass.
void runCappedChild(const char* table) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(cappedChildVariable), QString::fromLatin1(table));
    // Each thread's allocator arena reserves 64 MB of address space when the thread first allocates, so
    // how much room a read leaves would hang on which threads ran first; with one arena the room is the
    // memory the read takes.
    environment.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The decoder and the index builder start a thread per processor, each with parsers and a stack of
    // its own: on two processors (when the machine has them) the memory a read takes is the same on
    // every machine.
    child.setChildProcessModifier([] {
        cpu_set_t available;
        CPU_ZERO(&available);
        if (::sched_getaffinity(0, sizeof available, &available) != 0) {
            return;
        }
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
            if (CPU_ISSET(cpu, &available)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        }
        ::sched_setaffinity(0, sizeof two, &two);
    });
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CatalogStoreUnderAnAddressSpaceLimit.*")});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The address space the process holds now, in bytes.
qint64 heldAddressSpace() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:")) {
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

// Caps the address space at `room` bytes above what the process holds now (the soft limit only, so
// that the cap can be lifted again).
bool capAddressSpace(qint64 room) {
    const qint64 held = heldAddressSpace();
    rlimit limit{};
    if (held <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(held + room));
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

void liftAddressSpaceCap() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_AS, &limit);
    }
}

// An item list of twenty million zeros (40 MB) or empty objects (60 MB) once asked for 4 GB of item
// records before reading one, and the failed allocation ended the program. The store runs in a child
// process whose address space is capped at 2 GiB above what it holds: each such catalogue, downloaded
// or in the cache file, must fail as an ordinary refresh failure within that room.
TEST_F(CatalogStoreTest, AHostileItemListFailsTheRefreshWithinMemoryInProportion) {
    if (underAddressSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves far more address space than the cap";
    }
    runCappedChild("hostile");
}

// A valid catalogue of 200 000 items too large for the memory left fails at whatever step the memory
// runs out (reading the cache file, the item records, the parsers, a thread that cannot start): the
// refresh fails with the memory line alone, the index in memory stays, and the program goes on. With
// room enough the same catalogue reads. One child process per source, so that the two run side by side.
TEST_F(CatalogStoreTest, ACacheFileBeyondTheMemoryLeftIsIgnoredWithTheMemoryLine) {
    if (underAddressSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves far more address space than the cap";
    }
    runCappedChild("valid cache file");
}

TEST_F(CatalogStoreTest, ADownloadBeyondTheMemoryLeftFailsOnlyTheRefreshWithTheMemoryLine) {
    if (underAddressSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves far more address space than the cap";
    }
    runCappedChild("valid download");
}

// Once the pool's idle threads have expired, each refresh needs a new thread. In a child process where
// none can start (the address space or the thread limit used up), every refresh, the first one over
// the cache file as well as a later one over an index in memory, ends within seconds with the memory
// line, the index in memory stays, queries end with the memory line too (not as ones without a
// catalogue), a stop still deletes the file, and nothing is left holding a pool, so the child quits.
TEST_F(CatalogStoreTest, RefreshesWhoseThreadsCannotStartEndAndLetTheProgramQuit) {
    runCappedChild("no thread");
}

// The child's store and backend, made only in the child: a development backend stopped at once, before
// it has taken a request, may hang in its stop.
class CappedCatalogueChild : public CatalogStoreTest {
public:
    void runHostile();
    void runValid(bool inCacheFile);
    void runWithoutThreads();
    void TestBody() override {}
};

// The child of the tests above.
TEST(CatalogStoreUnderAnAddressSpaceLimit, Run) {
    const QByteArray table = qgetenv(cappedChildVariable);
    if (table.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of the tests that cap the address space";
    }
    CappedCatalogueChild child;
    if (table == "hostile") {
        child.runHostile();
    } else if (table == "valid cache file" || table == "valid download") {
        child.runValid(table == "valid cache file");
    } else if (table == "no thread") {
        child.runWithoutThreads();
    } else {
        FAIL() << "no table " << table.toStdString();
    }
}

void CappedCatalogueChild::runHostile() {
    ASSERT_TRUE(capAddressSpace(qint64(2) << 30));

    const auto hostile = [](const QByteArray& element, const char* itemsKey) -> QByteArray {
        constexpr int count = 20'000'000;
        QByteArray json =
            QByteArray(R"({"version":1,"generated":"","locations":[],"groups":[],"classes":[],")") +
            itemsKey + "\":[";
        json.reserve(json.size() + count * (element.size() + 1) + 2);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                json += ',';
            }
            json += element;
        }
        json += "]}";
        return json;
    };
    struct Row {
        const char* name;
        QByteArray element;
        const char* itemsKey; // an escaped key makes the decoder parse the document whole
        bool inCacheFile;
    };
    const Row rows[] = {
        {"zeros, downloaded", "0", "items", false},
        {"empty objects, downloaded", "{}", "items", false},
        {"zeros, downloaded, parsed whole", "0", "\\u0069tems", false},
        {"zeros, in the cache file", "0", "items", true},
        {"empty objects, in the cache file", "{}", "items", true},
    };
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(cacheFile);
        defaults.remove(CatalogStore::etagKey);
        forgetRequestsAndLines();
        if (row.inCacheFile) {
            // The file gives nothing; the download that follows fills the index.
            QFile file(cacheFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(hostile(row.element, row.itemsKey));
            file.close();
            defaults.setValue(CatalogStore::etagKey, backend.server().entityTag(true));
            auto store = makeStore();
            store->start(backend.token(), true);
            const auto index = await(store->index());
            ASSERT_TRUE(index);
            EXPECT_EQ(index->entries().size(), 1u);
            ASSERT_EQ(catalogRequests().size(), 1);
            EXPECT_FALSE(catalogRequests().at(0).ifNoneMatch.has_value());
            EXPECT_EQ(cacheFileBytes(), backend.server().catalog(true));
            continue;
        }
        auto store = makeStore();
        store->start(backend.token(), true);
        const auto before = await(store->index());
        ASSERT_TRUE(before);
        const QByteArray fileBefore = cacheFileBytes();
        const QString tagBefore = defaults.string(CatalogStore::etagKey);
        backend.server().addFault(QStringLiteral("api/catalog"),
                                  dev::Fault{.status = 200, .body = hostile(row.element, row.itemsKey)});
        EXPECT_EQ(await(store->index()), before);
        ASSERT_EQ(lines().size(), 1);
        EXPECT_TRUE(lines().at(0).startsWith(QLatin1String("CatalogStore: refresh failed: ")));
        EXPECT_EQ(cacheFileBytes(), fileBefore);
        EXPECT_EQ(defaults.string(CatalogStore::etagKey), tagBefore);
    }
}

void CappedCatalogueChild::runValid(bool inCacheFile) {
    constexpr int itemCount = 200'000;
    const std::string generated = gen::generateCatalogJson(itemCount, 12, 7);
    const QByteArray valid(generated.data(), static_cast<qsizetype>(generated.size()));
    // An escaped key makes the decoder parse the document whole, in one parser of its own.
    QByteArray parsedWhole = valid;
    parsedWhole.replace("\"items\":", "\"\\u0069tems\":");
    ASSERT_NE(parsedWhole, valid);
    // Where the size does not matter, a small one spares the time of sending 71 MB.
    const std::string generatedSmall = gen::generateCatalogJson(2000, 12, 7);
    const QByteArray small(generatedSmall.data(), static_cast<qsizetype>(generatedSmall.size()));
    const QString memoryLine =
        QStringLiteral("CatalogStore: refresh failed: There is not enough memory to read the catalogue.");

    // The rooms were measured on this 71 MB document with two processors and one allocator arena; each
    // row names the step where the memory ran out then. A room of 0 leaves the address space alone, but
    // no thread can start. The rows of a source run in this order, each in what the rows before it left.
    // A download always has room for itself: the development backend that serves it shares the cap.
    struct Row {
        const char* name;
        bool inCacheFile;
        const QByteArray* document;
        qint64 roomMiB;
        bool reads;
    };
    const Row rows[] = {
        {"cache file: its read", true, &valid, 60, false},
        {"cache file: the item records", true, &valid, 145, false},
        {"cache file: the parsers", true, &valid, 180, false},
        {"cache file: a thread", true, &valid, 0, false},
        {"cache file: room enough", true, &valid, 2048, true},
        {"download: the parser of the whole document", false, &parsedWhole, 250, false},
        {"download: a thread", false, &small, 0, false},
        {"download: room enough", false, &parsedWhole, 2048, true},
    };
    // Sending 71 MB over loopback and reading it take seconds, many on a busy machine.
    constexpr int slow = 90000;
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    for (const Row& row : rows) {
        if (row.inCacheFile != inCacheFile) {
            continue;
        }
        SCOPED_TRACE(row.name);
        std::optional<test::ThreadStartFailure> noThreads;
        const auto limit = [&] {
            if (row.roomMiB > 0) {
                return capAddressSpace(row.roomMiB << 20);
            }
            // The pool's threads are all started first: a task given to a pool thread that cannot start
            // would never run.
            { const PoolBlocker everyPoolThreadStarted; }
            noThreads.emplace();
            return true;
        };
        const auto lift = [&] {
            liftAddressSpaceCap();
            noThreads.reset();
        };
        QFile::remove(cacheFile);
        defaults.remove(CatalogStore::etagKey);
        backend.server().clearFaults();
        forgetRequestsAndLines();
        if (row.inCacheFile) {
            // The stored tag is the backend's: a file that reads is confirmed unchanged, and one that does
            // not leaves the store without a tag to send, so the backend's own catalogue comes instead.
            QFile file(cacheFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*row.document);
            file.close();
            defaults.setValue(CatalogStore::etagKey, backend.server().entityTag(true));
            // The backend in this process answers only once the file has been read and the limit lifted.
            backend.server().addFault(QStringLiteral("api/catalog"), dev::Fault{.delayMs = 500});
            auto store = makeStore();
            ASSERT_TRUE(limit());
            store->start(backend.token(), true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentIndex() || !lines().isEmpty(); }, slow));
            lift();
            const auto index = await(store->index(), slow);
            ASSERT_TRUE(index);
            if (row.reads) {
                EXPECT_EQ(index->entries().size(), std::size_t(itemCount));
                EXPECT_EQ(lines(), QStringList());
            } else {
                EXPECT_EQ(index->entries().size(), 1u);
                EXPECT_EQ(lines(), QStringList{memoryLine});
            }
            continue;
        }
        auto store = makeStore();
        store->start(backend.token(), true);
        const auto before = await(store->index(), slow);
        ASSERT_TRUE(before);
        const QByteArray fileBefore = cacheFileBytes();
        const QString tagBefore = defaults.string(CatalogStore::etagKey);
        backend.server().addFault(QStringLiteral("api/catalog"),
                                  dev::Fault{.status = 200, .body = *row.document});
        ASSERT_TRUE(limit());
        const auto after = await(store->index(), slow);
        lift();
        ASSERT_TRUE(after);
        if (row.reads) {
            EXPECT_EQ(after->entries().size(), std::size_t(itemCount));
            EXPECT_EQ(lines(), QStringList());
            EXPECT_EQ(cacheFileBytes(), *row.document);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(lines(), QStringList{memoryLine});
            EXPECT_EQ(cacheFileBytes(), fileBefore);
            EXPECT_EQ(defaults.string(CatalogStore::etagKey), tagBefore);
        }
    }
}

void CappedCatalogueChild::runWithoutThreads() {
    const QString memoryLine =
        QStringLiteral("CatalogStore: refresh failed: There is not enough memory to read the catalogue.");
    // Threads end as soon as they are idle, as they do 30 s after a refresh: each task needs a new one.
    WorkerPool& pool = WorkerPool::shared();
    pool.setExpiryTimeout(0ms);
    const auto waitForNoThread = [&pool] {
        return QTest::qWaitFor([&pool] { return pool.threadCount() == 0; });
    };
    // Seconds at most, on a busy machine; a task that no thread took would never end.
    constexpr int ends = 10000;
    // The text a query ends with; empty when it found an index.
    const auto query = [](CatalogStore& store) {
        auto result = std::make_shared<std::optional<std::string>>();
        store.withIndex([](const CatalogIndex& index) { return index.entries().size(); },
                        [result](const Expected<std::size_t, CatalogStore::StoreError>& found) {
                            std::string text;
                            if (!found) {
                                text = CatalogStore::description(found.error()).toStdString();
                            }
                            MainQueue::post([result, text] { *result = text; });
                        });
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result->has_value(); }, ends));
        return result->value_or(std::string());
    };
    const std::string memoryText = "There is not enough memory to read the catalogue.";

    // The development backend starts its worker threads once it listens, maybe only now: one answer
    // first, so that none of them is left to start.
    {
        CatalogStore warmUp(
            notifications,
            CatalogStore::Options{home.filePath(QStringLiteral("warm-up.json")), &defaults, 120s});
        warmUp.start(backend.token(), true);
        ASSERT_TRUE(await(warmUp.index()));
        warmUp.stop();
        ASSERT_TRUE(pool.waitForDone(20000ms));
    }
    forgetRequestsAndLines();
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    {
        QFile file(cacheFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(backend.server().catalog(true));
    }
    defaults.setValue(CatalogStore::etagKey, backend.server().entityTag(true));
    auto store = makeStore();
    {
        SCOPED_TRACE("the start over the cache file");
        ASSERT_TRUE(waitForNoThread());
        const test::ThreadStartFailure noThreads;
        store->start(backend.token(), true);
        EXPECT_FALSE(await(store->index(), ends));
        EXPECT_FALSE(store->currentIndex());
        EXPECT_EQ(query(*store), memoryText);
        ASSERT_FALSE(lines().isEmpty());
        EXPECT_EQ(lines(), QStringList(lines().size(), memoryLine));
        EXPECT_TRUE(catalogRequests().isEmpty());
        EXPECT_EQ(cacheFileBytes(), backend.server().catalog(true));
    }
    forgetRequestsAndLines();
    const auto before = await(store->index());
    ASSERT_TRUE(before);
    EXPECT_EQ(lines(), QStringList());
    {
        SCOPED_TRACE("a later refresh over the index in memory");
        ASSERT_TRUE(waitForNoThread());
        const test::ThreadStartFailure noThreads;
        forgetRequestsAndLines();
        EXPECT_EQ(await(store->index(), ends), before);
        EXPECT_EQ(lines(), QStringList{memoryLine});
        forgetRequestsAndLines();
        EXPECT_EQ(await(store->index(), ends), before) << "a refresh after it does not wait for it";
        EXPECT_EQ(lines(), QStringList{memoryLine});
        EXPECT_EQ(store->currentIndex(), before);
        EXPECT_EQ(query(*store), memoryText) << "the catalogue is there; the memory is what is missing";
        EXPECT_TRUE(catalogRequests().isEmpty());

        store->stop();
        EXPECT_FALSE(QFile::exists(cacheFile)) << "the signed-out user's file goes all the same";
        EXPECT_FALSE(defaults.contains(CatalogStore::etagKey));
        store.reset();

        // Nothing waits for a thread that never started.
        EXPECT_TRUE(pool.waitForDone(5000ms));
        EXPECT_EQ(pool.activeThreadCount(), 0);
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    }
}

} // namespace
