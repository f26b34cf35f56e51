#include "platform/WorkerPool.h"

#include "support/ThreadStartFailure.h"

#include <QSemaphore>
#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <thread>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// Allocations with operator new fail, on this thread only, while one of these lives.
thread_local int failingAllocations = 0;

struct FailingAllocations {
    FailingAllocations() { ++failingAllocations; }
    ~FailingAllocations() { --failingAllocations; }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

} // namespace

// This program's operator new: the one it replaces (the C++ library's, or the address sanitizer's),
// unless the calling thread holds a FailingAllocations. Every other form of new and delete stays the
// replaced library's, so each allocation is freed by its own allocator.
void* operator new(std::size_t size) {
    using Allocate = void* (*)(std::size_t);
    static const auto next = reinterpret_cast<Allocate>(::dlsym(RTLD_NEXT, "_Znwm"));
    if (failingAllocations > 0 || next == nullptr) {
        throw std::bad_alloc();
    }
    return next(size);
}

namespace {

// Tasks that run until released; the semaphores are shared with them, so they may outlive the test's
// scope by the moment a released thread takes to leave `acquire`.
struct Gates {
    QSemaphore started;
    QSemaphore release;
};

// Counts how many copies of it are alive, to see where a refused task goes.
struct Held {
    explicit Held(std::atomic<int>& alive)
        : alive(alive) {
        ++alive;
    }
    ~Held() { --alive; }
    std::atomic<int>& alive;
};

// More tasks than threads: they all run, at most `maxThreadCount` at once, and waitForDone sees them
// end.
TEST(WorkerPoolTest, RunsEveryTaskWithAtMostItsThreadsAtOnce) {
    WorkerPool pool(2);
    auto gates = std::make_shared<Gates>();
    std::atomic<int> running = 0, most = 0, ran = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(pool.start([gates, &running, &most, &ran] {
            const int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            gates->started.release();
            gates->release.acquire();
            --running;
            ++ran;
        }));
    }
    gates->started.acquire(2);
    EXPECT_EQ(pool.activeThreadCount(), 2);
    EXPECT_FALSE(pool.waitForDone(50ms));
    gates->release.release(6);
    EXPECT_TRUE(pool.waitForDone(20000ms));
    EXPECT_EQ(ran, 6);
    EXPECT_EQ(most, 2);
    EXPECT_EQ(pool.activeThreadCount(), 0);
}

// Where no thread can start, a task is refused (and goes on the caller) when no thread of the pool is
// left to take it, and waits for one that is still running a task otherwise. Idle threads that expire
// leave nothing behind.
TEST(WorkerPoolTest, ATaskNoThreadCanTakeIsRefusedAtOnce) {
    WorkerPool pool(4);
    pool.setExpiryTimeout(0ms);
    std::atomic<int> alive = 0;
    bool refused = false;
    {
        const test::ThreadStartFailure noThreads;
        pool.start([held = std::make_shared<Held>(alive)] {},
                   [&] {
                       refused = true;
                       EXPECT_EQ(alive, 0) << "the refused task is gone before its caller hears of it";
                   });
        EXPECT_TRUE(refused);
        EXPECT_TRUE(pool.waitForDone(0ms));
    }

    auto gates = std::make_shared<Gates>();
    ASSERT_TRUE(pool.start([gates] {
        gates->started.release();
        gates->release.acquire();
    }));
    gates->started.acquire();
    std::atomic<bool> ranAfter = false;
    {
        const test::ThreadStartFailure noThreads;
        EXPECT_TRUE(pool.start([&ranAfter] { ranAfter = true; }));
        gates->release.release();
        EXPECT_TRUE(pool.waitForDone(20000ms));
        EXPECT_TRUE(ranAfter) << "the running thread took it after its own task";
    }
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (pool.threadCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(pool.threadCount(), 0);
}

// When std::thread cannot even allocate its own state, the thread never starts: the task is refused
// and the place it took under the cap is given back, so with a cap of one the next task still runs and
// the pool can be waited for (as it is at quit).
TEST(WorkerPoolTest, AThreadWhoseStateCannotBeAllocatedIsRefusedAndGivesItsPlaceBack) {
    auto pool = std::make_unique<WorkerPool>(1);
    pool->setExpiryTimeout(0ms);
    std::atomic<int> alive = 0;
    std::function<void()> task = [held = std::make_shared<Held>(alive)] {
    };
    bool refused = false;
    bool threw = false;
    {
        const FailingAllocations noMemory;
        try {
            pool->start(std::move(task), [&refused] { refused = true; });
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_TRUE(refused);
    EXPECT_EQ(alive, 0) << "the refused task is gone";
    EXPECT_EQ(pool->threadCount(), 0);

    std::atomic<bool> ranAfter = false;
    EXPECT_TRUE(pool->start([&ranAfter] { ranAfter = true; }));
    const bool done = pool->waitForDone(20000ms);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ranAfter);
    if (!done) {
        // Its destructor would wait for ever.
        (void)pool.release();
    }
}

} // namespace
