#pragma once

#include "details/SerialNumbersState.h"
#include "details/ServicePriceState.h"
#include "details/StockOverviewState.h"
#include "models/Product.h"
#include "search/CatalogStatusLine.h"
#include "search/MainContentState.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QGraphicsBlurEffect;
class QStackedLayout;
class QVariantAnimation;

namespace tivora {

class AuthManager;
class FooterView;
class NotificationCenter;
class OverlayVeil;
class PanelMenu;
class PanelHost;
class ServicePriceView;
class UserDefaults;
class UserSettings;

// The signed-in panel's root: the search tab (the search view, a divider, the footer) or the
// service-price tab (the service-price screen, a divider, the footer without Export; no control selects
// it in this version) and, over it, the preferences screen and one product's stock overview. While an
// overlay shows, the column beneath
// is dimmed, slightly blurred and takes no input; overlays fade in and out over 0.2 s and stay alive
// until their fade-out ends. The logic (routing, overlays, the panel's mode) lives in MainContentState.
class MainContentView : public QWidget {
    Q_OBJECT

public:
    using SearchViewFactory = std::function<QWidget*(QWidget* parent)>;
    // The preferences screen, given the settings, the session manager and its dismiss action.
    using PreferencesFactory = std::function<QWidget*(UserSettings& settings, AuthManager* authManager,
                                                      std::function<void()> dismiss, QWidget* parent)>;

    // Handed in by the composition root. The pointers without a note and both factories are required.
    struct Dependencies {
        UserSettings* settings = nullptr;   // its default tenant is the stock overview's
        AuthManager* authManager = nullptr; // handed to the preferences screen; may be null
        PanelHost* host = nullptr;          // null: no panel to change, no gear actions
        NotificationCenter* notifications = nullptr;
        UserDefaults* defaults = nullptr;
        SearchViewFactory makeSearchView;
        PanelMenu* panelMenu = nullptr; // the panel's drop-down menus (the footer's gear)
        PreferencesFactory makePreferences;
        StockOverviewState::Services stockServices;
        SerialNumbersState::Source serialSource;
        ServicePriceState::Source servicePriceSource; // the service-price tab's prices
        CatalogStatusLine::Source statusSource;
        CatalogStatusLine::Clock statusClock = [] {
            return QDateTime::currentDateTime();
        };
    };

    explicit MainContentView(Dependencies dependencies, QWidget* parent = nullptr);
    ~MainContentView() override;

    MainContentState& state() { return m_state; }
    QWidget* searchView() const { return m_searchView; }
    // The search tab's footer.
    FooterView* footer() const { return m_footer; }
    // The service-price tab's screen and footer while that tab is selected, else null.
    ServicePriceView* servicePriceView() const { return m_servicePrices; }
    FooterView* servicePriceFooter() const { return m_servicePriceFooter; }
    QWidget* column() const { return m_column; }
    OverlayVeil* veil() const { return m_veil; }
    QWidget* preferencesOverlay() const { return m_preferences; }
    QWidget* stockOverlay() const { return m_stockOverview; }

    // The signed-in content's least size, or while an overlay shows, the least its overlays lay out in
    // (they keep their header and footer in sight and scroll their own content).
    QSize minimumSizeHint() const override;

    static constexpr int fadeMilliseconds = 200;
    // Under an overlay the column is blurred by a Gaussian of this deviation, in points.
    static constexpr qreal blurDeviation = 1.0;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FooterView* makeFooter(bool showExport, QWidget* parent);
    void syncTab();
    void syncOverlays();
    // Takes minimumSizeHint() as the minimum size, for the panel's layout.
    void syncMinimumSize();
    // The overlay that lies on top (the stock overview above the preferences), or null.
    QWidget* topOverlay() const;
    QWidget* makeOverlay(QWidget* content);
    void fadeIn(QWidget* overlay);
    void fadeOut(QWidget* overlay);
    void setVeilTarget(bool dimmed);
    // Lets the column take input, or not while an overlay shows; its colours stay the enabled ones.
    void setColumnTakesInput(bool takesInput);
    void applyDim(qreal dim);
    void resignFocus();

    Dependencies m_deps;
    MainContentState m_state;
    QWidget* m_column = nullptr;
    QStackedLayout* m_tabs = nullptr;
    QWidget* m_searchTab = nullptr;
    QWidget* m_searchView = nullptr;
    FooterView* m_footer = nullptr;
    QPointer<QWidget> m_servicePriceTab;
    ServicePriceView* m_servicePrices = nullptr; // in m_servicePriceTab
    FooterView* m_servicePriceFooter = nullptr;  // in m_servicePriceTab
    OverlayVeil* m_veil = nullptr;
    QGraphicsBlurEffect* m_blur = nullptr;
    QVariantAnimation* m_dimAnimation = nullptr;
    QPointer<QWidget> m_preferences;
    QPointer<QWidget> m_stockOverview;
    std::optional<QString> m_stockOverviewCode;
    bool m_appeared = false;
};

} // namespace tivora
