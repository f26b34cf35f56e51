/*
 * Asks the X server for the window's parent and root over a short-lived connection of its own, and
 * compares the two.
 */
#include "platform/X11Embedding.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace tivora {

bool X11Embedding::isEmbedded(quint64 window) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || window == 0) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns an object even when it fails, so a failed connection has to be
        // released as well.
        xcb_disconnect(connection);
        return false;
    }
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window)), nullptr);
    const bool embedded = tree != nullptr && tree->parent != tree->root;
    std::free(tree);
    xcb_disconnect(connection);
    return embedded;
}

} // namespace tivora
