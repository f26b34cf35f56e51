#include "catalog/CatalogStore.h"

#include "backend/EntityTag.h"
#include "catalog/CatalogStoreBackend.h"
#include "catalog/Parallel.h"
#include "platform/FreedMemory.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace tivora {

const QString CatalogStore::etagKey = QStringLiteral("catalogETag");

QString CatalogStore::description(StoreError error) {
    switch (error) {
    case StoreError::outOfMemory:
        return CatalogStoreBackend::outOfMemory().description;
    case StoreError::noCatalog:
        break;
    }
    return QCoreApplication::translate(
        "CatalogStore", "The product catalogue could not be loaded. Check the network connection.",
        "No catalogue");
}

namespace {

// One refresh and everyone waiting for it. It always ends with a result (null when it brought no
// index), also when it is dropped unfinished, so a joiner is never left waiting. Each joiner has a
// waiter of its own: a QFuture shared by several callers would keep only the last continuation.
class Flight {
public:
    using Waiter = std::function<void(const CatalogStore::IndexPointer&)>;

    ~Flight() { finish(nullptr); }

    // `waiter` runs once with the result: on the thread that finishes the refresh, or at once when it
    // has already ended. It must be quick.
    void join(Waiter waiter) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_finished) {
                m_waiters.push_back(std::move(waiter));
                return;
            }
        }
        waiter(m_result);
    }

    void finish(CatalogStore::IndexPointer index) {
        std::vector<Waiter> waiters;
        {
            std::lock_guard lock(m_mutex);
            if (m_finished) {
                return;
            }
            m_finished = true;
            m_result = std::move(index);
            waiters.swap(m_waiters);
        }
        for (const Waiter& waiter : waiters) {
            waiter(m_result);
        }
    }

private:
    std::mutex m_mutex;
    bool m_finished = false;
    CatalogStore::IndexPointer m_result; // written once, before m_finished is set
    std::vector<Waiter> m_waiters;
};

// Hands what a decode or a dropped index freed back to the system when it goes out of scope; declared
// first in a function, it runs after every other local is gone.
struct ReleaseFreedMemory {
    ReleaseFreedMemory() = default;
    ReleaseFreedMemory(const ReleaseFreedMemory&) = delete;
    ReleaseFreedMemory& operator=(const ReleaseFreedMemory&) = delete;
    ~ReleaseFreedMemory() { FreedMemory::releaseToSystem(); }
};

// The line of a refresh that failed, with its localized reason.
void logRefreshFailure(const QString& reason) {
    Log::write(QStringLiteral("CatalogStore: refresh failed: %1"), reason);
}

// The line of a refresh whose work found no thread to run on: like a thread of the decoder that
// cannot start, the memory (or the process's room for threads) has run out.
void logNoThread() {
    logRefreshFailure(CatalogStoreBackend::outOfMemory().description);
}

// Runs the store's background work on the worker pool, which, unlike QThreadPool, says when no thread
// can take it: then `refused` runs on the calling thread and ends what waits for the work.
template <typename Refused>
void runInBackground(std::function<void()> work, Refused&& refused) {
    WorkerPool::shared().start(std::move(work), std::forward<Refused>(refused));
}

// Where an entity tag comes from, for the line that says it was dropped.
enum class TagOrigin { stored, answer };

// The one place where entity tags are judged, the stored one as well as the backend's: a tag goes out
// again, verbatim, only when it is of bounded length and holds no control character. Anything else is
// forgotten, so that the next request asks for the whole catalogue. The tag itself is never logged (it
// may be megabytes, or hold a line break).
std::optional<QString> usableTag(std::optional<QString> tag, TagOrigin origin) {
    if (!tag || EntityTag::isValid(*tag)) {
        return tag;
    }
    Log::line(origin == TagOrigin::stored
                  ? QStringLiteral("CatalogStore: dropped the stored entity tag: not a valid entity tag of "
                                   "at most %1 bytes")
                        .arg(EntityTag::maxBytes)
                  : QStringLiteral("CatalogStore: ignored the answer's entity tag: not a valid entity tag "
                                   "of at most %1 bytes")
                        .arg(EntityTag::maxBytes));
    return std::nullopt;
}

// Lets go of an index on the pool: freeing a large catalogue takes long enough to be felt on the main
// thread, and must never happen under the store's lock. When no thread can take it, it goes here.
void releaseOnPool(CatalogStore::IndexPointer index) {
    if (index) {
        runInBackground(
            [index = std::move(index)]() mutable {
                const ReleaseFreedMemory release;
                index.reset();
            },
            [] {});
    }
}

} // namespace

class CatalogStore::Impl : public std::enable_shared_from_this<Impl> {
public:
    Impl(NotificationCenter& notifications, const Options& options);
    ~Impl();

    void start(const QString& token, bool seesCost);
    void stop();
    void shutdown();
    QFuture<IndexPointer> index();
    IndexPointer currentIndex() const;
    std::shared_ptr<Flight> joinRefresh();
    void withIndexPointer(std::function<void(const Expected<IndexPointer, StoreError>&)> work);

    // Main thread only.
    std::optional<QDateTime> lastChecked;
    bool sourceOK = true;

private:
    using Generation = std::uint64_t;

    void runRefresh(const std::shared_ptr<Flight>& flight, Generation generation);
    void sendRequest(const std::shared_ptr<Flight>& flight, Generation generation, bool seesCost,
                     const QString& token);
    void loadCached(const std::shared_ptr<Flight>& cacheLoad, Generation generation, bool seesCost);
    // Ends the load of the cache file with what it gave (null for nothing).
    void finishCacheLoad(const std::shared_ptr<Flight>& cacheLoad, Generation generation, bool seesCost,
                         IndexPointer loaded, std::optional<QString> etag);
    // The index of the cache file, with its stored tag in `etag`; null when there is no file to read
    // (or the generation has passed). Throws nothing.
    Expected<IndexPointer, CatalogStoreBackend::Failure> readCacheFile(Generation generation, bool seesCost,
                                                                       std::optional<QString>& etag);
    // Deletes the cache file and its tag when a stop asked for it and no later write has replaced
    // them. Only with m_fileLock held.
    void removeSignedOutFile();
    void handleAnswer(const std::shared_ptr<Flight>& flight, Generation generation, bool seesCost,
                      CatalogFetchOutcome outcome);
    void storeDownload(const std::shared_ptr<Flight>& flight, Generation generation, bool seesCost,
                       CatalogFetchOutcome outcome);
    // The index of a downloaded body, with the cache file written to its temporary name in `file` (null
    // when that failed). Throws nothing.
    Expected<IndexPointer, CatalogStoreBackend::Failure> readDownload(QByteArray body, bool seesCost,
                                                                      std::unique_ptr<QSaveFile>& file) const;
    void complete(const std::shared_ptr<Flight>& flight, Generation generation);
    bool isCurrent(Generation generation) const;
    // The cache file written to its temporary name, ready to be committed; null when that failed.
    std::unique_ptr<QSaveFile> prepareCacheFile(const QByteArray& bytes) const;
    void updateStatus(const std::optional<QDateTime>& checked, bool ok);
    void startTimer(Generation generation);
    void stopTimer();

    // Posts only for the current generation, so never after the store is gone.
    NotificationCenter& m_notifications;
    const QString m_cacheFilePath;
    UserDefaults& m_defaults;
    const std::chrono::milliseconds m_refreshInterval;
    // Lives on the main thread: network answers and the timer are delivered there.
    QObject* m_mainContext = nullptr;

    mutable std::mutex m_lock; // guards the fields below; never held across a wait, request or file
    IndexPointer m_index;
    std::optional<QString> m_etag;
    std::optional<QString> m_token;
    bool m_seesCost = false;
    bool m_indexHasCost = false;
    // The load of the cache file under way, if any; it ends with the index it gave (null for none).
    std::shared_ptr<Flight> m_cacheLoad;
    std::shared_ptr<Flight> m_refresh;
    // Bumped by start and stop: a refresh of an earlier generation brings nothing back.
    Generation m_generation = 0;
    // The generation of the last stop, whose file and tag are to go.
    Generation m_removalRequested = 0;

    // Serializes the cache file and its entity tag: reading, writing and deleting them.
    mutable std::mutex m_fileLock;
    // The generation whose write or delete the file last saw (0: a file from an earlier run). Guarded
    // by m_fileLock.
    Generation m_fileGeneration = 0;

    // Main thread only.
    QPointer<QTimer> m_timer;
};

CatalogStore::Impl::Impl(NotificationCenter& notifications, const Options& options)
    : m_notifications(notifications)
    , m_cacheFilePath(options.cacheFilePath.isEmpty() ? CatalogStoreBackend::cacheFilePath()
                                                      : options.cacheFilePath)
    , m_defaults(options.userDefaults ? *options.userDefaults : UserDefaults::standard())
    , m_refreshInterval(options.refreshInterval)
    , m_mainContext(new QObject) {
    if (auto* app = QCoreApplication::instance()) {
        m_mainContext->moveToThread(app->thread());
    }
}

CatalogStore::Impl::~Impl() {
    // The timer is a child of the context and goes with it. Asked of the context's own thread rather than
    // of the application: the last reference may go while the application object is being destroyed
    // (with a queued call), when there is no application to ask and posting a deferred delete would
    // wait forever for the event list that is being cleared.
    if (m_mainContext->thread() == QThread::currentThread()) {
        delete m_mainContext;
    } else {
        m_mainContext->deleteLater();
    }
}

void CatalogStore::Impl::start(const QString& token, bool seesCost) {
    Generation generation = 0;
    IndexPointer dropped;
    std::shared_ptr<Flight> cacheLoad;
    {
        std::lock_guard lock(m_lock);
        generation = ++m_generation;
        m_token = token;
        m_seesCost = seesCost;
        // An index built for another cost right would show purchase prices to a user without it (or
        // hide them from one with it): drop it and let the next refresh build the right one.
        if (m_index && m_indexHasCost != seesCost) {
            dropped = std::move(m_index);
            m_index.reset();
            m_etag.reset();
        }
        // The cache file is decoded on the pool, so a large catalogue never holds up the caller; callers
        // that come meanwhile wait for it rather than for the network.
        m_cacheLoad = m_index ? nullptr : std::make_shared<Flight>();
        cacheLoad = m_cacheLoad;
        m_refresh.reset();
    }
    releaseOnPool(std::move(dropped));
    if (cacheLoad) {
        runInBackground([self = shared_from_this(), cacheLoad, generation,
                         seesCost] { self->loadCached(cacheLoad, generation, seesCost); },
                        [this, cacheLoad, generation, seesCost] {
                            logNoThread();
                            finishCacheLoad(cacheLoad, generation, seesCost, nullptr, std::nullopt);
                        });
    }
    (void)joinRefresh();
    std::weak_ptr<Impl> weak = weak_from_this();
    MainQueue::post(m_mainContext, [weak, generation] {
        if (auto self = weak.lock()) {
            self->startTimer(generation);
        }
    });
}

void CatalogStore::Impl::stop() {
    IndexPointer dropped;
    {
        std::lock_guard lock(m_lock);
        m_removalRequested = ++m_generation;
        m_token.reset();
        dropped = std::move(m_index);
        m_index.reset();
        m_etag.reset();
        // Detached: their joiners still get an answer, but the next request is the next user's own.
        m_cacheLoad.reset();
        m_refresh.reset();
    }
    releaseOnPool(std::move(dropped));
    // Deleting a large file and syncing the settings file would hold up the caller (the main thread
    // at sign-out). On the pool the delete can come after a start of the next user, so it goes only
    // when no later write has replaced the file, and a later read of the file deletes it first. When
    // no thread can take it, it goes here all the same: the file holds the user's purchase prices.
    const auto remove = [self = shared_from_this()] {
        std::lock_guard fileLock(self->m_fileLock);
        self->removeSignedOutFile();
    };
    runInBackground(remove, remove);
    std::weak_ptr<Impl> weak = weak_from_this();
    MainQueue::post(m_mainContext, [weak] {
        if (auto self = weak.lock()) {
            self->stopTimer();
        }
    });
}

void CatalogStore::Impl::shutdown() {
    {
        std::lock_guard lock(m_lock);
        ++m_generation;
        m_token.reset();
        m_refresh.reset();
    }
    if (MainQueue::isMainThread()) {
        stopTimer();
    } else {
        std::weak_ptr<Impl> weak = weak_from_this();
        MainQueue::post(m_mainContext, [weak] {
            if (auto self = weak.lock()) {
                self->stopTimer();
            }
        });
    }
}

std::shared_ptr<Flight> CatalogStore::Impl::joinRefresh() {
    std::shared_ptr<Flight> flight;
    Generation generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_refresh) {
            return m_refresh;
        }
        flight = std::make_shared<Flight>();
        m_refresh = flight;
        generation = m_generation;
    }
    runInBackground([self = shared_from_this(), flight, generation] { self->runRefresh(flight, generation); },
                    [this, flight, generation] {
                        logNoThread();
                        complete(flight, generation);
                    });
    return flight;
}

QFuture<CatalogStore::IndexPointer> CatalogStore::Impl::index() {
    auto promise = std::make_shared<QPromise<IndexPointer>>();
    promise->start();
    QFuture<IndexPointer> future = promise->future();
    joinRefresh()->join([promise](const IndexPointer& index) {
        promise->addResult(index);
        promise->finish();
    });
    return future;
}

CatalogStore::IndexPointer CatalogStore::Impl::currentIndex() const {
    std::lock_guard lock(m_lock);
    return m_index;
}

void CatalogStore::Impl::withIndexPointer(
    std::function<void(const Expected<IndexPointer, StoreError>&)> work) {
    IndexPointer index;
    std::shared_ptr<Flight> cacheLoad;
    {
        std::lock_guard lock(m_lock);
        index = m_index;
        cacheLoad = m_cacheLoad;
    }
    // A query that finds no thread to run on ends at once, so that its caller is not left waiting for
    // ever, and says why: with the memory line, as a refresh does, also when an index is in memory (it
    // is not the catalogue that is missing, and the network is not to blame). It is not answered on the
    // calling thread instead: that is the main thread, and a query may go through the whole catalogue.
    auto shared =
        std::make_shared<std::function<void(const Expected<IndexPointer, StoreError>&)>>(std::move(work));
    auto run = [shared](const IndexPointer& index) {
        runInBackground(
            [shared, index] {
                if (index) {
                    (*shared)(index);
                } else {
                    (*shared)(makeUnexpected(StoreError::noCatalog));
                }
            },
            [shared] { (*shared)(makeUnexpected(StoreError::outOfMemory)); });
    };
    if (index) {
        run(index);
        return;
    }
    if (!cacheLoad) {
        joinRefresh()->join(std::move(run));
        return;
    }
    // A catalogue on disk answers at once; the network is waited for only when the file gave none.
    cacheLoad->join([weak = weak_from_this(), run = std::move(run)](const IndexPointer& index) {
        auto self = weak.lock();
        if (index || !self) {
            run(index);
            return;
        }
        self->joinRefresh()->join(run);
    });
}

bool CatalogStore::Impl::isCurrent(Generation generation) const {
    std::lock_guard lock(m_lock);
    return generation == m_generation;
}

void CatalogStore::Impl::runRefresh(const std::shared_ptr<Flight>& flight, Generation generation) {
    std::optional<QString> token;
    bool seesCost = false;
    std::shared_ptr<Flight> cacheLoad;
    {
        std::lock_guard lock(m_lock);
        if (generation != m_generation) {
            flight->finish(nullptr);
            return;
        }
        token = m_token;
        seesCost = m_seesCost;
        cacheLoad = m_cacheLoad;
    }
    if (!token) {
        complete(flight, generation);
        return;
    }
    if (!cacheLoad) {
        sendRequest(flight, generation, seesCost, *token);
        return;
    }
    // The request carries the tag of the cached catalogue, so it waits for the file to be read.
    cacheLoad->join([self = shared_from_this(), flight, generation, seesCost, token = *token](
                        const IndexPointer&) { self->sendRequest(flight, generation, seesCost, token); });
}

void CatalogStore::Impl::sendRequest(const std::shared_ptr<Flight>& flight, Generation generation,
                                     bool seesCost, const QString& token) {
    std::optional<QString> etag;
    {
        std::lock_guard lock(m_lock);
        // Without an index the request carries no tag, so the backend sends the whole catalogue.
        if (m_index) {
            etag = m_etag;
        }
    }
    MainQueue::post(m_mainContext, [self = shared_from_this(), flight, generation, seesCost, token, etag] {
        // Stopped or restarted meanwhile: the old user's token goes out no more.
        if (!self->isCurrent(generation)) {
            flight->finish(nullptr);
            return;
        }
        CatalogStoreBackend::fetch(token, etag, self->m_mainContext,
                                   [self, flight, generation, seesCost](CatalogFetchOutcome outcome) {
                                       self->handleAnswer(flight, generation, seesCost, std::move(outcome));
                                   });
    });
}

void CatalogStore::Impl::loadCached(const std::shared_ptr<Flight>& cacheLoad, Generation generation,
                                    bool seesCost) {
    const ReleaseFreedMemory release; // the file's bytes, and the index when a download came first
    std::optional<QString> etag;
    // A file that does not read is not reported: without it the store simply waits for the first
    // download. Running out of memory on it is, like any refresh that does.
    IndexPointer loaded;
    if (auto read = readCacheFile(generation, seesCost, etag)) {
        loaded = std::move(*read);
    } else if (read.error().outOfMemory) {
        logRefreshFailure(read.error().description);
    }
    finishCacheLoad(cacheLoad, generation, seesCost, std::move(loaded), std::move(etag));
}

void CatalogStore::Impl::finishCacheLoad(const std::shared_ptr<Flight>& cacheLoad, Generation generation,
                                         bool seesCost, IndexPointer loaded, std::optional<QString> etag) {
    IndexPointer result;
    {
        std::lock_guard lock(m_lock);
        // A download that finished meanwhile is newer than the file.
        if (generation == m_generation && !m_index && loaded) {
            m_index = std::move(loaded);
            m_indexHasCost = seesCost;
            m_etag = std::move(etag);
        }
        if (generation == m_generation) {
            result = m_index;
        }
        if (m_cacheLoad == cacheLoad) {
            m_cacheLoad.reset();
        }
    }
    cacheLoad->finish(std::move(result));
}

Expected<CatalogStore::IndexPointer, CatalogStoreBackend::Failure>
CatalogStore::Impl::readCacheFile(Generation generation, bool seesCost, std::optional<QString>& etag) {
    // A file larger than the memory left must fail its start like a download would, not the program
    // (and every later start with it, while the file stays).
    try {
        QByteArray bytes;
        {
            std::lock_guard fileLock(m_fileLock);
            // A file that a stop wants gone belongs to the user who signed out.
            removeSignedOutFile();
            QFile file(m_cacheFilePath);
            if (isCurrent(generation) && file.open(QIODevice::ReadOnly)) {
                bytes = file.readAll();
                if (m_defaults.contains(CatalogStore::etagKey)) {
                    etag = usableTag(m_defaults.string(CatalogStore::etagKey), TagOrigin::stored);
                    if (!etag) {
                        m_defaults.remove(CatalogStore::etagKey);
                    }
                }
            }
        }
        if (bytes.isEmpty()) {
            return IndexPointer();
        }
        return CatalogStoreBackend::buildIndex(std::move(bytes), seesCost);
    } catch (...) {
        return makeUnexpected(CatalogStoreBackend::failureOf(std::current_exception()));
    }
}

void CatalogStore::Impl::removeSignedOutFile() {
    Generation requested = 0;
    {
        std::lock_guard lock(m_lock);
        requested = m_removalRequested;
    }
    if (requested > m_fileGeneration) {
        QFile::remove(m_cacheFilePath);
        m_defaults.remove(CatalogStore::etagKey);
        m_fileGeneration = requested;
    }
}

void CatalogStore::Impl::handleAnswer(const std::shared_ptr<Flight>& flight, Generation generation,
                                      bool seesCost, CatalogFetchOutcome outcome) {
    switch (outcome.kind) {
    case CatalogFetchOutcome::Kind::updated:
        runInBackground(
            [self = shared_from_this(), flight, generation, seesCost,
             outcome = std::make_shared<CatalogFetchOutcome>(std::move(outcome))] {
                self->storeDownload(flight, generation, seesCost, std::move(*outcome));
            },
            [this, flight, generation] {
                logNoThread();
                complete(flight, generation);
            });
        return;
    case CatalogFetchOutcome::Kind::unchanged:
        if (isCurrent(generation)) {
            updateStatus(outcome.answer.checked, outcome.answer.ok);
        }
        break;
    case CatalogFetchOutcome::Kind::rejected:
        if (isCurrent(generation)) {
            m_notifications.post(NotificationNames::sessionRejected);
        }
        break;
    case CatalogFetchOutcome::Kind::failed:
        logRefreshFailure(outcome.errorDescription);
        break;
    }
    complete(flight, generation);
}

void CatalogStore::Impl::storeDownload(const std::shared_ptr<Flight>& flight, Generation generation,
                                       bool seesCost, CatalogFetchOutcome outcome) {
    const ReleaseFreedMemory release; // the body, the decode's leftovers and the replaced index
    std::unique_ptr<QSaveFile> file;
    auto indexed = readDownload(std::move(outcome.answer.data), seesCost, file);
    if (!indexed) {
        logRefreshFailure(indexed.error().description);
        complete(flight, generation);
        return;
    }
    IndexPointer built = std::move(*indexed);
    const std::optional<QString> etag = usableTag(std::move(outcome.answer.etag), TagOrigin::answer);
    IndexPointer replaced;
    {
        std::lock_guard fileLock(m_fileLock);
        // Even when this write fails, the signed-out user's file must not stay.
        removeSignedOutFile();
        {
            std::lock_guard lock(m_lock);
            if (generation != m_generation) {
                flight->finish(nullptr);
                return;
            }
            replaced = std::exchange(m_index, std::move(built));
            m_indexHasCost = seesCost;
            m_etag = etag;
        }
        // The tag names the file's content: it is kept only next to the file it belongs to, so a later
        // start never pairs an older file with a newer tag.
        if (file && file->commit() && etag) {
            m_defaults.setValue(CatalogStore::etagKey, *etag);
        } else {
            m_defaults.remove(CatalogStore::etagKey);
        }
        m_fileGeneration = generation;
    }
    MainQueue::post(m_mainContext, [self = shared_from_this(), flight, generation,
                                    checked = outcome.answer.checked, ok = outcome.answer.ok] {
        if (self->isCurrent(generation)) {
            self->updateStatus(checked, ok);
            self->m_notifications.post(NotificationNames::catalogDidChange);
        }
        self->complete(flight, generation);
    });
}

Expected<CatalogStore::IndexPointer, CatalogStoreBackend::Failure>
CatalogStore::Impl::readDownload(QByteArray body, bool seesCost, std::unique_ptr<QSaveFile>& file) const {
    // The body is decoded on a thread of its own while this one writes the cache file, so that the
    // body can go before the index is built: the body, the decoded records and the index are never
    // all held at once. The slow part of the cache write happens here, before any lock is taken; stop
    // waits at most for the commit. A file whose body does not decode is discarded unwritten. Not a
    // pool thread: pool work never waits for other pool work, which may be waiting for a free thread.
    try {
        std::optional<Expected<Catalog, CatalogStoreBackend::Failure>> decoded;
        {
            HelperThreads decoder;
            decoder.start([&body, &decoded] { decoded = CatalogStoreBackend::decode(body); });
            file = prepareCacheFile(body);
            decoder.joinAllAndRethrow();
        }
        body = QByteArray();
        if (!*decoded) {
            file.reset();
            return makeUnexpected(std::move(decoded->error()));
        }
        return CatalogStoreBackend::makeIndex(std::move(**decoded), seesCost);
    } catch (...) {
        file.reset();
        return makeUnexpected(CatalogStoreBackend::failureOf(std::current_exception()));
    }
}

void CatalogStore::Impl::complete(const std::shared_ptr<Flight>& flight, Generation generation) {
    IndexPointer result;
    {
        std::lock_guard lock(m_lock);
        if (m_refresh == flight) {
            m_refresh.reset();
        }
        if (generation == m_generation) {
            result = m_index;
        }
    }
    flight->finish(std::move(result));
}

std::unique_ptr<QSaveFile> CatalogStore::Impl::prepareCacheFile(const QByteArray& bytes) const {
    const QString folder = QFileInfo(m_cacheFilePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        return nullptr;
    }
    // The file holds purchase prices: only the user may enter the folder or read the file.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto file = std::make_unique<QSaveFile>(m_cacheFilePath);
    if (!file->open(QIODevice::WriteOnly)) {
        return nullptr;
    }
    // QSaveFile makes its temporary file with the default mode; narrow it before any byte is written.
    if (!file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file->write(bytes) != bytes.size()) {
        file->cancelWriting();
        return nullptr;
    }
    return file;
}

void CatalogStore::Impl::updateStatus(const std::optional<QDateTime>& checked, bool ok) {
    if (checked) {
        lastChecked = checked;
    }
    sourceOK = ok;
    m_notifications.post(NotificationNames::catalogStatusDidChange);
}

void CatalogStore::Impl::startTimer(Generation generation) {
    if (!isCurrent(generation)) {
        return;
    }
    stopTimer();
    m_timer = new QTimer(m_mainContext);
    m_timer->setInterval(m_refreshInterval);
    std::weak_ptr<Impl> weak = weak_from_this();
    QObject::connect(m_timer, &QTimer::timeout, m_mainContext, [weak] {
        if (auto self = weak.lock()) {
            (void)self->joinRefresh();
        }
    });
    m_timer->start();
}

void CatalogStore::Impl::stopTimer() {
    delete m_timer.data();
    m_timer = nullptr;
}

// ---------------------------------------------------------------------------------------------------

CatalogStore& CatalogStore::shared() {
    static CatalogStore* store = new CatalogStore(NotificationCenter::defaultCenter(), Options{});
    return *store;
}

CatalogStore::CatalogStore(NotificationCenter& notifications, const Options& options)
    : m_impl(std::make_shared<Impl>(notifications, options)) {}

CatalogStore::~CatalogStore() {
    // Work still under way holds the state until it ends, but brings nothing back and starts nothing.
    m_impl->shutdown();
}

void CatalogStore::start(const QString& token, bool seesCost) {
    m_impl->start(token, seesCost);
}

void CatalogStore::stop() {
    m_impl->stop();
}

QFuture<CatalogStore::IndexPointer> CatalogStore::index() {
    return m_impl->index();
}

CatalogStore::IndexPointer CatalogStore::currentIndex() const {
    return m_impl->currentIndex();
}

void CatalogStore::withIndexPointer(std::function<void(const Expected<IndexPointer, StoreError>&)> work) {
    m_impl->withIndexPointer(std::move(work));
}

std::optional<QDateTime> CatalogStore::lastChecked() const {
    return m_impl->lastChecked;
}

bool CatalogStore::sourceOK() const {
    return m_impl->sourceOK;
}

} // namespace tivora
