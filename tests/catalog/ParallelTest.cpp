#include "catalog/Parallel.h"

#include "support/ThreadStartFailure.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <system_error>
#include <thread>

using namespace tivora;
using namespace std::chrono_literals;

namespace {

// A helper that fails while another still runs: the failure comes out of the join only once the other
// has ended, and never races with the other's own failure.
TEST(HelperThreadsTest, AFailureComesOutOnceEveryHelperHasEnded) {
    std::atomic<bool> firstFailing = false;
    std::atomic<bool> secondEnded = false;
    HelperThreads helpers;
    const std::size_t first = helpers.start([&] {
        firstFailing = true;
        throw std::runtime_error("first");
    });
    helpers.start([&] {
        while (!firstFailing) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(100ms);
        secondEnded = true;
        throw std::runtime_error("second");
    });
    EXPECT_THROW(helpers.join(first), std::runtime_error);
    EXPECT_TRUE(secondEnded);
}

// A thread that cannot start throws out of the call that wanted it, after the threads started before it
// have ended; nothing reaches std::terminate.
TEST(HelperThreadsTest, AThreadThatCannotStartFailsTheCallNotTheProgram) {
    std::atomic<int> ran = 0;
    {
        HelperThreads helpers;
        helpers.start([&] { ++ran; });
        {
            const test::ThreadStartFailure noThreads;
            EXPECT_THROW(helpers.start([&] { ++ran; }), std::system_error);
        }
        EXPECT_NO_THROW(helpers.joinAllAndRethrow());
    }
    EXPECT_EQ(ran, 1);

    if (workerCount() < 2) {
        GTEST_SKIP() << "parallelFor and parallelBlocks start no thread on one processor";
    }
    const test::ThreadStartFailure noThreads;
    std::atomic<std::size_t> done = 0;
    EXPECT_THROW(parallelFor(1000, 1, [&](std::size_t begin, std::size_t end) { done += end - begin; }),
                 std::system_error);
    EXPECT_THROW(parallelBlocks(
                     1000, 10, [] { return 0; },
                     [&](int&, std::size_t, std::size_t begin, std::size_t end) { done += end - begin; }),
                 std::system_error);
}

} // namespace
