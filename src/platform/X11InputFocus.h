#pragma once

#include <QtGlobal>

struct xcb_connection_t;

namespace tivora {

// The X display's keyboard focus, where no window manager hands it on. A window manager gives the
// keyboard to the window under a closing one (its transient parent); without one, the keyboard of a
// window that closes goes nowhere (to the root window) until the user clicks.
class X11InputFocus {
public:
    // Gives the keyboard to `window` when no window manager runs on the display and the window is on
    // the screen; true when it was given. False without an X display (offscreen, Wayland).
    static bool giveWithoutWindowManager(quint64 window);

    // Whether `window`, which is about to be unmapped, has the keyboard as the X server sees it, where
    // no window manager runs. Asked on `connection`, the program's own connection to the display, so
    // that the server answers after every request the program has sent: the program's own idea of the
    // focus may lag behind, since a press in one of its windows asks the server for the keyboard, and
    // the answer comes only after the click has closed the window. Ask before the window is unmapped:
    // afterwards the keyboard has fallen to the root window, where it may as well have been before.
    // False where a window manager runs (it hands the keyboard on itself) and for a null connection.
    static bool heldByClosingWindowWithoutWindowManager(xcb_connection_t* connection, quint64 window);
};

} // namespace tivora
