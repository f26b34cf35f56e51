/*
 * Polls a probe for a system tray and reports only when the answer differs from the stored one.
 */
#include "app/TrayHostWatch.h"

#include "platform/Log.h"

#include <QSystemTrayIcon>

namespace tivora {

namespace {

const QString howToReach = QStringLiteral("open the panel with the global hot key, a tivoraapp://showWindow "
                                          "link or by starting Tivora again");

} // namespace

TrayHostWatch::TrayHostWatch(Probe probe, QObject* parent)
    : QObject(parent)
    , m_probe(probe ? std::move(probe) : Probe(&QSystemTrayIcon::isSystemTrayAvailable))
    , m_timer(this) {
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &TrayHostWatch::check);
}

void TrayHostWatch::start() {
    // Probing before the timer starts makes isAvailable() valid on return, not 2000 ms later.
    check();
    m_timer.start();
}

void TrayHostWatch::check() {
    const bool available = m_probe();
    // An empty optional equals neither true nor false, so the first probe always gets past this
    // test.
    if (m_available == available) {
        return;
    }
    const bool atLaunch = !m_available.has_value();
    // Stored before the signal, so a directly connected slot reading isAvailable() sees the new
    // state. Answers false, false, true log once, do nothing, then log and emit true.
    m_available = available;
    if (atLaunch) {
        if (!available) {
            Log::line(QStringLiteral("[Tray] No system tray on this desktop, so there is no tray icon: ") +
                      howToReach);
        }
        return;
    }
    Log::line(available ? QStringLiteral("[Tray] A system tray appeared; the tray icon is shown there")
                        : QStringLiteral("[Tray] The system tray went away: ") + howToReach);
    Q_EMIT availabilityChanged(available);
}

} // namespace tivora
