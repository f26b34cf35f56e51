/*
 * Picks the click monitor for the desktop and passes its presses on as signals in window
 * coordinates.
 */
#include "platform/ClickMonitor.h"

#include "platform/Log.h"
#include "platform/X11ClickMonitor.h"

namespace tivora {

std::unique_ptr<ClickMonitor> ClickMonitor::create(bool onX11, PositionMapper toWindowCoordinates,
                                                   QObject* parent) {
    std::unique_ptr<ClickMonitor> monitor;
    if (onX11) {
        monitor = X11ClickMonitor::connect({}, parent);
    }
    // Reached off X11 and also when connecting to the X server gave no monitor, so the caller gets
    // an object in either case and can ask canMonitor.
    if (!monitor) {
        Log::line(QStringLiteral("[ClickMonitor] Cannot monitor clicks outside the panel on this desktop"));
        monitor = std::make_unique<NullClickMonitor>(parent);
    }
    monitor->setPositionMapper(std::move(toWindowCoordinates));
    return monitor;
}

void ClickMonitor::report(QPoint nativePosition, Button button) {
    Q_EMIT pressed(m_mapper ? m_mapper(nativePosition) : nativePosition, button);
}

} // namespace tivora
