#include "app/GlobalShortcutFactory.h"

#include "platform/NullGlobalShortcut.h"
#include "platform/X11GlobalShortcut.h"

#include <QGuiApplication>

namespace tivora {

std::unique_ptr<GlobalShortcut> GlobalShortcutFactory::create() {
    // Workaround: on the offscreen platform the X11 interface may exist with a null connection.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (x11->connection() != nullptr) {
            return std::make_unique<X11GlobalShortcut>(x11->connection());
        }
    }
    return std::make_unique<NullGlobalShortcut>();
}

bool GlobalShortcutFactory::isApplicationWindowKey() {
    return QGuiApplication::focusWindow() != nullptr;
}

} // namespace tivora
