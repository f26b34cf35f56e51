#pragma once

#include <QObject>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace tivora {

// The colours the desktop's tray host asks its icons to be drawn in, where it publishes them. An icon
// in the host's foreground colour reads on the host's bar whatever the program's own palette is; the
// palette says nothing about the bar (a light application theme often sits under a dark panel).
//
// Main thread only; `changed` is emitted on the main thread.
class TrayHostColors : public QObject {
    Q_OBJECT
public:
    // A colour with 16 bits a channel, as the host publishes it.
    struct Rgb {
        quint16 red = 0;
        quint16 green = 0;
        quint16 blue = 0;
        bool operator==(const Rgb&) const = default;
    };
    // The host's palette for icons: the normal foreground and the tones for error, warning and success.
    struct Palette {
        Rgb foreground;
        Rgb error;
        Rgb warning;
        Rgb success;
        bool operator==(const Palette&) const = default;
    };

    using QObject::QObject;

    // The palette the current tray host publishes; none when there is no host or it publishes none.
    virtual std::optional<Palette> palette() const = 0;

    // The source to use in this process: on the X11 platform (`onX11`), one that reads the XEmbed tray
    // host on $DISPLAY; else one that never has colours.
    static std::unique_ptr<TrayHostColors> create(bool onX11, QObject* parent = nullptr);

Q_SIGNALS:
    // The published palette changed, appeared or went away (a new host, a new theme, no host).
    void changed();
};

// Desktops where no tray host can publish colours (offscreen, Wayland without X).
class NullTrayHostColors : public TrayHostColors {
    Q_OBJECT
public:
    using TrayHostColors::TrayHostColors;
    std::optional<Palette> palette() const override { return std::nullopt; }
};

} // namespace tivora
