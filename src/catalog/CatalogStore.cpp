#include "catalog/CatalogStore.h"

#include "catalog/CatalogStoreBackend.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace tivora {

const QString CatalogStore::etagKey = QStringLiteral("catalogETag");

QString CatalogStore::description(StoreError /*error*/) {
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

// Lets go of an index on the pool: freeing a large catalogue takes long enough to be felt on the main
// thread, and must never happen under the store's lock.
void releaseOnPool(CatalogStore::IndexPointer index) {
    if (index) {
        QThreadPool::globalInstance()->start([index = std::move(index)]() mutable { index.reset(); });
    }
}

} // namespace

class CatalogStore::Impl : public std::enable_shared_from_this<Impl> {
public:
    explicit Impl(const Options& options);
    ~Impl();

    void start(const QString& token, bool seesCost);
    void stop();
    void shutdown();
    QFuture<IndexPointer> index();
    IndexPointer currentIndex() const;
    std::shared_ptr<Flight> joinRefresh();
    void withIndexPointer(std::function<void(IndexPointer)> work);

    // Main thread only.
    std::optional<QDateTime> lastChecked;
    bool sourceOK = true;

private:
    using Generation = std::uint64_t;

    void runRefresh(const std::shared_ptr<Flight>& flight, Generation generation);
    void loadCached(Generation generation, bool seesCost);
    void handleAnswer(const std::shared_ptr<Flight>& flight, Generation generation, bool seesCost,
                      CatalogFetchOutcome outcome);
    void storeDownload(const std::shared_ptr<Flight>& flight, Generation generation, bool seesCost,
                       CatalogFetchOutcome outcome);
    void complete(const std::shared_ptr<Flight>& flight, Generation generation);
    bool isCurrent(Generation generation) const;
    // The cache file written to its temporary name, ready to be committed; null when that failed.
    std::unique_ptr<QSaveFile> prepareCacheFile(const QByteArray& bytes) const;
    void updateStatus(const std::optional<QDateTime>& checked, bool ok);
    void startTimer(Generation generation);
    void stopTimer();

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
    bool m_cacheLoadPending = false;
    std::shared_ptr<Flight> m_refresh;
    // Bumped by start and stop: a refresh of an earlier generation brings nothing back.
    Generation m_generation = 0;

    // Serializes the cache write (with its entity tag) against the delete of stop.
    mutable std::mutex m_fileLock;

    // Main thread only.
    QPointer<QTimer> m_timer;
};

CatalogStore::Impl::Impl(const Options& options)
    : m_cacheFilePath(options.cacheFilePath.isEmpty() ? CatalogStoreBackend::cacheFilePath()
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
        // The cache file is decoded by the first refresh, on the pool, so a large catalogue never
        // holds up the caller.
        m_cacheLoadPending = !m_index;
        m_refresh.reset();
    }
    releaseOnPool(std::move(dropped));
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
        ++m_generation;
        m_token.reset();
        dropped = std::move(m_index);
        m_index.reset();
        m_etag.reset();
        m_cacheLoadPending = false;
        // Detached: its joiners still get their answer, but the next request is the next user's own.
        m_refresh.reset();
    }
    releaseOnPool(std::move(dropped));
    {
        std::lock_guard fileLock(m_fileLock);
        QFile::remove(m_cacheFilePath);
        m_defaults.remove(CatalogStore::etagKey);
    }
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
    QThreadPool::globalInstance()->start(
        [self = shared_from_this(), flight, generation] { self->runRefresh(flight, generation); });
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

void CatalogStore::Impl::withIndexPointer(std::function<void(IndexPointer)> work) {
    if (IndexPointer index = currentIndex()) {
        QThreadPool::globalInstance()->start([work = std::move(work), index] { work(index); });
        return;
    }
    joinRefresh()->join([work = std::move(work)](const IndexPointer& index) {
        QThreadPool::globalInstance()->start([work, index] { work(index); });
    });
}

bool CatalogStore::Impl::isCurrent(Generation generation) const {
    std::lock_guard lock(m_lock);
    return generation == m_generation;
}

void CatalogStore::Impl::runRefresh(const std::shared_ptr<Flight>& flight, Generation generation) {
    std::optional<QString> token;
    bool seesCost = false;
    bool loadCache = false;
    {
        std::lock_guard lock(m_lock);
        if (generation != m_generation) {
            flight->finish(nullptr);
            return;
        }
        token = m_token;
        seesCost = m_seesCost;
        loadCache = m_cacheLoadPending;
        m_cacheLoadPending = false;
    }
    if (!token) {
        complete(flight, generation);
        return;
    }
    if (loadCache) {
        loadCached(generation, seesCost);
    }
    std::optional<QString> etag;
    {
        std::lock_guard lock(m_lock);
        // Without an index the request carries no tag, so the backend sends the whole catalogue.
        if (m_index) {
            etag = m_etag;
        }
    }
    MainQueue::post(m_mainContext, [self = shared_from_this(), flight, generation, seesCost, token = *token,
                                    etag] {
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

void CatalogStore::Impl::loadCached(Generation generation, bool seesCost) {
    QFile file(m_cacheFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    auto built = CatalogStoreBackend::buildIndex(bytes, seesCost);
    if (!built) {
        return;
    }
    std::optional<QString> etag;
    if (m_defaults.contains(CatalogStore::etagKey)) {
        etag = m_defaults.string(CatalogStore::etagKey);
    }
    std::lock_guard lock(m_lock);
    // A download that finished meanwhile is newer than the file.
    if (generation == m_generation && !m_index) {
        m_index = std::move(*built);
        m_indexHasCost = seesCost;
        m_etag = std::move(etag);
    }
}

void CatalogStore::Impl::handleAnswer(const std::shared_ptr<Flight>& flight, Generation generation,
                                      bool seesCost, CatalogFetchOutcome outcome) {
    switch (outcome.kind) {
    case CatalogFetchOutcome::Kind::updated:
        QThreadPool::globalInstance()->start([self = shared_from_this(), flight, generation, seesCost,
                                              outcome = std::move(outcome)]() mutable {
            self->storeDownload(flight, generation, seesCost, std::move(outcome));
        });
        return;
    case CatalogFetchOutcome::Kind::unchanged:
        if (isCurrent(generation)) {
            updateStatus(outcome.answer.checked, outcome.answer.ok);
        }
        break;
    case CatalogFetchOutcome::Kind::rejected:
        if (isCurrent(generation)) {
            NotificationCenter::defaultCenter().post(NotificationNames::sessionRejected);
        }
        break;
    case CatalogFetchOutcome::Kind::failed:
        Log::write(QStringLiteral("CatalogStore: refresh failed: %1"), outcome.errorDescription);
        break;
    }
    complete(flight, generation);
}

void CatalogStore::Impl::storeDownload(const std::shared_ptr<Flight>& flight, Generation generation,
                                       bool seesCost, CatalogFetchOutcome outcome) {
    auto built = CatalogStoreBackend::buildIndex(outcome.answer.data, seesCost);
    if (!built) {
        Log::write(QStringLiteral("CatalogStore: refresh failed: %1"), built.error());
        complete(flight, generation);
        return;
    }
    // The slow part of the cache write happens before any lock is taken; stop waits at most for the
    // rename below.
    std::unique_ptr<QSaveFile> file = prepareCacheFile(outcome.answer.data);
    IndexPointer replaced;
    {
        std::lock_guard fileLock(m_fileLock);
        {
            std::lock_guard lock(m_lock);
            if (generation != m_generation) {
                flight->finish(nullptr);
                return;
            }
            replaced = std::exchange(m_index, std::move(*built));
            m_indexHasCost = seesCost;
            m_etag = outcome.answer.etag;
        }
        // The tag names the file's content: it is kept only next to the file it belongs to, so a later
        // start never pairs an older file with a newer tag.
        if (file && file->commit() && outcome.answer.etag) {
            m_defaults.setValue(CatalogStore::etagKey, *outcome.answer.etag);
        } else {
            m_defaults.remove(CatalogStore::etagKey);
        }
    }
    MainQueue::post(m_mainContext, [self = shared_from_this(), flight, generation,
                                    checked = outcome.answer.checked, ok = outcome.answer.ok] {
        if (self->isCurrent(generation)) {
            self->updateStatus(checked, ok);
            NotificationCenter::defaultCenter().post(NotificationNames::catalogDidChange);
        }
        self->complete(flight, generation);
    });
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
    NotificationCenter::defaultCenter().post(NotificationNames::catalogStatusDidChange);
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
    static CatalogStore* store = new CatalogStore(Options{});
    return *store;
}

CatalogStore::CatalogStore(const Options& options)
    : m_impl(std::make_shared<Impl>(options)) {}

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

void CatalogStore::withIndexPointer(std::function<void(IndexPointer)> work) {
    m_impl->withIndexPointer(std::move(work));
}

std::optional<QDateTime> CatalogStore::lastChecked() const {
    return m_impl->lastChecked;
}

bool CatalogStore::sourceOK() const {
    return m_impl->sourceOK;
}

} // namespace tivora
