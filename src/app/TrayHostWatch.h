#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

// Whether the desktop has a system tray to show the icon in. Without one the panel shows once at launch
// and can be brought back only by the global hot key, a tivoraapp://showWindow link or a second launch:
// the program says so in one log line at launch, and again whenever a tray host appears or goes.
//
// The tray is probed on a timer (by default Qt's own test, which asks the X server for the tray's
// selection owner); Qt moves the icon into a tray that appears by itself. Main thread only.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;
    static constexpr std::chrono::milliseconds interval{2000};

    // `probe` answers whether a tray host is there now (empty: QSystemTrayIcon's test).
    explicit TrayHostWatch(Probe probe = {}, QObject* parent = nullptr);

    // Logs the state at launch when there is no tray, and starts watching.
    void start();
    // Probes once and logs a change.
    void check();
    bool isAvailable() const { return m_available.value_or(false); }

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    Probe m_probe;
    QTimer m_timer;
    std::optional<bool> m_available;
};

} // namespace tivora
