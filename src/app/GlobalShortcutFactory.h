#pragma once

#include "platform/GlobalShortcut.h"

#include <memory>

namespace tivora {

// Picks the key grab for the running desktop: the X11 one on the application's X connection, the null one
// where there is none (offscreen platform, Wayland without XWayland). Call after the application object
// exists, on the main thread.
class GlobalShortcutFactory {
public:
    static std::unique_ptr<GlobalShortcut> create();

    // True while one of the application's windows has the keyboard.
    static bool isApplicationWindowKey();
};

} // namespace tivora
