#pragma once

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tivora {

// Carries the first exception of work on threads of its own to the thread that waits for them: one that
// left a thread's function would end the process (an allocation that fails on a huge catalogue must
// fail the decode, not the program).
class ThreadExceptions {
public:
    // Runs `work`, keeping what it throws.
    template <typename Work>
    void run(Work&& work) noexcept {
        try {
            work();
        } catch (...) {
            std::lock_guard lock(m_mutex);
            if (!m_first) {
                m_first = std::current_exception();
            }
            m_failed.store(true, std::memory_order_relaxed);
        }
    }
    // `work` as a thread's function that keeps what it throws here.
    template <typename Work>
    auto guarded(Work work) {
        return [this, work = std::move(work)]() mutable {
            run(work);
        };
    }
    // Whether some work has thrown; the others may stop early.
    bool failed() const { return m_failed.load(std::memory_order_relaxed); }
    // Throws the first exception kept, if any. Only once every thread has been joined.
    void rethrow() const {
        if (m_first) {
            std::rethrow_exception(m_first);
        }
    }

private:
    std::mutex m_mutex;
    std::exception_ptr m_first;
    std::atomic<bool> m_failed = false;
};

// Work on threads of its own beside the caller, joined where the caller needs its results. What any of
// them throws comes out of a join only once every one of them has ended, so that none is still running
// (or keeping an exception of its own) when it does. A thread that cannot start throws from `start`
// (std::system_error) and runs nothing; the threads started before are joined as usual.
class HelperThreads {
public:
    HelperThreads() = default;
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    // Joins whatever still runs, throwing nothing: the caller is leaving on an exception of its own.
    ~HelperThreads() { joinAll(); }

    // Runs `work` on a new thread; its number is the count of threads started before.
    template <typename Work>
    std::size_t start(Work work) {
        m_threads.emplace_back(m_exceptions.guarded(std::move(work)));
        return m_threads.size() - 1;
    }
    // Waits for thread `number`; when it or any other has thrown, waits for them all and throws the
    // first exception kept.
    void join(std::size_t number) {
        m_threads.at(number).join();
        if (m_exceptions.failed()) {
            joinAll();
            m_exceptions.rethrow();
        }
    }
    // Waits for every thread and throws the first exception kept, if any.
    void joinAllAndRethrow() {
        joinAll();
        m_exceptions.rethrow();
    }

private:
    void joinAll() noexcept {
        for (std::jthread& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    ThreadExceptions m_exceptions;
    std::vector<std::jthread> m_threads;
};

// The most chunks parallelFor splits work into.
inline constexpr std::size_t maxParallelChunks = 8;

// Processors this process may run on: fewer than the machine has under a CPU set or affinity mask,
// and more threads than that only take turns.
inline std::size_t workerCount() {
    return static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
}

// Runs `work(begin, end)` over [0, count) in a few contiguous chunks on plain threads and waits for
// them. Index building uses it for the per-item work that does not depend on other items; the threads
// are its own, so a caller on a pool thread cannot starve the pool. Small inputs stay on the caller.
template <typename Work>
void parallelFor(std::size_t count, std::size_t minimumChunk, Work&& work) {
    const std::size_t hardware = workerCount();
    const std::size_t chunks =
        std::min<std::size_t>({hardware, maxParallelChunks, std::max<std::size_t>(1, count / minimumChunk)});
    if (chunks <= 1) {
        work(std::size_t(0), count);
        return;
    }
    // What any chunk throws comes out here once every thread has been joined.
    ThreadExceptions exceptions;
    {
        std::vector<std::jthread> threads;
        threads.reserve(chunks - 1);
        const std::size_t step = (count + chunks - 1) / chunks;
        exceptions.run([&] {
            for (std::size_t c = 1; c < chunks; ++c) {
                const std::size_t begin = std::min(count, c * step);
                const std::size_t end = std::min(count, begin + step);
                threads.emplace_back(
                    [&work, &exceptions, begin, end] { exceptions.run([&] { work(begin, end); }); });
            }
            work(std::size_t(0), std::min(count, step));
        });
    }
    exceptions.rethrow();
}

// Block size for parallelBlocks: blocks enough for the threads to even out, none below `minimum`.
inline std::size_t parallelBlockSize(std::size_t count, std::size_t minimum) {
    return std::max<std::size_t>({1, minimum, count / (maxParallelChunks * 8)});
}

inline std::size_t parallelBlockCount(std::size_t count, std::size_t blockSize) {
    return (count + blockSize - 1) / blockSize;
}

// Runs `work(state, block, begin, end)` over [0, count) cut into blocks of `blockSize` items, block b
// covering [b * blockSize, ...). A few threads take the blocks in turn, so a thread on a busy or shared
// core holds up the whole no longer than one block; each thread first makes its own `state` with
// `makeState()`. Small inputs stay on the caller.
template <typename MakeState, typename Work>
void parallelBlocks(std::size_t count, std::size_t blockSize, MakeState&& makeState, Work&& work) {
    const std::size_t blocks = parallelBlockCount(count, blockSize);
    const std::size_t hardware = workerCount();
    const std::size_t threadCount = std::min({hardware, maxParallelChunks, blocks});
    std::atomic<std::size_t> next = 0;
    ThreadExceptions exceptions;
    const auto run = [&] {
        exceptions.run([&] {
            auto state = makeState();
            for (std::size_t block = next++; block < blocks && !exceptions.failed(); block = next++) {
                work(state, block, block * blockSize, std::min(count, (block + 1) * blockSize));
            }
        });
    };
    if (threadCount <= 1) {
        run();
        exceptions.rethrow();
        return;
    }
    // What any block throws comes out here once every thread has been joined.
    {
        std::vector<std::jthread> threads;
        threads.reserve(threadCount - 1);
        exceptions.run([&] {
            for (std::size_t t = 1; t < threadCount; ++t) {
                threads.emplace_back(run);
            }
        });
        run();
    }
    exceptions.rethrow();
}

// Sorts `values` with `less` (a strict total order) by sorting a few parts on their own threads and
// merging them pairwise.
template <typename T, typename Less>
void parallelSort(std::vector<T>& values, std::size_t minimumPart, Less less) {
    const std::size_t hardware = workerCount();
    std::size_t parts =
        std::min<std::size_t>({hardware, 8, std::max<std::size_t>(1, values.size() / minimumPart)});
    if (parts <= 1) {
        std::sort(values.begin(), values.end(), less);
        return;
    }
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t p = 0; p <= parts; ++p) {
        bounds[p] = values.size() * p / parts;
    }
    const auto at = [&values](std::size_t offset) {
        return values.begin() + static_cast<std::ptrdiff_t>(offset);
    };
    parallelFor(parts, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t p = begin; p < end; ++p) {
            std::sort(at(bounds[p]), at(bounds[p + 1]), less);
        }
    });
    while (bounds.size() > 2) {
        const std::size_t pairs = (bounds.size() - 1) / 2;
        parallelFor(pairs, 1, [&](std::size_t begin, std::size_t end) {
            for (std::size_t p = begin; p < end; ++p) {
                std::inplace_merge(at(bounds[2 * p]), at(bounds[2 * p + 1]), at(bounds[2 * p + 2]), less);
            }
        });
        std::vector<std::size_t> merged;
        for (std::size_t b = 0; b < bounds.size(); b += 2) {
            merged.push_back(bounds[b]);
        }
        if (merged.back() != bounds.back()) {
            merged.push_back(bounds.back());
        }
        bounds = std::move(merged);
    }
}

} // namespace tivora
