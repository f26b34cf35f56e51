#pragma once

#include "platform/TrayHostColors.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace tivora {

// The colours of an XEmbed tray host (freedesktop system tray protocol): the owner of the selection
// "_NET_SYSTEM_TRAY_S<screen>" may publish "_NET_SYSTEM_TRAY_COLORS" on its window, twelve CARDINALs
// (foreground, error, warning and success, each red, green and blue from 0 to 65535).
//
// Read on a private connection to the X server, which watches the property and the selection: a host
// that starts later announces itself with a "MANAGER" message on the root window, and one that ends
// destroys its window.
class X11TrayHostColors : public TrayHostColors {
    Q_OBJECT
public:
    // Null when no X server answers on `display` ($DISPLAY when empty).
    static std::unique_ptr<X11TrayHostColors> connect(const QByteArray& display = {},
                                                      QObject* parent = nullptr);
    ~X11TrayHostColors() override;

    std::optional<Palette> palette() const override { return m_palette; }

private:
    struct Connection;
    X11TrayHostColors(std::unique_ptr<Connection> connection, QObject* parent);
    // Finds the selection's owner, watches its window and reads its colours.
    void findHost();
    void readPalette();
    void readEvents();

    std::unique_ptr<Connection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    std::uint32_t m_host = 0;
    std::optional<Palette> m_palette;
};

} // namespace tivora
