#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

// One click on the tray icon reaches the program twice: as the tray's activation and as a desktop-wide
// press seen by the outside-click monitor, in either order. Without this guard the press would hide the
// panel that the activation just showed, or the activation would show again the panel that the press
// just hid. Each side ignores the other's event within `window` of it.
class ClickRaceGuard {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds window{300};

    // `clock` gives a monotonic time; empty means the process's steady clock.
    explicit ClickRaceGuard(Clock clock = {});

    void trayClicked() { m_lastTrayClick = m_clock(); }
    void monitorHidPanel() { m_lastMonitorHide = m_clock(); }

    // Whether a press seen by the monitor now belongs to a tray click just handled.
    bool shouldIgnoreMonitorPress() const { return within(m_lastTrayClick); }
    // Whether a tray click now is the same click with which the monitor just hid the panel.
    bool shouldIgnoreTrayClick() const { return within(m_lastMonitorHide); }

private:
    bool within(const std::optional<std::chrono::milliseconds>& when) const;

    Clock m_clock;
    std::optional<std::chrono::milliseconds> m_lastTrayClick;
    std::optional<std::chrono::milliseconds> m_lastMonitorHide;
};

} // namespace tivora
