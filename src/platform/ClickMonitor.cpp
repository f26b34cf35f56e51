#include "platform/ClickMonitor.h"

#include "platform/Log.h"
#include "platform/X11ClickMonitor.h"

namespace tivora {

std::unique_ptr<ClickMonitor> ClickMonitor::create(bool onX11, QObject* parent) {
    if (onX11) {
        if (auto monitor = X11ClickMonitor::connect({}, parent)) {
            return monitor;
        }
    }
    Log::line(QStringLiteral("[ClickMonitor] Cannot monitor clicks outside the panel on this desktop"));
    return std::make_unique<NullClickMonitor>(parent);
}

} // namespace tivora
