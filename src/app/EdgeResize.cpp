#include "app/EdgeResize.h"

#include "app/PanelEdges.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace tivora {

EdgeResize::EdgeResize(QWidget* window, QWidget* grip)
    : QObject(window)
    , m_window(window)
    , m_grip(grip) {
    // The press must be seen before it reaches the control under the pointer, and the pointer's moves
    // over controls that do not track it: the window's own events come first.
    qApp->installEventFilter(this);
}

EdgeResize::~EdgeResize() {
    qApp->removeEventFilter(this);
    showCursorFor({});
}

bool EdgeResize::isResizable() const {
    return m_window->minimumSize() != m_window->maximumSize();
}

Qt::Edges EdgeResize::edgesAt(QPoint position) const {
    if (!m_grip.isNull() && m_grip->isVisible() && m_grip->geometry().contains(position)) {
        return Qt::RightEdge | Qt::BottomEdge;
    }
    return PanelEdges::hit(position, m_window->size());
}

bool EdgeResize::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = m_window->windowHandle();
    if (handle == nullptr || watched != handle) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !isResizable()) {
            return false;
        }
        const Qt::Edges edges = edgesAt(press->position().toPoint());
        if (edges == Qt::Edges()) {
            return false;
        }
        m_pressed = edges;
        m_pressedAt = press->globalPosition().toPoint();
        m_startGeometry = m_window->geometry();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (m_pressed != Qt::Edges() && !(move->buttons() & Qt::LeftButton)) {
            m_pressed = {};
        }
        if (m_pressed != Qt::Edges()) {
            // A click on the border resizes nothing.
            if ((move->globalPosition().toPoint() - m_pressedAt).manhattanLength() <
                QApplication::startDragDistance()) {
                return true;
            }
            m_dragging = std::exchange(m_pressed, Qt::Edges());
            // Workaround: on X11 the edges follow the pointer here, also under a window manager, for the
            // reasons BackgroundDrag gives for the move (a click leaves openbox holding the pointer and
            // the keyboard; a later start leaves the edge behind the pointer).
            if (QGuiApplication::platformName() != QLatin1String("xcb") &&
                handle->startSystemResize(m_dragging)) {
                m_dragging = {};
                showCursorFor({});
                return true;
            }
        }
        if (m_dragging != Qt::Edges() && !(move->buttons() & Qt::LeftButton)) {
            // The release went elsewhere (a grab by a menu, say): the resize is over.
            m_dragging = {};
            Q_EMIT finished();
        }
        if (m_dragging != Qt::Edges()) {
            resizeTo(move->globalPosition().toPoint());
            return true;
        }
        if (move->buttons() == Qt::NoButton) {
            showCursorFor(isResizable() ? edgesAt(move->position().toPoint()) : Qt::Edges());
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_pressed != Qt::Edges()) {
            // A click on the border: nothing to resize.
            m_pressed = {};
            return true;
        }
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_dragging != Qt::Edges()) {
            m_dragging = {};
            Q_EMIT finished();
            return true;
        }
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
        if (m_dragging == Qt::Edges() && m_pressed == Qt::Edges()) {
            showCursorFor({});
        }
        return false;
    default:
        return false;
    }
}

void EdgeResize::resizeTo(QPoint pointer) {
    const QScreen* screen = m_window->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : m_startGeometry;
    m_window->setGeometry(PanelEdges::resized(m_startGeometry, m_dragging, pointer - m_pressedAt,
                                              m_window->minimumSize(), m_window->maximumSize(), available));
}

void EdgeResize::showCursorFor(Qt::Edges edges) {
    if (edges == m_cursorEdges) {
        return;
    }
    // An override: the controls along the border set shapes of their own as the pointer enters them.
    if (m_cursorEdges == Qt::Edges()) {
        QGuiApplication::setOverrideCursor(PanelEdges::cursorFor(edges));
    } else if (edges == Qt::Edges()) {
        QGuiApplication::restoreOverrideCursor();
    } else {
        QGuiApplication::changeOverrideCursor(PanelEdges::cursorFor(edges));
    }
    m_cursorEdges = edges;
}

} // namespace tivora
