#pragma once

#include "models/Expected.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace tivora {

class CatalogIndex;
class NotificationCenter;
class UserDefaults;

// Owns the one catalogue index of the process and keeps it current while a user is signed in: the
// cached file first, then a download at once and every 120 s with the entity tag of the copy it holds,
// one request at a time. Screens hear of changes through "CatalogDidChange" and
// "CatalogStatusDidChange"; a rejected token posts "SessionRejected". All three are posted on the
// notification centre the store is given, on the main thread, with no object.
//
// Threads: start, stop and the queries may be called from any thread. Requests go out on the main
// thread; decoding, indexing and the cache file run on the worker pool (platform/WorkerPool), so the
// main thread never waits for a catalogue. Work that no thread can take ends at once, a refresh as well
// as a query, with the memory line. `lastChecked` and `sourceOK` belong to the main thread.
class CatalogStore {
public:
    // noCatalog: no index in memory, and one refresh brought none. outOfMemory: no thread could take the
    // query (the memory, or the process's room for threads, has run out), index or not.
    enum class StoreError { noCatalog, outOfMemory };

    using IndexPointer = std::shared_ptr<const CatalogIndex>;

    static const QString etagKey; // "catalogETag"

    // Localized text of a store error.
    static QString description(StoreError error);

    // The process-wide store, made on first use and never destroyed; it posts on the default centre.
    static CatalogStore& shared();

    struct Options;
    // `notifications` must outlive the store.
    CatalogStore(NotificationCenter& notifications, const Options& options);
    ~CatalogStore();
    CatalogStore(const CatalogStore&) = delete;
    CatalogStore& operator=(const CatalogStore&) = delete;

    // Starts (or restarts) keeping the index current for the user with `token`. `seesCost` says whether
    // the user may see purchase prices: without it the index carries none, also from the cache file, and
    // an index in memory built for the other right is dropped. A refresh begun before brings nothing
    // back. Without an index in memory the cache file is decoded on the pool; the first request waits
    // for it so that it carries the file's entity tag.
    void start(const QString& token, bool seesCost);

    // Signs the store out: forgets the token and the index, stops the timer, and deletes the cache file
    // and the stored entity tag on the pool (never on the caller's thread; a write still under way
    // never brings them back, and a start that follows never reads them). A refresh still running
    // brings nothing back.
    void stop();

    // The index in memory after joining the refresh in flight or starting one; null when none came (no
    // token, a failure, a refresh overtaken by stop or start). Every call gets a future of its own, so
    // each caller may attach its own continuation.
    QFuture<IndexPointer> index();

    // The index in memory right now, without waiting (null when there is none).
    IndexPointer currentIndex() const;

    // Runs `body` on the index (the one in memory, the one the cache file gives while it is being read,
    // or else the one a refresh brings) and hands its value to `completion` as a success, or
    // StoreError::noCatalog when there is still no index. Both run on a pool thread, never on the main
    // thread, and `completion` runs exactly once; only when no thread can take the query does
    // `completion` get StoreError::outOfMemory on the calling thread, without `body`.
    template <typename Body, typename Completion>
    void withIndex(Body body, Completion completion) {
        using Value = std::invoke_result_t<Body&, const CatalogIndex&>;
        withIndexPointer([body = std::move(body), completion = std::move(completion)](
                             const Expected<IndexPointer, StoreError>& found) mutable {
            if (found) {
                completion(Expected<Value, StoreError>(body(**found)));
            } else {
                completion(Expected<Value, StoreError>(makeUnexpected(found.error())));
            }
        });
    }

    // Runs `work` once on a pool thread with the index (never null), or noCatalog when there is none
    // after one refresh; at once on the calling thread with outOfMemory when no thread can take it.
    void withIndexPointer(std::function<void(const Expected<IndexPointer, StoreError>&)> work);

    // When the backend last checked its catalogue source, and whether the source was healthy then, as
    // the last answer said. Main thread only.
    std::optional<QDateTime> lastChecked() const;
    bool sourceOK() const;

private:
    class Impl;
    std::shared_ptr<Impl> m_impl;
};

// Construction settings; the defaults are the product's, tests point them elsewhere.
struct CatalogStore::Options {
    // The cache file; empty means the product's "catalog.json" path.
    QString cacheFilePath;
    // The user-defaults store that holds "catalogETag"; null means the standard one.
    UserDefaults* userDefaults = nullptr;
    std::chrono::milliseconds refreshInterval{std::chrono::seconds(120)};
};

} // namespace tivora
