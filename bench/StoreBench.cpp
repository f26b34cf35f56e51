// The catalogue store: start from the cache file (in a fresh process and in a warm one), a refresh that
// the backend answers 304, and the longest time the main thread is held up while the store starts and
// refreshes. The backend is the development backend in this process, on a loopback port.
#include "BenchSupport.h"
#include "backend/Backend.h"
#include "catalog-gen/CatalogGenerator.h"
#include "catalog/CatalogIndex.h"
#include "catalog/CatalogStore.h"
#include "devserver/DevServer.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <time.h>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

constexpr const char* kChildVariable = "TIVORA_STORE_BENCH_CHILD";
constexpr const char* kCacheVariable = "TIVORA_STORE_BENCH_CACHE";
constexpr const char* kDefaultsVariable = "TIVORA_STORE_BENCH_DEFAULTS";
constexpr const char* kTokenVariable = "TIVORA_STORE_BENCH_TOKEN";

// Runs the main thread's event loop until `done` holds, ticking a precise 1 ms timer. Between two ticks
// the main thread could not react; what it spent working there (its own CPU time, so that a busy
// machine's scheduling does not count as the store's doing) is a stall. The longest wall-clock gap is
// kept too, for reading next to it.
class MainThreadWatch {
public:
    // False when `timeout` passed first.
    template <typename Done>
    bool runUntil(Done done, std::chrono::milliseconds timeout = 120s) {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        qint64 lastCpu = threadCpuNanoseconds();
        bool finished = false;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = threadCpuNanoseconds();
            m_longestGapMs = std::max(m_longestGapMs, (now - last) / 1e6 - 1.0);
            m_longestStallMs = std::max(m_longestStallMs, (cpu - lastCpu) / 1e6);
            last = now;
            lastCpu = cpu;
            if (done()) {
                finished = true;
                loop.quit();
            } else if (clock.elapsed() > timeout.count()) {
                loop.quit();
            }
        });
        tick.start();
        loop.exec();
        return finished;
    }

    double longestStallMs() const { return m_longestStallMs; }
    double longestGapMs() const { return m_longestGapMs; }

private:
    static qint64 threadCpuNanoseconds() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }

    double m_longestStallMs = 0;
    double m_longestGapMs = 0;
};

// Waits (with the event loop running) for the answer of one withIndex call.
bool awaitWithIndex(CatalogStore& store, MainThreadWatch& watch) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto found = std::make_shared<std::atomic<bool>>(false);
    store.withIndex([](const CatalogIndex& index) { return index.entries().size(); },
                    [done, found](const Expected<std::size_t, CatalogStore::StoreError>& result) {
                        *found = result.has_value() && *result > 0;
                        *done = true;
                    });
    return watch.runUntil([&done] { return done->load(); }) && *found;
}

bool awaitIndex(QFuture<CatalogStore::IndexPointer> future, MainThreadWatch& watch) {
    return watch.runUntil([&future] { return future.isFinished(); }) && future.result() != nullptr;
}

// The large generated catalogue served by an in-process development backend, and a cache file plus
// user-defaults file that hold it with its entity tag, as a signed-in user's machine would.
struct Setup {
    std::unique_ptr<dev::DevServer> server;
    QTemporaryDir folder;
    QString cacheFile;
    QString defaultsFile;
    QString token;
    std::unique_ptr<UserDefaults> defaults;
    double longestStallMs = 0;

    static Setup& get() {
        static Setup setup;
        return setup;
    }

    void noteStall(double ms) { longestStallMs = std::max(longestStallMs, ms); }

private:
    Setup() {
        const auto& size = bench::catalogSize();
        const std::string json = gen::generateCatalogJson(size.items, size.locations, 20261217);
        server = std::make_unique<dev::DevServer>(QByteArray::fromStdString(json));
        if (!server->start(0)) {
            std::fprintf(stderr, "store bench: cannot start the development backend\n");
            std::abort();
        }
        Backend::setBaseUrl(server->baseUrl());
        const auto users = dev::DevServer::defaultUsers();
        const auto costUser =
            std::find_if(users.begin(), users.end(), [](const auto& user) { return user.cost; });
        token = server->issueToken(costUser->email);
        cacheFile = folder.filePath(QStringLiteral("cache/catalog.json"));
        defaultsFile = folder.filePath(QStringLiteral("settings.conf"));
        defaults = std::make_unique<UserDefaults>(defaultsFile);
        // One real download fills the cache file and the stored tag exactly as the product does.
        CatalogStore store(NotificationCenter::defaultCenter(),
                           CatalogStore::Options{cacheFile, defaults.get(), 120s});
        store.start(token, true);
        MainThreadWatch watch;
        if (!awaitIndex(store.index(), watch) || !QFile::exists(cacheFile)) {
            std::fprintf(stderr, "store bench: the first download failed\n");
            std::abort();
        }
    }
};

// Cold start: a fresh process of this program starts a store on the cache file and answers one
// withIndex; the whole process, from spawn to exit, is timed.
void StoreColdStart(benchmark::State& state) {
    Setup& setup = Setup::get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(kCacheVariable), setup.cacheFile);
    environment.insert(QString::fromLatin1(kDefaultsVariable), setup.defaultsFile);
    environment.insert(QString::fromLatin1(kTokenVariable), setup.token);
    environment.insert(QString::fromLatin1(Backend::baseUrlVariable), setup.server->baseUrl().toString());
    environment.insert(QStringLiteral("TIVORA_BENCH_CATALOG"),
                       QString::fromStdString(bench::catalogSize().name));
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^StoreColdStartChild/")});
        const bool finished = child.waitForFinished(120000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        const QByteArray output = child.readAllStandardOutput();
        const qsizetype at = output.indexOf("store-child ok stall_ms=");
        if (!finished || child.exitCode() != 0 || at < 0) {
            state.SkipWithError("the child process did not answer");
            break;
        }
        const QByteArray stall = output.mid(at + 24).split('\n').value(0);
        setup.noteStall(stall.toDouble());
        state.counters["max_stall_ms"] = std::max(state.counters["max_stall_ms"].value, stall.toDouble());
    }
}
BENCHMARK(StoreColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The child's side of the cold start (registered only in the child).
void StoreColdStartChild(benchmark::State& state) {
    for (auto _ : state) {
        UserDefaults defaults(qEnvironmentVariable(kDefaultsVariable));
        Backend::configureBaseUrlFromEnvironment();
        auto* store =
            new CatalogStore(NotificationCenter::defaultCenter(),
                             CatalogStore::Options{qEnvironmentVariable(kCacheVariable), &defaults, 120s});
        MainThreadWatch watch;
        store->start(qEnvironmentVariable(kTokenVariable), true);
        const bool ok = awaitWithIndex(*store, watch);
        std::printf("store-child %s stall_ms=%.3f\n", ok ? "ok" : "failed", watch.longestStallMs());
        std::fflush(stdout);
        // The answer is what is timed; tearing down a large index is not part of a start.
        std::_Exit(ok ? 0 : 1);
    }
}
[[maybe_unused]] const bool childRegistered = [] {
    if (std::getenv(kChildVariable)) {
        benchmark::RegisterBenchmark("StoreColdStartChild", StoreColdStartChild)->Iterations(1);
    }
    return true;
}();

// Warm start: a new store in this process (parser, page cache and heap warm) on the same cache file,
// to the first withIndex answer.
void StoreWarmStart(benchmark::State& state) {
    Setup& setup = Setup::get();
    for (auto _ : state) {
        auto store = std::make_unique<CatalogStore>(
            NotificationCenter::defaultCenter(),
            CatalogStore::Options{setup.cacheFile, setup.defaults.get(), 120s});
        MainThreadWatch watch;
        QElapsedTimer clock;
        clock.start();
        store->start(setup.token, true);
        const bool ok = awaitWithIndex(*store, watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        setup.noteStall(watch.longestStallMs());
        state.counters["max_stall_ms"] =
            std::max(state.counters["max_stall_ms"].value, watch.longestStallMs());
        if (!ok) {
            state.SkipWithError("no index");
            break;
        }
        // Not timed: the store lets go of its large index.
        store.reset();
    }
}
BENCHMARK(StoreWarmStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A refresh answered 304: the index in memory stays, nothing is decoded or copied.
void StoreRefresh304(benchmark::State& state) {
    Setup& setup = Setup::get();
    CatalogStore store(NotificationCenter::defaultCenter(),
                       CatalogStore::Options{setup.cacheFile, setup.defaults.get(), 120s});
    MainThreadWatch watch;
    store.start(setup.token, true);
    if (!awaitIndex(store.index(), watch)) {
        state.SkipWithError("no index");
        return;
    }
    const CatalogStore::IndexPointer before = store.currentIndex();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = awaitIndex(store.index(), watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!ok || store.currentIndex() != before) {
            state.SkipWithError("the refresh replaced the index");
            break;
        }
    }
    setup.noteStall(watch.longestStallMs());
    state.counters["max_stall_ms"] = watch.longestStallMs();
}
BENCHMARK(StoreRefresh304)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// A whole download (200) of the large catalogue into a store without a cache file: decode, index and
// cache write all happen while the main thread is watched.
void StoreDownloadStall(benchmark::State& state) {
    Setup& setup = Setup::get();
    for (auto _ : state) {
        QTemporaryDir empty;
        UserDefaults defaults(empty.filePath(QStringLiteral("settings.conf")));
        auto store = std::make_unique<CatalogStore>(
            NotificationCenter::defaultCenter(),
            CatalogStore::Options{empty.filePath(QStringLiteral("catalog.json")), &defaults, 120s});
        MainThreadWatch watch;
        QElapsedTimer clock;
        clock.start();
        store->start(setup.token, true);
        const bool ok = awaitIndex(store->index(), watch);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.counters["max_stall_ms"] =
            std::max(state.counters["max_stall_ms"].value, watch.longestStallMs());
        state.counters["max_gap_ms"] = std::max(state.counters["max_gap_ms"].value, watch.longestGapMs());
        setup.noteStall(watch.longestStallMs());
        if (!ok) {
            state.SkipWithError("no index");
            break;
        }
        store.reset();
    }
}
BENCHMARK(StoreDownloadStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void storeSummary() {
    const auto ms = [](const char* name) {
        const double seconds = bench::secondsOf(name);
        return seconds < 0 ? -1.0 : seconds * 1000.0;
    };
    if (ms("StoreColdStart") < 0 && ms("StoreWarmStart") < 0 && ms("StoreRefresh304") < 0 &&
        ms("StoreDownloadStall") < 0) {
        return;
    }
    bench::recordSummary("cold_start_ms", ms("StoreColdStart"));
    bench::recordSummary("warm_start_ms", ms("StoreWarmStart"));
    bench::recordSummary("refresh_304_ms", ms("StoreRefresh304"));
    bench::recordSummary("max_main_thread_stall_ms", Setup::get().longestStallMs);
}
[[maybe_unused]] const bool summaryAdded = bench::addSummaryStep(&storeSummary);

} // namespace
