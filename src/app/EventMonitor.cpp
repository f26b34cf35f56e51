/*
 * Passes desktop-wide presses to a handler after dropping the program's own. An application-wide
 * event filter restarts a timer at each press delivered to one of the program's windows, and the
 * monitor's reports are checked against that timer, then against window frames and the caller's
 * areas. Filter and connection are set up and taken down together, and both use the same timer.
 */
#include "app/EventMonitor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace tivora {

namespace {

// How long after a press in one of our windows the monitor's report of a press counts as that press.
constexpr qint64 ownPressWindowMs = 500;

class OwnPressWatch : public QObject {
public:
    explicit OwnPressWatch(QElapsedTimer& lastOwnPress)
        : m_lastOwnPress(lastOwnPress) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt delivers a press to the QWindow before any widget, so testing for windows notes it
        // before a control can react and change the geometry.
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
            m_lastOwnPress.start();
        }
        return false;
    }

private:
    QElapsedTimer& m_lastOwnPress;
};

} // namespace

EventMonitor::EventMonitor(ClickMonitor& monitor, Handler handler, AreaTest isOwnArea)
    : m_monitor(monitor)
    , m_handler(std::move(handler))
    , m_isOwnArea(std::move(isOwnArea)) {}

EventMonitor::~EventMonitor() {
    stop();
}

void EventMonitor::start() {
    if (m_connection) {
        return;
    }
    m_ownPressWatch = std::make_unique<OwnPressWatch>(m_lastOwnPress);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(m_ownPressWatch.get());
    }
    // The connection's context is the monitor, not this object, so only `stop` ends it; the
    // destructor must call that before the captured `this` dangles.
    m_connection = QObject::connect(
        &m_monitor, &ClickMonitor::pressed, &m_monitor, [this](QPoint position, ClickMonitor::Button) {
            // A report 120 ms after an own press is dropped; from 500 ms on, position alone
            // decides. Before the first own press the timer is invalid.
            const bool ownPressJustNow =
                m_lastOwnPress.isValid() && m_lastOwnPress.elapsed() < ownPressWindowMs;
            if (!ownPressJustNow && !isOverOwnWindow(position) && !(m_isOwnArea && m_isOwnArea(position))) {
                m_handler(position);
            }
        });
}

void EventMonitor::stop() {
    if (m_connection) {
        QObject::disconnect(m_connection);
        m_connection = {};
    }
    m_ownPressWatch.reset();
}

bool EventMonitor::isOverOwnWindow(QPoint globalPosition) {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow* window : windows) {
        if (window->isVisible() && window->frameGeometry().contains(globalPosition)) {
            return true;
        }
    }
    return false;
}

} // namespace tivora
