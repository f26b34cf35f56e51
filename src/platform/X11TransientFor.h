#pragma once

#include <QtGlobal>

namespace tivora {

// The window an X11 dialog belongs to (WM_TRANSIENT_FOR), changed while the dialog is on the screen: a
// window manager keeps a dialog above the window it belongs to. Qt writes it only when it maps a window.
class X11TransientFor {
public:
    // Makes `window` belong to `parent`; true when the X server took it. False without an X display
    // (offscreen, Wayland).
    static bool set(quint64 window, quint64 parent);
};

} // namespace tivora
