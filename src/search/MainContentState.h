#pragma once

#include "models/Product.h"
#include "search/TabBar.h"

#include <QObject>
#include <optional>

namespace tivora {

class NotificationCenter;
class PanelHost;
class UserDefaults;

// The signed-in panel's root state: which tab shows, the preferences and stock-overview overlays, and
// the panel's mode that follows them. It routes "PerformSearch", "ShowStockDetails" and
// "ShowPreferences", posts "ResignTextFieldFocus" before an overlay opens, and forwards the gear menu's
// application actions to the host. MainContentView draws it. Main thread only.
//
// Both overlays may be open at once (preferences opened from the menu while a stock overview shows);
// closing one then leaves the panel in the overlay form, since the other is still shown.
class MainContentState : public QObject {
    Q_OBJECT

public:
    // `host` may be null (no panel: modes change nothing, gear actions do nothing).
    MainContentState(PanelHost* host, NotificationCenter& notifications, UserDefaults& defaults,
                     QObject* parent = nullptr);

    TabBar::TabItem selectedTab() const { return m_selectedTab; }
    bool showPreferences() const { return m_showPreferences; }
    const std::optional<Product>& selectedProductForStockOverview() const { return m_selectedProduct; }
    bool isShowingMainContent() const { return m_isShowingMainContent; }
    bool isOverlayShown() const { return m_showPreferences || m_selectedProduct.has_value(); }

    // The view comes on screen: the panel's mode follows the overlays, and 0.5 s later a pending
    // search term (left by a "searchTrigger" link) selects the search tab.
    void handleAppear();
    void handleDisappear();
    // The content column comes on screen.
    void handleColumnAppear();
    void checkPendingSearchTerm();

    // "ShowPreferences", and the gear's "Preferences..." entry, which also puts the panel into its
    // overlay form at once.
    void openPreferences();
    void openPreferencesFromMenu();
    // "ShowStockDetails" with a product.
    void showStockDetails(const Product& product);
    // An overlay came on screen.
    void overlayAppeared();
    // The panel came to the user (shown, or brought forward from behind another program): with the
    // search screen showing and no overlay over it, the keyboard goes to the search field.
    void panelPresented();
    void dismissPreferences();
    void dismissStockOverview();
    void dismissServicePricing();
    // The tab bar's choice. The bar is staged off in this version, so nothing calls this and the
    // search tab is the only content.
    void selectTab(TabBar::TabItem tab);

    // The footer.
    void exportProducts();
    void showAbout();
    void checkForUpdates();
    void quit();

    static const char* const pendingSearchTermKey; // "pendingSearchTerm"
    static constexpr int pendingTermDelayMilliseconds = 500;

Q_SIGNALS:
    void changed();
    // Emitted just before "ResignTextFieldFocus" is posted: the view clears the key window's focus.
    void focusResignRequested();
    // The search field takes the keyboard with its text selected, so typing replaces the last search:
    // when the panel is presented, when the last overlay closes and when a search term arrives
    // ("PerformSearch"), while the search screen shows.
    void searchFieldFocusRequested();

private:
    void resignTextFieldFocus();
    void setPanelMode(bool showingMainContent);
    void requestSearchFieldFocus();

    PanelHost* m_host;
    NotificationCenter& m_notifications;
    UserDefaults& m_defaults;
    TabBar::TabItem m_selectedTab = TabBar::TabItem::tivora;
    bool m_showPreferences = false;
    std::optional<Product> m_selectedProduct;
    bool m_isShowingMainContent = true;
};

} // namespace tivora
