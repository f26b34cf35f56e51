/*
 * Tells whether a recorded moment is under 300 ms old by a replaceable clock.
 */
#include "app/ClickRaceGuard.h"

namespace tivora {

ClickRaceGuard::ClickRaceGuard(Clock clock)
    : m_clock(std::move(clock)) {
    if (!m_clock) {
        m_clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    }
}

// A moment never recorded gives false; an age of 299 ms passes, 300 does not.
bool ClickRaceGuard::within(const std::optional<std::chrono::milliseconds>& when) const {
    return when && m_clock() - *when < window;
}

} // namespace tivora
