#include "app/BackgroundDrag.h"

#include <QApplication>
#include <QGuiApplication>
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
        m_pressedAt = press->globalPosition().toPoint();
        m_grip = *m_pressedAt - m_window->frameGeometry().topLeft();
        m_following = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!m_grip || !(move->buttons() & Qt::LeftButton)) {
            return false;
        }
        const QPoint pointer = move->globalPosition().toPoint();
        if (!m_following) {
            // A click (a press released in place) stays a click.
            if ((pointer - *m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
                return true;
            }
            m_following = true;
            // Workaround: on X11 the panel follows the pointer itself, also under a window manager. The
            // manager's move, started at the press, waits for a release that a click has already sent
            // and holds the pointer and the keyboard meanwhile (openbox: the next click and typed keys
            // are lost); started once the pointer drags, it takes the pointer's place against the
            // window's corner of the press and the panel lags behind the pointer.
            QWindow* handle = m_window->windowHandle();
            if (QGuiApplication::platformName() != QLatin1String("xcb") && handle != nullptr &&
                handle->startSystemMove()) {
                m_grip.reset();
                return true;
            }
        }
        m_window->move(pointer - *m_grip);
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
