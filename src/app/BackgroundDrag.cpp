#include "app/BackgroundDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace tivora {

BackgroundDrag::BackgroundDrag(QWidget* window)
    : QObject(window)
    , m_window(window) {
    window->installEventFilter(this);
}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
            return false;
        }
        QWindow* handle = m_window->windowHandle();
        if (handle != nullptr && handle->startSystemMove()) {
            return true;
        }
        m_grip = press->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!m_grip || !(move->buttons() & Qt::LeftButton)) {
            return false;
        }
        m_window->move(move->globalPosition().toPoint() - *m_grip);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_grip) {
            m_grip.reset();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace tivora
