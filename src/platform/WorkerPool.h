#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tivora {

// Runs background tasks on a few threads of its own, like QThreadPool, but a task that no thread can
// take is refused rather than lost. QThreadPool hands a task to a new thread before it knows whether
// that thread starts; when it cannot (no address space left for its stack, the process's thread limit
// reached) the task never runs, nothing says so, and waitForDone (also the one at quit) waits for it
// for ever. Here a task goes to an idle thread, else to a new one; when no new thread can start it
// waits for a thread that is still running one, and only when there is none is it refused.
//
// At most `maxThreadCount` tasks run at once; the rest wait in turn. Threads idle longer than the
// expiry timeout end. A task must not wait for a task started after it, nor throw.
//
// Threads: every call from any thread. Tasks run on the pool's threads.
class WorkerPool {
public:
    // The process-wide pool, made on first use and never destroyed; when the application object goes,
    // it waits for the tasks still running or waiting, as it did for QThreadPool's.
    static WorkerPool& shared();

    // `maxThreadCount` below 1 means one per processor the process may run on.
    explicit WorkerPool(int maxThreadCount = 0);
    // Waits for every task, then lets its idle threads go.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `task` on a thread of the pool. False when no thread can take it: it then runs nothing and
    // is destroyed on the calling thread before this returns.
    [[nodiscard]] bool start(std::function<void()> task);

    // The same, running `refused` on the calling thread when no thread can take `task`: the way for the
    // caller to end what waits for the task.
    template <typename Refused>
    void start(std::function<void()> task, Refused&& refused) {
        if (!start(std::move(task))) {
            refused();
        }
    }

    // Waits until no task runs or waits, at most `timeout` (negative: without a limit). Whether none
    // does.
    bool waitForDone(std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

    // Tasks running now.
    int activeThreadCount() const;
    // Threads that exist, running a task or idle.
    int threadCount() const;
    int maxThreadCount() const;
    // How long a thread waits for a task before it ends (30 s at first; negative: for ever). Applies to
    // the next wait of each idle thread.
    void setExpiryTimeout(std::chrono::milliseconds timeout);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tivora
