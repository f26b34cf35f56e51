/*
 * Ties the floating panel to its anchor and to presses outside it. The constructor builds the
 * panel, then starts a monitor whose callback can end in close(), which hides the panel and,
 * unless content is preserved, drops its content too. The panel object survives both, so
 * positionWindow() can place it again.
 */
#include "app/PopoverWindowController.h"

#include "app/ClickRaceGuard.h"
#include "app/PanelAnchor.h"
#include "app/PopoverWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace tivora {

PopoverWindowController::PopoverWindowController(const QRect& contentRect, ClickMonitor& monitor,
                                                 ClickRaceGuard* guard, UserDefaults& defaults,
                                                 EventMonitor::AreaTest isOwnArea, QObject* parent)
    : QObject(parent)
    , m_guard(guard) {
    m_window = new PopoverWindow(contentRect.size(), defaults);
    // Raises a smaller contentRect at once, 500 × 400 to 600 × 550; the first form applied
    // replaces this limit with its own.
    m_window->setMinimumSize(minimumSize);
    m_window->setupAppearance();
    m_window->loadSavedSize();
    m_eventMonitor = std::make_unique<EventMonitor>(
        monitor, [this](QPoint position) { handleOutsidePress(position); }, std::move(isOwnArea));
    m_eventMonitor->start();
}

PopoverWindowController::~PopoverWindowController() {
    // The monitor goes first, since its callback captures this object and reaches the panel.
    m_eventMonitor.reset();
    delete m_window.data();
}

void PopoverWindowController::positionWindow(const QRect& anchor) {
    if (m_window.isNull()) {
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // Every form, fixed ones too, into the room under the anchor; the content scrolls what does not fit.
    m_window->fitInto(PanelAnchor::room(anchor, available));
    // Reads the size the fit has just set; moving first would place the panel by its old size.
    m_window->move(PanelAnchor::position(anchor, m_window->size(), available));
}

void PopoverWindowController::close() {
    if (m_window.isNull()) {
        return;
    }
    if (m_shouldPreserveContent) {
        // No saveSize() is needed here: hiding a visible panel calls it from the hide event.
        m_window->hide();
        return;
    }
    m_window->saveSize();
    m_window->hide();
    m_window->setContent(nullptr);
}

void PopoverWindowController::handleOutsidePress(QPoint globalPosition) {
    if (m_window.isNull() || !m_window->isVisible()) {
        return;
    }
    if (m_guard != nullptr && m_guard->shouldIgnoreMonitorPress()) {
        return;
    }
    if (!m_window->frameGeometry().contains(globalPosition)) {
        close();
        // Reached only when this press closed the panel, not for presses inside it.
        if (m_guard != nullptr) {
            m_guard->monitorHidPanel();
        }
    }
}

} // namespace tivora
