#pragma once

#include <QObject>
#include <QPoint>
#include <QSet>
#include <functional>
#include <memory>

namespace tivora {

// Watches mouse-button presses anywhere on the desktop, in every application, so that a floating panel
// or drop-down can close when the user clicks elsewhere. One monitor is shared by the whole process;
// its users subscribe to `pressed` and decide for themselves whether a press concerns them.
//
// Only the primary and secondary buttons are reported (never the wheel). Presses over the process's
// own windows are reported too: the monitor cannot tell windows apart, its users can. Presses over a
// window this process adopted (the window of a helper process of ours, such as the sign-in sheet) are
// not reported: they are presses in this program, which its users could not recognise as theirs.
//
// Positions are reported once converted to the coordinates of the program's windows (Qt's
// device-independent pixels) by the mapper given at creation; the window system counts in device
// pixels, which differ on a scaled desktop.
//
// Main thread only; `pressed` is emitted on the main thread.
class ClickMonitor : public QObject {
    Q_OBJECT
public:
    enum class Button { primary, secondary };
    Q_ENUM(Button)

    // Maps a position in the window system's device pixels to the program's window coordinates.
    using PositionMapper = std::function<QPoint(QPoint nativePosition)>;

    using QObject::QObject;

    // Whether presses can be seen at all on this desktop (false on the offscreen platform, or on a
    // Wayland session without an X server).
    virtual bool canMonitor() const = 0;

    // The monitor to use in this process: on the X11 platform (`onX11`), one that reads the X server on
    // $DISPLAY when it offers the input extension; else one that never reports and says it cannot
    // monitor. `toWindowCoordinates` converts the reported positions (none: they stay in device pixels).
    static std::unique_ptr<ClickMonitor> create(bool onX11, PositionMapper toWindowCoordinates = {},
                                                QObject* parent = nullptr);

    void setPositionMapper(PositionMapper mapper) { m_mapper = std::move(mapper); }

    // Treats the window `windowId` of another process (and its frame) as this program's until released.
    void adoptWindow(quint64 windowId) { m_adopted.insert(windowId); }
    void releaseWindow(quint64 windowId) { m_adopted.remove(windowId); }
    const QSet<quint64>& adoptedWindows() const { return m_adopted; }

Q_SIGNALS:
    // A press of `button` with the pointer at `globalPosition` (the program's window coordinates: Qt's
    // device-independent pixels, y downwards).
    void pressed(QPoint globalPosition, tivora::ClickMonitor::Button button);

protected:
    // Reports a press seen at `nativePosition` (device pixels): the one place positions are converted.
    void report(QPoint nativePosition, Button button);

private:
    PositionMapper m_mapper;
    QSet<quint64> m_adopted;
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
