/*
 * Keeps one operation running at a time; the end of each starts the next in order of arrival.
 */
#include "backend/KeychainQueue.h"

#include <memory>

namespace tivora {

void KeychainQueue::enqueue(Operation operation) {
    m_waiting.push_back(std::move(operation));
    if (!m_running) {
        startNext();
    }
}

void KeychainQueue::startNext() {
    if (m_waiting.empty()) {
        m_running = false;
        return;
    }
    m_running = true;
    Operation operation = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Shared by all copies of the callback, so a repeated call cannot start another operation
    // beside the running one.
    auto called = std::make_shared<bool>(false);
    operation([this, called] {
        if (*called) {
            return;
        }
        *called = true;
        startNext();
    });
}

} // namespace tivora
