#pragma once

#include <QtGlobal>

namespace tivora {

// The X display's keyboard focus, where no window manager hands it on. A window manager gives the
// keyboard to the window under a closing one (its transient parent); without one, the keyboard of a
// window that closes goes nowhere until the user clicks.
class X11InputFocus {
public:
    // Gives the keyboard to `window` when no window manager runs on the display and the window is on
    // the screen; true when it was given. False without an X display (offscreen, Wayland).
    static bool giveWithoutWindowManager(quint64 window);
};

} // namespace tivora
