/*
 * Holds the panel's tab and its two overlays, and turns requests from notifications, the view and
 * the menu into changes of that state. Methods update the fields first, then emit changed, and
 * only then ask for search field focus, so that listeners already see the new state. Dismissing an
 * overlay works the panel mode out again from both overlays. Preferences opened by notification
 * leave the mode alone until overlayAppeared is called.
 */
#include "search/MainContentState.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "search/PanelHost.h"

#include <QTimer>

namespace tivora {

const char* const MainContentState::pendingSearchTermKey = "pendingSearchTerm";

MainContentState::MainContentState(PanelHost* host, NotificationCenter& notifications, UserDefaults& defaults,
                                   QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_notifications(notifications)
    , m_defaults(defaults) {
    auto& center = m_notifications;
    center.addObserver(NotificationNames::performSearch, this, [this](const Notification& n) {
        // Another payload type is dropped before anything changes. The term itself is only logged
        // here; the handler just brings the search tab forward, and an open overlay stays open.
        if (n.object.typeId() != QMetaType::QString) {
            return;
        }
        Log::write(QStringLiteral("MainContentView: Received search notification with term: %1"),
                   n.object.toString());
        m_selectedTab = TabBar::TabItem::tivora;
        Q_EMIT changed();
        // A link's search presents the search screen as a tray click does, also on a panel that was
        // shown already.
        requestSearchFieldFocus();
    });
    center.addObserver(NotificationNames::showStockDetails, this, [this](const Notification& n) {
        // Without this check, value<Product>() on another payload would give a default-constructed
        // product and open an overview for it.
        if (n.object.metaType() == QMetaType::fromType<Product>()) {
            showStockDetails(n.object.value<Product>());
        }
    });
    center.addObserver(NotificationNames::showPreferences, this,
                       [this](const Notification&) { openPreferences(); });
}

void MainContentState::handleAppear() {
    setPanelMode(!isOverlayShown());
    Log::line(QStringLiteral("MainContentView: onAppear"));
    // With `this` as the timer's context, the check is not run if the object is destroyed within
    // the delay.
    QTimer::singleShot(pendingTermDelayMilliseconds, this, &MainContentState::checkPendingSearchTerm);
}

void MainContentState::handleDisappear() {
    Log::line(QStringLiteral("MainContentView: onDisappear - cleaned up observers"));
}

void MainContentState::handleColumnAppear() {
    // The column can appear while an overlay is open; switching the mode then would take the
    // overlay form away from it.
    if (!isOverlayShown()) {
        setPanelMode(true);
    }
}

void MainContentState::checkPendingSearchTerm() {
    const QString key = QString::fromLatin1(pendingSearchTermKey);
    if (!m_defaults.contains(key)) {
        return;
    }
    // Only read: the search view takes the term and removes it.
    Log::write(QStringLiteral("MainContentView: Found pending search term: %1"), m_defaults.string(key));
    m_selectedTab = TabBar::TabItem::tivora;
    Q_EMIT changed();
}

void MainContentState::openPreferences() {
    // A repeated request ends here, so it neither takes the focus away again nor emits changed.
    if (m_showPreferences) {
        return;
    }
    m_showPreferences = true;
    resignTextFieldFocus();
    Q_EMIT changed();
}

void MainContentState::openPreferencesFromMenu() {
    openPreferences();
    // This also runs when preferences were already open and openPreferences returned early. Only
    // the host is told; m_isShowingMainContent follows with the next setPanelMode call.
    if (m_host) {
        m_host->setShowingMainContent(false);
    }
}

void MainContentState::showStockDetails(const Product& product) {
    resignTextFieldFocus();
    // Unlike openPreferences there is no early return: a second product replaces the first while
    // the overview stays open.
    m_selectedProduct = product;
    setPanelMode(false);
    Q_EMIT changed();
}

void MainContentState::overlayAppeared() {
    setPanelMode(false);
}

void MainContentState::panelPresented() {
    requestSearchFieldFocus();
}

void MainContentState::dismissPreferences() {
    // Read before the flag is cleared. A dismissal with nothing open still brings the mode in line
    // and emits changed, but does not pull the keyboard to the search field.
    const bool closes = m_showPreferences;
    m_showPreferences = false;
    setPanelMode(!isOverlayShown());
    Q_EMIT changed();
    if (closes) {
        requestSearchFieldFocus();
    }
}

void MainContentState::dismissStockOverview() {
    const bool closes = m_selectedProduct.has_value();
    m_selectedProduct.reset();
    // If preferences are still open, this keeps the overlay form, and the focus request below is
    // dropped by its own overlay check.
    setPanelMode(!isOverlayShown());
    Q_EMIT changed();
    if (closes) {
        requestSearchFieldFocus();
    }
}

void MainContentState::dismissServicePricing() {
    m_selectedTab = TabBar::TabItem::tivora;
    Q_EMIT changed();
}

void MainContentState::selectTab(TabBar::TabItem tab) {
    if (m_selectedTab == tab) {
        return;
    }
    m_selectedTab = tab;
    Q_EMIT changed();
}

void MainContentState::exportProducts() {
    m_notifications.post(NotificationNames::exportProducts);
}

void MainContentState::showAbout() {
    if (m_host) {
        m_host->showAbout();
    }
}

void MainContentState::checkForUpdates() {
    if (m_host) {
        m_host->checkForUpdates();
    }
}

void MainContentState::quit() {
    if (m_host) {
        m_host->quit();
    }
}

void MainContentState::resignTextFieldFocus() {
    Q_EMIT focusResignRequested();
    m_notifications.post(NotificationNames::resignTextFieldFocus);
}

// The single gate for focus requests, so callers need not check the tab or the overlays
// themselves.
void MainContentState::requestSearchFieldFocus() {
    // After `changed`: the view has let the search screen take input again by then.
    if (!isOverlayShown() && m_selectedTab == TabBar::TabItem::tivora) {
        Q_EMIT searchFieldFocusRequested();
    }
}

void MainContentState::setPanelMode(bool showingMainContent) {
    // Recorded even without a host, and before the host is called, so a host that reads the mode
    // back gets the new value.
    m_isShowingMainContent = showingMainContent;
    if (m_host) {
        m_host->setShowingMainContent(showingMainContent);
    }
}

} // namespace tivora
