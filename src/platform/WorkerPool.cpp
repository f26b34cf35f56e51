#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tivora {

struct WorkerPool::State {
    explicit State(int max)
        : maxThreads(max) {}

    // A thread's life: it takes the waiting tasks in turn and, once there are none, waits for the next
    // one up to the expiry timeout. Holds the state, which so outlives the pool object.
    static void run(const std::shared_ptr<State>& state) {
        std::unique_lock lock(state->mutex);
        for (;;) {
            if (!state->queue.empty()) {
                std::function<void()> task = std::move(state->queue.front());
                state->queue.pop_front();
                ++state->busy;
                lock.unlock();
                task();
                // What the task holds goes before the pool counts it done.
                task = nullptr;
                lock.lock();
                --state->busy;
                if (state->busy == 0 && state->queue.empty()) {
                    state->done.notify_all();
                }
                continue;
            }
            if (state->closing) {
                break;
            }
            ++state->idle;
            const std::chrono::milliseconds expiry = state->expiry;
            bool expired = false;
            if (expiry.count() < 0) {
                state->wake.wait(lock);
            } else {
                expired = state->wake.wait_for(lock, expiry) == std::cv_status::timeout;
            }
            --state->idle;
            if (expired && state->queue.empty()) {
                break;
            }
        }
        --state->threads;
    }

    // Queues `task` for a thread of the pool. False when no thread can take it; the task is then back
    // in `task`.
    static bool offer(const std::shared_ptr<State>& state, std::function<void()>& task) {
        std::lock_guard lock(state->mutex);
        try {
            state->queue.push_back(std::move(task));
        } catch (...) {
            // No memory to queue it; a push that fails leaves the task where it was.
            return false;
        }
        // Each idle thread takes one waiting task.
        if (state->idle > static_cast<int>(state->queue.size()) - 1) {
            state->wake.notify_one();
            return true;
        }
        if (state->threads >= state->maxThreads) {
            return true;
        }
        ++state->threads;
        try {
            std::thread([state] { run(state); }).detach();
            return true;
        } catch (...) {
            // Whatever kept it from starting (no thread to be had, std::system_error; no memory for
            // std::thread's own state, std::bad_alloc): counted, it would hold a place under the cap
            // for ever and leave the task queued for a thread that never comes.
            --state->threads;
        }
        // No idle thread, so any other thread is running a task and takes this one after it.
        if (state->threads > 0) {
            return true;
        }
        task = std::move(state->queue.back());
        state->queue.pop_back();
        return false;
    }

    const int maxThreads;
    mutable std::mutex mutex;
    std::condition_variable wake; // a task waits, the pool closes or the expiry changed
    std::condition_variable done; // no task runs or waits
    std::deque<std::function<void()>> queue;
    int threads = 0; // threads that exist
    int idle = 0;    // threads waiting for a task
    int busy = 0;    // threads running a task
    bool closing = false;
    std::chrono::milliseconds expiry{30000};
};

WorkerPool& WorkerPool::shared() {
    static WorkerPool* pool = [] {
        auto* made = new WorkerPool;
        // Quitting waits for the work under way, as QCoreApplication does for its global pool: a task
        // must not run on into the destruction of what it uses.
        qAddPostRoutine([] { WorkerPool::shared().waitForDone(); });
        return made;
    }();
    return *pool;
}

WorkerPool::WorkerPool(int maxThreadCount)
    : m_state(std::make_shared<State>(maxThreadCount > 0 ? maxThreadCount
                                                         : std::max(1, QThread::idealThreadCount()))) {}

WorkerPool::~WorkerPool() {
    waitForDone();
    std::lock_guard lock(m_state->mutex);
    m_state->closing = true;
    m_state->wake.notify_all();
}

bool WorkerPool::start(std::function<void()> task) {
    if (State::offer(m_state, task)) {
        return true;
    }
    // Destroyed here, outside the lock: what it holds may start further tasks as it goes.
    task = nullptr;
    return false;
}

bool WorkerPool::waitForDone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_state->mutex);
    const auto finished = [this] {
        return m_state->busy == 0 && m_state->queue.empty();
    };
    if (timeout.count() < 0) {
        m_state->done.wait(lock, finished);
        return true;
    }
    return m_state->done.wait_for(lock, timeout, finished);
}

int WorkerPool::activeThreadCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->busy;
}

int WorkerPool::threadCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->threads;
}

int WorkerPool::maxThreadCount() const {
    return m_state->maxThreads;
}

void WorkerPool::setExpiryTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_state->mutex);
    m_state->expiry = timeout;
    m_state->wake.notify_all();
}

} // namespace tivora
