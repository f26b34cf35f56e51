#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

namespace tivora {

// Watches mouse-button presses anywhere on the desktop, in every application, so that a floating panel
// or drop-down can close when the user clicks elsewhere. One monitor is shared by the whole process;
// its users subscribe to `pressed` and decide for themselves whether a press concerns them.
//
// Only the primary and secondary buttons are reported (never the wheel). Presses over the process's
// own windows are reported too: the monitor cannot tell windows apart, its users can.
//
// Main thread only; `pressed` is emitted on the main thread.
class ClickMonitor : public QObject {
    Q_OBJECT
public:
    enum class Button { primary, secondary };
    Q_ENUM(Button)

    using QObject::QObject;

    // Whether presses can be seen at all on this desktop (false on the offscreen platform, or on a
    // Wayland session without an X server).
    virtual bool canMonitor() const = 0;

    // The monitor to use in this process: on the X11 platform (`onX11`), one that reads the X server on
    // $DISPLAY when it offers the input extension; else one that never reports and says it cannot
    // monitor.
    static std::unique_ptr<ClickMonitor> create(bool onX11, QObject* parent = nullptr);

Q_SIGNALS:
    // A press of `button` with the pointer at `globalPosition` (desktop pixels, y downwards).
    void pressed(QPoint globalPosition, tivora::ClickMonitor::Button button);
};

// The monitor of desktops where presses cannot be seen. The program runs on without outside-click
// closing.
class NullClickMonitor : public ClickMonitor {
    Q_OBJECT
public:
    using ClickMonitor::ClickMonitor;
    bool canMonitor() const override { return false; }
};

} // namespace tivora
