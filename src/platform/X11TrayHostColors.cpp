/*
 * Follows the colours a system tray host publishes on X11 and reports each change of them.
 * connect() opens a private xcb connection, interns the atoms and listens on the root window. The
 * constructor then looks up the current host and hands the socket to a notifier. From there
 * readEvents() sorts incoming events into two outcomes: the host changed, which runs findHost(),
 * or only its colours did, which runs readPalette(). Both end in readPalette(), which updates
 * m_palette and emits changed().
 */
#include "platform/X11TrayHostColors.h"

#include "platform/Log.h"
#include "platform/X11Screens.h"

#include <QSocketNotifier>
#include <array>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace tivora {

namespace {

// Blocks for one round trip to the server. The 0 is only_if_exists: an atom that no client has
// used yet is created, so waiting for a host that has not started works. XCB_ATOM_NONE therefore
// means that the request failed.
xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

struct X11TrayHostColors::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_atom_t colors = XCB_ATOM_NONE;
    xcb_atom_t manager = XCB_ATOM_NONE;

    // xcb_connect() returns an object even when connecting fails, and that object must be released
    // too. The early returns in connect() rely on this destructor for it.
    ~Connection() {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
    }
};

std::unique_ptr<X11TrayHostColors> X11TrayHostColors::connect(const QByteArray& displayName,
                                                              QObject* parent) {
    const QByteArray display = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    if (display.isEmpty()) {
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    int screenNumber = 0;
    connection->connection = xcb_connect(display.constData(), &screenNumber);
    xcb_connection_t* c = connection->connection;
    if (xcb_connection_has_error(c) != 0) {
        return nullptr;
    }
    const xcb_screen_t* screen = X11Screens::screenAt(c, screenNumber);
    if (screen == nullptr) {
        return nullptr;
    }
    connection->root = screen->root;
    // The tray selection is per screen: a display of ":0.1" sets screenNumber to 1 and asks for
    // "_NET_SYSTEM_TRAY_S1".
    connection->selection = internAtom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
    connection->colors = internAtom(c, "_NET_SYSTEM_TRAY_COLORS");
    connection->manager = internAtom(c, "MANAGER");
    if (connection->selection == XCB_ATOM_NONE || connection->colors == XCB_ATOM_NONE ||
        connection->manager == XCB_ATOM_NONE) {
        return nullptr;
    }
    // A tray host that takes the selection later says so to the root window's structure listeners.
    const std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Requested before the constructor's first findHost(), so a host that starts between the two
    // still announces itself to this connection.
    xcb_change_window_attributes(c, connection->root, XCB_CW_EVENT_MASK, &rootMask);
    return std::unique_ptr<X11TrayHostColors>(new X11TrayHostColors(std::move(connection), parent));
}

X11TrayHostColors::X11TrayHostColors(std::unique_ptr<Connection> connection, QObject* parent)
    : TrayHostColors(parent)
    , m_connection(std::move(connection)) {
    // A palette found here emits changed() before a caller can have connected to it, so the
    // initial value has to be read through palette().
    findHost();
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection->connection), QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &X11TrayHostColors::readEvents);
    // Workaround: the replies above may have pulled events into the connection's queue, where the
    // socket no longer signals them.
    QMetaObject::invokeMethod(this, &X11TrayHostColors::readEvents, Qt::QueuedConnection);
}

X11TrayHostColors::~X11TrayHostColors() = default;

void X11TrayHostColors::findHost() {
    xcb_connection_t* c = m_connection->connection;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_connection->selection), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    // With no owner this becomes 0, and readPalette() then clears a palette left from an earlier
    // host.
    m_host = owner;
    if (owner != XCB_WINDOW_NONE) {
        // Watched before it is read, so that a change in between is not missed. The host's window may
        // already be gone: the error then comes as an event, and its destruction was seen or is on its
        // way.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, owner, XCB_CW_EVENT_MASK, &mask);
    }
    readPalette();
}

void X11TrayHostColors::readPalette() {
    std::optional<Palette> palette;
    if (m_host != XCB_WINDOW_NONE) {
        xcb_connection_t* c = m_connection->connection;
        // The length counts 32-bit units: 12 units are the 48 bytes checked below. A longer
        // property leaves bytes_after above zero and is refused instead of being cut short.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, m_host, m_connection->colors, XCB_ATOM_CARDINAL, 0, 12), nullptr);
        // Anything but the protocol's twelve 16-bit channels is the host's mistake and is not used.
        if (reply != nullptr && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
            xcb_get_property_value_length(reply) == 12 * 4 && reply->bytes_after == 0) {
            const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            bool inRange = true;
            std::array<quint16, 12> channels{};
            // One value above 65535 rejects the whole palette; the narrowed copy is used only if
            // all twelve fit.
            for (std::size_t i = 0; i < channels.size(); ++i) {
                inRange = inRange && values[i] <= 0xffff;
                channels[i] = static_cast<quint16>(values[i]);
            }
            if (inRange) {
                // Takes three neighbouring channels: rgb(3) reads 3, 4 and 5, the second colour.
                const auto rgb = [&channels](std::size_t first) {
                    return Rgb{channels[first], channels[first + 1], channels[first + 2]};
                };
                palette = Palette{rgb(0), rgb(3), rgb(6), rgb(9)};
            }
        }
        std::free(reply);
    }
    // Compared as optionals, so losing the palette counts as a change, while a host that rewrites
    // the same colours causes no signal.
    if (palette != m_palette) {
        m_palette = palette;
        Q_EMIT changed();
    }
}

void X11TrayHostColors::readEvents() {
    xcb_connection_t* c = m_connection->connection;
    bool hostChanged = false;
    bool colorsChanged = false;
    // Events only set flags here, so a burst of them costs a single query after the loop. Each
    // event is allocated by xcb and freed at the end of its turn.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // The top bit marks events sent by another client, as the "MANAGER" announcement is: a
        // client message, type 33, then arrives as 161, and 161 & 0x7f is 33 again.
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            colorsChanged =
                colorsChanged || (property->window == m_host && property->atom == m_connection->colors);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            hostChanged =
                hostChanged || reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_host;
            break;
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The second data word names the selection that was taken, which filters out managers
            // of other selections or screens. The new owner is not read from the message;
            // findHost() asks the server for it.
            hostChanged = hostChanged || (message->type == m_connection->manager && message->format == 32 &&
                                          message->data.data32[1] == m_connection->selection);
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) {
        Log::line(QStringLiteral("[Tray] X connection lost; the tray host's colours are no longer followed"));
        // The socket of a broken connection stays readable, so an enabled notifier would fire
        // again and again. The last palette is kept.
        m_notifier->setEnabled(false);
        return;
    }
    // findHost() reads the palette itself, so a colour change in the same batch needs no second
    // read.
    if (hostChanged) {
        findHost();
    } else if (colorsChanged) {
        readPalette();
    }
}

} // namespace tivora
