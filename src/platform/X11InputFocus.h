#pragma once

#include <QtGlobal>

namespace tivora {

// The X display's keyboard focus, where no window manager hands it on. A window manager gives the
// keyboard to the window under a closing one (its transient parent); without one, the keyboard of a
// window that closes goes nowhere (to the root window) until the user clicks.
class X11InputFocus {
public:
    // Gives the keyboard to `window` when no window manager runs on the display and the window is on
    // the screen; true when it was given. False without an X display (offscreen, Wayland).
    static bool giveWithoutWindowManager(quint64 window);

    // Whether `window`, which is closing, had the keyboard as the X server sees it, where no window
    // manager runs: the keyboard is still on it, or it has fallen to the root window (or to none) with
    // the window's unmapping. The program's own idea of it may lag behind: a press in one of its windows
    // asks for the keyboard, and the server's answer comes only after the click has closed the window.
    // False where a window manager runs (it hands the keyboard on itself) and without an X display.
    static bool heldByClosingWindowWithoutWindowManager(quint64 window);
};

} // namespace tivora
