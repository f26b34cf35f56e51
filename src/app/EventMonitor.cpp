#include "app/EventMonitor.h"

#include <QGuiApplication>
#include <QWindow>

namespace tivora {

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
    m_connection = QObject::connect(
        &m_monitor, &ClickMonitor::pressed, &m_monitor, [this](QPoint position, ClickMonitor::Button) {
            if (!isOverOwnWindow(position) && !(m_isOwnArea && m_isOwnArea(position))) {
                m_handler(position);
            }
        });
}

void EventMonitor::stop() {
    if (m_connection) {
        QObject::disconnect(m_connection);
        m_connection = {};
    }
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
