#pragma once

#include "platform/TrayHostColors.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

class QMenu;
class QPainter;
class QSystemTrayIcon;

namespace tivora {

// The tray icon: the catalogue glyph (a card of text under a magnifying glass) drawn to read on the bar
// it sits on, which the program cannot see and which its own palette says nothing about. Where the tray
// host publishes a foreground colour the glyph takes it; elsewhere it is drawn in two tones, strokes of
// the palette's text tone edged with the opposite tone, so that one of them stands out on any bar, light
// or dark. A left click reports `clicked` with the pointer position (the tray host may not report the
// icon's place); the context menu holds the program's commands.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `hostColors`: where the tray host's colours come from (none: the X11 tray host's on the xcb
    // platform, none elsewhere).
    explicit TrayIcon(QObject* parent = nullptr, std::unique_ptr<TrayHostColors> hostColors = {});
    ~TrayIcon() override;

    void setContextMenu(QMenu* menu);
    void show();
    // The icon's place on the desktop; empty where the tray host does not report it, and until the tray
    // host has taken the icon in.
    QRect geometry() const;
    // The flash: the icon swaps to its highlighted look while `highlighted`.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Draws the glyph again for the current palette, host colours and highlight.
    void refresh();

    // The name of the glyph's symbolic icon, installed into the desktop's icon theme, which a
    // StatusNotifierItem host may draw (and tint) in place of the program's pixmaps. The flash has none.
    static QString symbolicIconName();

    // Whether the dark palette is in use (window colour lightness below 128).
    static bool paletteIsDark();

    // How the glyph is drawn: its strokes, the edge around them (none: no edge) and whether the lens is
    // filled (the highlighted look).
    struct Look {
        QColor stroke;
        std::optional<QColor> edge;
        bool lensFilled = false;
    };
    // The look for a host foreground colour (none where the host publishes no colours), the palette and
    // the highlight.
    static Look lookFor(const std::optional<QColor>& hostForeground, bool darkPalette, bool highlighted);
    // Paints the glyph in `look` into the square `side` at the painter's origin.
    static void paint(QPainter& painter, qreal side, const Look& look);

Q_SIGNALS:
    void clicked(QPoint pointerPosition);
    // The icon's window moved or changed its size (the tray host took it in, or laid its icons out anew).
    void geometryChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TrayHostColors> m_hostColors;
    static QWidget* iconWindow();

    QSystemTrayIcon* m_icon = nullptr;
    // The icon's window last seen in the tray.
    mutable WId m_embeddedWindow = 0;
    bool m_highlighted = false;
};

} // namespace tivora
