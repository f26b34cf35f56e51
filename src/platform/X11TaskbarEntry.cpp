/*
 * Sends the window manager a client message asking it to skip a window in taskbars and pagers.
 * `leaveOut` opens a short-lived connection, finds the root window of its default screen, resolves
 * the names through `atomNamed` and sends the message to that root. True means that the server
 * accepted the event, not that a window manager acted on it.
 */
#include "platform/X11TaskbarEntry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <xcb/xcb.h>

namespace tivora {

namespace {

// The 0 asks the server to create a missing atom, so XCB_ATOM_NONE is the result when the request
// itself fails.
xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

bool X11TaskbarEntry::leaveOut(quint64 window) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || window == 0) {
        return false;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    bool sent = false;
    if (screens.rem > 0) {
        // The EWMH request for a mapped window: add both states, from an application.
        xcb_client_message_event_t message;
        // Clears the fields not set below, so that no stray stack bytes are sent.
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = atomNamed(connection, "_NET_WM_STATE");
        message.data.data32[0] = 1;
        message.data.data32[1] = atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR");
        message.data.data32[2] = atomNamed(connection, "_NET_WM_STATE_SKIP_PAGER");
        message.data.data32[3] = 1;
        // Sent to the root window with the substructure masks because the window manager is the
        // client that listens there with them.
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_send_event_checked(connection, 0, screens.data->root,
                                                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                                                 reinterpret_cast<const char*>(&message)));
        sent = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return sent;
}

} // namespace tivora
