/*
 * Asks the X server that DISPLAY names, over a short connection of its own, whether the
 * compositing selection of the default screen has an owner.
 */
#include "platform/DesktopCompositor.h"

#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace tivora {

bool DesktopCompositor::isRunning() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    // Filled in from the display name: ":0.1" gives 1 and so the selection _NET_WM_CM_S1.
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    bool running = false;
    if (xcb_connection_has_error(connection) == 0) {
        // A compositing manager owns the selection "_NET_WM_CM_S<screen>" (freedesktop window manager
        // specification).
        const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
        // The 1 means only if it exists: a name no client has interned yields XCB_ATOM_NONE rather
        // than a new atom.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr);
        if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            running = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    // Needed after a failed connect too, since xcb_connect then still returns an object to free.
    xcb_disconnect(connection);
    return running;
}

} // namespace tivora
