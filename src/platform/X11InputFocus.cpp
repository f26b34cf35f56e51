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

// The number of the screen that holds `window`, or -1 when the window is gone.
int screenOf(xcb_connection_t* connection, xcb_window_t window) {
    // The error of a window that has gone is taken here, not left among the program's events.
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
    std::free(error);
    if (geometry == nullptr) {
        return -1;
    }
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    int screen = 0;
    for (xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
         xcb_screen_next(&screens), ++screen) {
        if (screens.data->root == root) {
            return screen;
        }
    }
    return -1;
}

// A connection of its own to the display of DISPLAY, for one question or request, on a display
// without a window manager; none otherwise.
class DisplayWithoutWindowManager {
public:
    DisplayWithoutWindowManager() {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            return;
        }
        m_connection = xcb_connect(display, &m_screen);
        if (xcb_connection_has_error(m_connection) != 0 || windowManagerRuns(m_connection, m_screen)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
        }
    }
    ~DisplayWithoutWindowManager() {
        if (m_connection != nullptr) {
            xcb_disconnect(m_connection);
        }
    }
    DisplayWithoutWindowManager(const DisplayWithoutWindowManager&) = delete;
    DisplayWithoutWindowManager& operator=(const DisplayWithoutWindowManager&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    int screen() const { return m_screen; }

private:
    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
};

} // namespace

bool X11InputFocus::giveWithoutWindowManager(quint64 window) {
    if (window == 0) {
        return false;
    }
    const DisplayWithoutWindowManager display;
    xcb_connection_t* connection = display.connection();
    const auto target = static_cast<xcb_window_t>(window);
    if (connection == nullptr || !isViewable(connection, target)) {
        return false;
    }
    // At the server's current time: this connection has seen no event to take a time from, and a time
    // of the program's own may be older than the last change of the focus (the sheet's, or a press's),
    // which the server would then refuse.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, target,
                                                                  XCB_CURRENT_TIME));
    const bool given = error == nullptr;
    std::free(error);
    return given;
}

bool X11InputFocus::heldByClosingWindowWithoutWindowManager(xcb_connection_t* connection, quint64 window) {
    if (connection == nullptr || window == 0 || xcb_connection_has_error(connection) != 0) {
        return false;
    }
    const int screen = screenOf(connection, static_cast<xcb_window_t>(window));
    if (screen < 0 || windowManagerRuns(connection, screen)) {
        return false;
    }
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool held = reply != nullptr && reply->focus == static_cast<xcb_window_t>(window);
    std::free(reply);
    return held;
}

} // namespace tivora
