#pragma once

#include <deque>
#include <functional>

namespace tivora {

// Runs the session manager's secret-store operations one after another. The store's jobs are
// asynchronous and not ordered among themselves: a save (delete, then add) overlapping a sign-out's
// delete could otherwise leave a session stored after the user signed out. Main thread only.
class KeychainQueue {
public:
    // `operation` starts its job and calls the function it is given exactly once when the job has ended.
    using Operation = std::function<void(std::function<void()> finished)>;

    void enqueue(Operation operation);

private:
    void startNext();

    std::deque<Operation> m_waiting;
    bool m_running = false;
};

} // namespace tivora
