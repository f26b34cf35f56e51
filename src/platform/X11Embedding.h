#pragma once

#include <QtGlobal>

namespace tivora {

// Whether an X11 window has been taken into another program's window (a tray icon into its tray).
class X11Embedding {
public:
    // True when `window`'s parent is not the root window; false when it is, and without an X display.
    static bool isEmbedded(quint64 window);
};

} // namespace tivora
