#pragma once

#include "platform/ClickMonitor.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPoint>
#include <functional>
#include <memory>

class QObject;

namespace tivora {

// One subscriber to the shared click monitor: `handler` runs for each primary or secondary press on the
// desktop between `start` and `stop`. Presses over the program's own windows, and over the areas that
// `isOwnArea` claims (the tray icon, which lives in the tray host's window), are left out, so that a
// click in the panel, one of its menus or on the tray icon never counts as a click elsewhere.
//
// The desktop-wide monitor also reports the presses this program receives itself, and it places them
// where the pointer is when the report is read. By then the press may have changed the panel (a stock
// cell's click switches it to its narrower overlay form), so a press this program received a moment
// before is left out whatever the window geometry says now.
class EventMonitor {
public:
    using Handler = std::function<void(QPoint globalPosition)>;
    using AreaTest = std::function<bool(QPoint globalPosition)>;

    EventMonitor(ClickMonitor& monitor, Handler handler, AreaTest isOwnArea = {});
    ~EventMonitor();
    EventMonitor(const EventMonitor&) = delete;
    EventMonitor& operator=(const EventMonitor&) = delete;

    void start();
    void stop();
    bool isRunning() const { return static_cast<bool>(m_connection); }

    // Whether `globalPosition` lies over a visible window of this program.
    static bool isOverOwnWindow(QPoint globalPosition);

private:
    ClickMonitor& m_monitor;
    Handler m_handler;
    AreaTest m_isOwnArea;
    QMetaObject::Connection m_connection;
    std::unique_ptr<QObject> m_ownPressWatch; // notes the presses delivered to this program's windows
    QElapsedTimer m_lastOwnPress;
};

} // namespace tivora
