/*
 * Tracks whether a drop-down menu is open and for which anchor, while the presenter shows and
 * hides it. show() opens it; choices, claimed keys and outside presses end in close(), which
 * records the time. The anchor is kept after closing, so that show() can refuse to reopen the menu
 * on it within reopenGuard.
 */
#include "models/PanelMenuState.h"

namespace tivora {

PanelMenuState::PanelMenuState(Presenter& presenter, Clock clock)
    : m_presenter(presenter)
    , m_clock(std::move(clock)) {}

PanelMenuState::ShowResult PanelMenuState::show(const PanelMenuEntries& entries, QObject* anchor) {
    if (anchor && anchor == m_anchor) {
        if (m_open) {
            close();
            return ShowResult::closedSameAnchor;
        }
        if (m_closedAt && m_clock() - *m_closedAt < reopenGuard) {
            return ShowResult::suppressed;
        }
    }
    close();
    if (!anchor || !m_presenter.present(entries, anchor)) {
        return ShowResult::noWindow;
    }
    m_open = true;
    m_anchor = anchor;
    return ShowResult::opened;
}

void PanelMenuState::close() {
    if (!m_open) {
        return;
    }
    // Cleared before dismiss(), so a close() called from there returns at once.
    m_open = false;
    m_closedAt = m_clock();
    m_presenter.dismiss();
}

void PanelMenuState::choose(const std::function<void()>& action) {
    // Copied first: closing may destroy the row that holds the action.
    const std::function<void()> run = action;
    // Closed before the action runs, so a menu that the action opens is not closed here.
    close();
    if (run) {
        run();
    }
}

bool PanelMenuState::claimsKey(int key) const {
    return m_open && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter);
}

bool PanelMenuState::keyPressed(int key) {
    if (!claimsKey(key)) {
        return false;
    }
    if (key == Qt::Key_Escape) {
        close();
    } else {
        choose(m_presenter.pointedAction());
    }
    return true;
}

void PanelMenuState::mousePressed(bool insideMenu) {
    if (m_open && !insideMenu) {
        close();
    }
}

void PanelMenuState::outsideClick() {
    close();
}

} // namespace tivora
