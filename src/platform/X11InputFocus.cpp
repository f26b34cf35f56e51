#include "platform/X11InputFocus.h"

#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace tivora {

namespace {

// A window manager owns the selection "WM_S<screen>" (ICCCM).
bool windowManagerRuns(xcb_connection_t* connection, int screen) {
    const std::string name = "WM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    bool runs = false;
    if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        runs = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    return runs;
}

bool isViewable(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

} // namespace

bool X11InputFocus::giveWithoutWindowManager(quint64 window) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || window == 0) {
        return false;
    }
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    bool given = false;
    if (xcb_connection_has_error(connection) == 0 && !windowManagerRuns(connection, screen)) {
        const auto target = static_cast<xcb_window_t>(window);
        if (isViewable(connection, target)) {
            // At the server's current time: this connection has seen no event to take a time from.
            xcb_generic_error_t* error =
                xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                                                          target, XCB_CURRENT_TIME));
            given = error == nullptr;
            std::free(error);
        }
    }
    xcb_disconnect(connection);
    return given;
}

} // namespace tivora
