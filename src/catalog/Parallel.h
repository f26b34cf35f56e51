#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace tivora {

// Runs `work(begin, end)` over [0, count) in a few contiguous chunks on plain threads and waits for
// them. Index building uses it for the per-item work that does not depend on other items; the threads
// are its own, so a caller on a pool thread cannot starve the pool. Small inputs stay on the caller.
template <typename Work>
void parallelFor(std::size_t count, std::size_t minimumChunk, Work&& work) {
    const std::size_t hardware = std::max<unsigned>(1, std::thread::hardware_concurrency());
    const std::size_t chunks =
        std::min<std::size_t>({hardware, 8, std::max<std::size_t>(1, count / minimumChunk)});
    if (chunks <= 1) {
        work(std::size_t(0), count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(chunks - 1);
    const std::size_t step = (count + chunks - 1) / chunks;
    for (std::size_t c = 1; c < chunks; ++c) {
        const std::size_t begin = std::min(count, c * step);
        const std::size_t end = std::min(count, begin + step);
        threads.emplace_back([&work, begin, end] { work(begin, end); });
    }
    work(std::size_t(0), std::min(count, step));
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace tivora
