/*
 * Writes the parent's id into a window's WM_TRANSIENT_FOR property, over a connection opened for
 * this one request.
 */
#include "platform/X11TransientFor.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace tivora {

bool X11TransientFor::set(quint64 window, quint64 parent) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || window == 0 || parent == 0) {
        return false;
    }
    // A connection of its own: the property is the window's, whoever writes it.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    const auto parentWindow = static_cast<xcb_window_t>(parent);
    // Waits for the server's answer, so the property is written before the connection closes. An
    // earlier parent is replaced, and an error, such as for a window that has gone, gives false.
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                                    XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parentWindow));
    const bool done = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return done;
}

} // namespace tivora
