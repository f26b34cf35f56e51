/*
 * Connects the menu's state object to real windows and events. The event filter and desktopPressed
 * report keys and presses to m_state, and this class, as its presenter, builds, hides and reads
 * the menu window. The application filter is installed in present and removed in dismiss, so it
 * runs only around an open menu. m_window and m_anchorWindow are guarded pointers, as either
 * widget can be deleted elsewhere.
 */
#include "ui/PanelMenu.h"

#include "models/PanelMenuPlacement.h"
#include "platform/ClickMonitor.h"
#include "ui/PanelMenuWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tivora {

PanelMenu::PanelMenu(QObject* parent, PanelMenuState::Clock clock)
    : QObject(parent)
    , m_state(*this, std::move(clock)) {}

PanelMenu::~PanelMenu() {
    // Done while this object is still whole, so that a dismiss that follows can still remove the
    // filter and hide the window.
    m_state.close();
}

PanelMenuState::ShowResult PanelMenu::show(const PanelMenuEntries& entries, QWidget* anchor, qreal scale) {
    // Stored before the call because present takes no scale and reads it from the member.
    m_scale = scale;
    return m_state.show(entries, anchor);
}

void PanelMenu::close() {
    m_state.close();
}

bool PanelMenu::present(const PanelMenuEntries& entries, QObject* anchorObject) {
    auto* anchor = qobject_cast<QWidget*>(anchorObject);
    // Checked before anything is created, so a refusal leaves nothing to undo. The anchor's native
    // window is needed below as the transient parent.
    if (!anchor || !anchor->isVisible() || !anchor->window()->windowHandle()) {
        return false;
    }
    QWidget* anchorWindow = anchor->window();

    // The menu window is deleted later than it is dismissed and can outlive this object, so its
    // callback holds a guarded pointer and runs the action directly when the menu object is gone.
    QPointer<PanelMenu> self(this);
    auto* window = new PanelMenuWindow(entries, m_scale, [self](const std::function<void()>& action) {
        if (self) {
            self->m_state.choose(action);
        } else if (action) {
            action();
        }
    });

    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchorWindow->screen() ? anchorWindow->screen() : QGuiApplication::primaryScreen();
    const std::optional<QRect> visible =
        screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt;
    PanelMenuPlacement::Metrics metrics;
    metrics.gap = qRound(metrics.gap * m_scale);
    metrics.screenMargin = qRound(metrics.screenMargin * m_scale);
    metrics.minimumHeight = qRound(metrics.minimumHeight * m_scale);
    const PanelMenuPlacement placement =
        PanelMenuPlacement::compute(anchorRect, visible, window->contentSize(), metrics);

    window->setGeometry(placement.frame);
    // Asking for the id creates the native window; without it windowHandle() would be null here.
    // The parent is set before showing so that the window system knows it when the menu appears.
    window->winId();
    window->windowHandle()->setTransientParent(anchorWindow->windowHandle());
    window->show();

    m_window = window;
    m_anchorWindow = anchorWindow;
    // Installed at each opening, not once: Qt asks the newest filter first, so the menu sees a key
    // before filters that were installed earlier.
    qApp->installEventFilter(this);
    // A control that goes away takes its menu with it.
    connect(anchor, &QObject::destroyed, window, [self] {
        // The menu window is the connection's context, so the link to this anchor ends when that
        // window is deleted.
        if (self) {
            self->close();
        }
    });
    return true;
}

void PanelMenu::dismiss() {
    qApp->removeEventFilter(this);
    if (m_window) {
        m_window->hide();
        // Later: the choice that closes the menu runs inside the list's own mouse handler.
        m_window->deleteLater();
    }
    // Cleared at once though the deletion waits, so window() and isInsideMenu no longer see the
    // hidden window.
    m_window = nullptr;
    m_anchorWindow = nullptr;
}

std::function<void()> PanelMenu::pointedAction() const {
    if (!m_window) {
        return {};
    }
    const PanelMenuList* list = m_window->list();
    return list->actionAt(list->hoveredIndex());
}

void PanelMenu::setClickMonitor(ClickMonitor* monitor) {
    // The earlier monitor is dropped first, so one press is not reported twice; with null, nothing
    // replaces it.
    disconnect(m_monitorConnection);
    if (monitor) {
        m_monitorConnection =
            connect(monitor, &ClickMonitor::pressed, this,
                    [this](QPoint position, ClickMonitor::Button) { desktopPressed(position); });
    }
}

void PanelMenu::desktopPressed(QPoint globalPosition) {
    if (!m_state.isOpen()) {
        return;
    }
    // The menu's own window is among these. Without this test, a press on one of its rows would be
    // reported as an outside click.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->isVisible() && topLevel->frameGeometry().contains(globalPosition)) {
            return;
        }
    }
    m_state.outsideClick();
}

bool PanelMenu::isInsideMenu(QObject* receiver) const {
    if (!m_window) {
        return false;
    }
    // The application filter sees a press first on the native window and then on widgets, so each
    // kind of receiver needs its own comparison.
    if (receiver->isWindowType()) {
        return receiver == m_window->windowHandle();
    }
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window() == m_window;
}

bool PanelMenu::eventFilter(QObject* watched, QEvent* event) {
    if (!m_state.isOpen()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press reaches its window first, then the widget under it (and maybe its parents): every
        // one of them says the same, and closing twice does nothing more.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            m_state.mousePressed(isInsideMenu(watched));
        }
        return false;
    }
    case QEvent::ShortcutOverride:
        // Claimed so that no shortcut of the screen behind acts on the menu's keys (Escape closing
        // Preferences, Return saving them); the key press that follows reaches the menu and is swallowed.
        if (m_state.claimsKey(static_cast<QKeyEvent*>(event)->key())) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        // True swallows the key; false lets it go on to the widget that has the focus.
        return m_state.keyPressed(static_cast<QKeyEvent*>(event)->key());
    case QEvent::Hide:
        // Only the hiding of the anchor's top-level window counts; hide events of other objects,
        // the menu window among them, are ignored.
        if (watched == m_anchorWindow) {
            m_state.close();
        }
        return false;
    default:
        return false;
    }
}

} // namespace tivora
