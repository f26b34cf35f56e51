#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

namespace tivora {

// The tray icon: a monochrome glyph drawn light on dark panels and dark on light ones, picked again
// whenever the palette or theme changes. A left click reports `clicked` with the pointer position (the
// tray host may not report the icon's place); the context menu holds the program's commands.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void setContextMenu(QMenu* menu);
    void show();
    // The icon's place on the desktop; empty where the tray host does not report it, and until the tray
    // host has taken the icon in.
    QRect geometry() const;
    // The flash: the icon swaps to its highlighted look while `highlighted`.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Picks the glyph for the current palette.
    void refresh();

    // Whether the dark palette is in use (window colour lightness below 128).
    static bool paletteIsDark();

Q_SIGNALS:
    void clicked(QPoint pointerPosition);
    // The icon's window moved or changed its size (the tray host took it in, or laid its icons out anew).
    void geometryChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWidget* iconWindow();

    QSystemTrayIcon* m_icon = nullptr;
    // The icon's window last seen in the tray.
    mutable WId m_embeddedWindow = 0;
    bool m_highlighted = false;
};

} // namespace tivora
