/*
 * Reports primary and secondary presses that land outside the adopted windows. `connect` opens a
 * private X connection, checks the input extension and selects raw presses on the root window; it
 * returns an object only when every step worked. From then on the socket notifier drives
 * `readEvents`, which drains the queue, asks the server where the pointer is and filters out
 * adopted windows through `isAdoptedTopLevel` before reporting.
 */
#include "platform/X11ClickMonitor.h"

#include "platform/Log.h"
#include "platform/X11Screens.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tivora {

namespace {

// X button numbers: 1 primary, 2 middle, 3 secondary, 4 to 7 the wheel.
constexpr std::uint32_t primaryButton = 1;
constexpr std::uint32_t secondaryButton = 3;

} // namespace

struct X11ClickMonitor::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::uint8_t inputOpcode = 0;

    // Owning the connection here lets every early return in `connect` close it.
    ~Connection() {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
    }
};

std::unique_ptr<X11ClickMonitor> X11ClickMonitor::connect(const QByteArray& displayName, QObject* parent) {
    const QByteArray display = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    if (display.isEmpty()) {
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    int screenNumber = 0;
    connection->connection = xcb_connect(display.constData(), &screenNumber);
    // `xcb_connect` returns a connection object even on failure, and that too must be
    // disconnected, which `Connection` does.
    if (xcb_connection_has_error(connection->connection) != 0) {
        return nullptr;
    }
    xcb_connection_t* c = connection->connection;

    // This reply is cached by the connection and belongs to it, so unlike the other replies it
    // must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (extension == nullptr || extension->present == 0) {
        return nullptr;
    }
    connection->inputOpcode = extension->major_opcode;

    // Raw events on the root window need version 2.0 of the extension.
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr);
    const bool versionOk = version != nullptr && version->major_version >= 2;
    std::free(version);
    if (!versionOk) {
        return nullptr;
    }

    const xcb_screen_t* screen = X11Screens::screenAt(c, screenNumber);
    if (screen == nullptr) {
        return nullptr;
    }
    connection->root = screen->root;

    // The request expects the mask words directly behind their header; the 1 in the header is the
    // length of the mask in 32-bit units.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    // The checked form waits for the server's verdict, so a refused selection yields null here
    // instead of a monitor that never sees a press.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, connection->root, 1, &selection.head));
    if (error != nullptr) {
        std::free(error);
        return nullptr;
    }
    return std::unique_ptr<X11ClickMonitor>(new X11ClickMonitor(std::move(connection), parent));
}

X11ClickMonitor::X11ClickMonitor(std::unique_ptr<Connection> connection, QObject* parent)
    : ClickMonitor(parent)
    , m_connection(std::move(connection)) {
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection->connection), QSocketNotifier::Read, this);
    // Qualified because the static `connect` of this class hides the one from QObject.
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &X11ClickMonitor::readEvents);
    // Workaround: events may already sit in the connection's queue, where the socket no longer signals
    // them.
    QMetaObject::invokeMethod(this, &X11ClickMonitor::readEvents, Qt::QueuedConnection);
}

X11ClickMonitor::~X11ClickMonitor() = default;

std::uint32_t X11ClickMonitor::topLevelOf(std::uint32_t window) const {
    // The child of the root that holds `window`: the window itself without a window manager, its frame
    // with a reparenting one.
    xcb_connection_t* c = m_connection->connection;
    // Climbs one parent per round trip. With a client window inside a frame on the root, the first
    // pass moves to the frame and the second finds the root as its parent and returns the frame.
    // The root itself has parent 0, which ends the loop with 0; the depth limit bounds the number
    // of round trips.
    for (int depth = 0; depth < 16 && window != 0; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (tree == nullptr) {
            return 0; // gone
        }
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == m_connection->root) {
            return window;
        }
        window = parent;
    }
    return 0;
}

bool X11ClickMonitor::isAdoptedTopLevel(std::uint32_t underPointer) const {
    // Compared with the window the server found under the pointer, not with the adopted window's
    // rectangle: a window of another program lying over the sheet keeps its presses.
    if (underPointer == 0) {
        return false;
    }
    // Resolved anew for each press, because a window manager may put a window into a frame, or
    // take it out, at any time.
    for (const quint64 adopted : adoptedWindows()) {
        if (topLevelOf(static_cast<xcb_window_t>(adopted)) == underPointer) {
            return true;
        }
    }
    return false;
}

void X11ClickMonitor::readEvents() {
    xcb_connection_t* c = m_connection->connection;
    // Drains until empty: the queries below also read from the socket and can move further events
    // into the queue, for which the notifier would not fire again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        std::uint32_t button = 0;
        // The top bit only marks events sent by another client. Extension events share one generic
        // type, so extension and event type are compared as well.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_connection->inputOpcode &&
                generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                button = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event)->detail;
            }
        }
        // The button number has been copied, so the event can go before any of the `continue`
        // paths.
        std::free(event);
        if (button != primaryButton && button != secondaryButton) {
            continue;
        }
        // This is the pointer at the time of the query, which may have moved slightly since the
        // press. `child` is the root's direct child under it, or 0 over the bare root, and so
        // comparable with `topLevelOf`.
        xcb_query_pointer_reply_t* pointer =
            xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection->root), nullptr);
        if (pointer == nullptr) {
            continue;
        }
        const QPoint position(pointer->root_x, pointer->root_y);
        const xcb_window_t underPointer = pointer->child;
        std::free(pointer);
        if (isAdoptedTopLevel(underPointer)) {
            continue;
        }
        report(position, button == primaryButton ? Button::primary : Button::secondary);
    }
    if (xcb_connection_has_error(c) != 0) {
        // The server went away; nothing more will come.
        Log::line(QStringLiteral("[ClickMonitor] X connection lost; outside clicks are no longer seen"));
        // A closed socket stays readable, so an enabled notifier would keep firing without end.
        m_notifier->setEnabled(false);
    }
}

} // namespace tivora
